/*
 * Builds the Lumenta and View menus in the given menu bar, each item a thin call into AppStore,
 * AppWindows, AppUpdater or the application's quit. The object is parented to the menu bar, so it
 * lives as long as the bar. It keeps only the Check for Updates action, whose visibility and
 * enabled state followUpdater recomputes from the updater. That happens at construction, on the
 * updater's two change signals and each time the Lumenta menu is about to open.
 */
#include "LumentaApp/Shell/AppCommands.h"

#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace lumenta {

namespace {

QAction* addCommand(QMenu& menu, const QString& title, const QKeySequence& shortcut, std::function<void()> run,
                    Qt::ShortcutContext context = Qt::ApplicationShortcut) {
    QAction* action = menu.addAction(title);
    // An empty sequence sets no shortcut and leaves the context as it was, as for Check for
    // Updates.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(context);
    }
    // The action is the connection's context, so the callback goes away when the action is
    // destroyed.
    QObject::connect(action, &QAction::triggered, action, [run = std::move(run)] { run(); });
    return action;
}

}  // namespace

AppCommands::AppCommands(AppStore& store, AppUpdater& updater, QMenuBar& menuBar)
    : QObject(&menuBar), updater_(updater) {
    QMenu* app = menuBar.addMenu(QStringLiteral("Lumenta"));
    checkForUpdates_ = addCommand(*app, QStringLiteral("Check for Updates…"), {}, [&updater] { updater.checkForUpdates(); });
    app->addSeparator();
    addCommand(*app, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), [&store] {
        store.setSelection(SidebarItem::page(AppPage::settings));
        AppWindows::openMain();
    });
    app->addSeparator();
    // The panel's quit button owns Ctrl+Q in the panel; two owners in reach of
    // one window would make Qt fire neither.
    addCommand(*app, QStringLiteral("Quit Lumenta"), QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QCoreApplication::quit(); },
               Qt::WindowShortcut);

    QMenu* view = menuBar.addMenu(QStringLiteral("View"));
    addCommand(*view, QStringLiteral("Refresh Displays"), QKeySequence(Qt::CTRL | Qt::Key_R),
               [&store] { store.refreshDisplays(); });
    view->addSeparator();
    addCommand(*view, QStringLiteral("Increase Software Brightness"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal),
               [&store] { store.adjustBrightness(kBrightnessStep); });
    addCommand(*view, QStringLiteral("Decrease Software Brightness"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus),
               [&store] { store.adjustBrightness(-kBrightnessStep); });
    addCommand(*view, QStringLiteral("Reset Dimming"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0),
               [&store] { store.resetDimming(); });
    view->addSeparator();
    addCommand(*view, QStringLiteral("Turn On All Displays"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
               [&store] { store.reconnectAll(std::nullopt); });

    // The service appears when the updater starts, after the menus are built.
    connect(&updater_, &AppUpdater::canCheckForUpdatesChanged, this, &AppCommands::followUpdater);
    connect(&updater_, &AppUpdater::statusChanged, this, &AppCommands::followUpdater);
    connect(app, &QMenu::aboutToShow, this, &AppCommands::followUpdater);
    followUpdater();
}

void AppCommands::followUpdater() {
    // Hidden without an update controller; shown but disabled while the updater says it cannot
    // check.
    checkForUpdates_->setVisible(updater_.controller() != nullptr);
    checkForUpdates_->setEnabled(updater_.controller() != nullptr && updater_.canCheckForUpdates());
}

}  // namespace lumenta
