#include "tests/app/support/MainWindowRig.h"

#include "LumentaApp/DisplayPage/ArrangementPage.h"
#include "LumentaApp/DisplayPage/DisplayPage.h"
#include "LumentaApp/MainWindow/Sidebar.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>

namespace lumenta::test {

MainWindowRig::MainWindowRig(std::vector<Display> displays, QSize size, std::function<void(StoreHarness&)> beforeStart)
    : harness(std::move(displays)) {
    MainView::setDisplayPageFactory([](AppStore& store, const std::string& id, QWidget* parent) -> QWidget* {
        return new DisplayPage(store, id, parent);
    });
    MainView::setArrangementPageFactory(
        [](AppStore& store, QWidget* parent) -> QWidget* { return new ArrangementPage(store, parent); });
    MainView::setFilePanels(harness.filePanels);
    if (beforeStart) beforeStart(harness);
    harness.start();
    AppUpdater::Setup setup;
    setup.bundleVersion = QStringLiteral("1.4");
    updater = std::make_unique<AppUpdater>(harness.queue, std::move(setup));
    view = std::make_unique<MainView>(*harness.store, *updater);
    view->resize(size);
    view->show();
    settle();
}

MainWindowRig::~MainWindowRig() {
    view.reset();
    settle();
    MainView::setDisplayPageFactory({});
    MainView::setArrangementPageFactory({});
    MainView::setFilePanels(nullptr);
}

void MainWindowRig::select(const SidebarItem& item) {
    store().setSelection(item);
    settle();
}

void MainWindowRig::settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
}

QScrollArea* MainWindowRig::pageScrollArea() const {
    QWidget* detail = view->detail();
    if (auto* area = qobject_cast<QScrollArea*>(detail)) return area;
    return detail->findChild<QScrollArea*>();
}

std::vector<SidebarItem> MainWindowRig::sidebarItems() const {
    std::vector<SidebarItem> items;
    for (const auto& display : harness.store->displays()) items.push_back(SidebarItem::display(display.id));
    if (view->sidebar()->itemFor(SidebarItem::page(AppPage::arrangement)))
        items.push_back(SidebarItem::page(AppPage::arrangement));
    for (auto page : {AppPage::presets, AppPage::groups, AppPage::virtualDisplays, AppPage::tools, AppPage::diagnostics,
                      AppPage::settings})
        items.push_back(SidebarItem::page(page));
    return items;
}

}  // namespace lumenta::test
