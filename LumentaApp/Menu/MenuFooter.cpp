#include "LumentaApp/Menu/MenuFooter.h"

#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/ItemButton.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/State/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>

namespace lumenta {

MenuFooter::MenuFooter(AppStore& store, Actions actions, QWidget* parent)
    : QWidget(parent), store_(store), actions_(std::move(actions)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);

    open_ = new ItemButton(QStringLiteral("Open Lumenta"), QStringLiteral("macwindow"), this);
    open_->setObjectName(QStringLiteral("openLumenta"));
    connect(open_, &QAbstractButton::clicked, this, [this] {
        if (actions_.dismiss) actions_.dismiss();
        if (actions_.openMain) actions_.openMain();
    });
    line->addWidget(open_, 1);

    auto* demo = new QLabel(QStringLiteral("Demo"), this);
    demo->setObjectName(QStringLiteral("demoBadge"));
    demo->setFont(Look::font(Look::TextStyle::caption2, QFont::DemiBold));
    QPalette palette = demo->palette();
    palette.setColor(QPalette::WindowText, QColor(0xff, 0x9f, 0x0a));
    demo->setPalette(palette);
    demo->setToolTip(QStringLiteral("Simulated displays. No real display is changed."));
    demo->setAccessibleName(QStringLiteral("Demo mode"));
    demo->setVisible(store.simulated());
    demo_ = demo;
    line->addWidget(demo_);

    settings_ = new GlyphButton(QStringLiteral("gearshape"), this);
    settings_->setObjectName(QStringLiteral("settings"));
    settings_->setToolTip(QStringLiteral("Settings"));
    settings_->setAccessibleName(QStringLiteral("Settings"));
    connect(settings_, &QAbstractButton::clicked, this, [this] {
        if (actions_.dismiss) actions_.dismiss();
        store_.setSelection(SidebarItem::page(AppPage::settings));
        if (actions_.openMain) actions_.openMain();
    });
    line->addWidget(settings_);

    quit_ = new GlyphButton(QStringLiteral("power"), this);
    quit_->setObjectName(QStringLiteral("quit"));
    quit_->setToolTip(QStringLiteral("Quit Lumenta. Displays that are off turn back on."));
    quit_->setAccessibleName(QStringLiteral("Quit Lumenta"));
    connect(quit_, &QAbstractButton::clicked, this, [this] {
        if (actions_.quit) actions_.quit();
    });
    line->addWidget(quit_);
}

}  // namespace lumenta
