#include "LumentaApp/Menu/MenuPresetsRow.h"

#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Menu/MenuPanelRules.h"
#include "LumentaApp/Menu/MenuSectionTitle.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumenta {

MenuPresetsRow::MenuPresetsRow(AppStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(6);
    auto* title = new MenuSectionTitle(QStringLiteral("Presets"), this);
    title->setPaddingX(6);
    layout->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFocusPolicy(Qt::NoFocus);
    strip_ = new QWidget(scroll);
    strip_->setAutoFillBackground(false);
    line_ = new QHBoxLayout(strip_);
    line_->setContentsMargins(6, 0, 6, 0);
    line_->setSpacing(6);
    line_->addStretch(1);
    scroll->setWidget(strip_);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(scroll);
    refresh();
    scroll->setFixedHeight(CapsuleButton(QStringLiteral("A")).sizeHint().height());
}

CapsuleButton* MenuPresetsRow::button(const std::string& presetID) const {
    const auto found = buttons_.find(presetID);
    return found != buttons_.end() ? found->second : nullptr;
}

void MenuPresetsRow::refresh() {
    const auto& presets = store_.preferences().presets;
    std::map<std::string, CapsuleButton*> kept;
    std::vector<std::string> order;
    for (const auto& preset : presets) order.push_back(preset.id.uuidString());
    // The strip is laid out again only when the presets or their order change.
    const bool reordered = order != order_;
    if (reordered) {
        while (line_->count() > 0) delete line_->takeAt(0);
    }
    for (const auto& preset : presets) {
        const std::string key = preset.id.uuidString();
        CapsuleButton* button = nullptr;
        if (auto found = buttons_.find(key); found != buttons_.end()) {
            button = found->second;
            buttons_.erase(found);
        } else {
            button = new CapsuleButton({}, strip_);
            button->setObjectName(QStringLiteral("preset:") + QString::fromStdString(key));
            connect(button, &QAbstractButton::clicked, this, [this, key] {
                for (const auto& current : store_.preferences().presets) {
                    if (current.id.uuidString() == key) {
                        const auto copy = current;
                        store_.applyPreset(copy);
                        return;
                    }
                }
            });
        }
        const bool connected = MenuPanelRules::presetConnected(preset, store_.displays());
        const QString name = QString::fromStdString(preset.name);
        if (button->text() != name) {
            button->setText(name);
            button->updateGeometry();
        }
        const QString help = MenuPanelRules::presetHelp(preset, connected);
        if (button->toolTip() != help) button->setToolTip(help);
        button->setEnabled(connected && !store_.hasPendingChange());
        kept[key] = button;
        if (reordered) line_->addWidget(button);
    }
    if (reordered) line_->addStretch(1);
    for (auto& [key, button] : buttons_) retireWidget(button);
    buttons_ = std::move(kept);
    order_ = std::move(order);
}

}  // namespace lumenta
