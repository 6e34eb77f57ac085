#include "LumentaApp/Menu/MenuPresetsRow.h"

#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Menu/MenuPanelRules.h"
#include "LumentaApp/Menu/MenuSectionTitle.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lumenta {
namespace {

// The strip's scroll area follows Tab so that the focused capsule's start is
// in view (Qt's own rule centres a capsule wider than the view on its middle).
class PresetStripArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override {
        if (!QAbstractScrollArea::focusNextPrevChild(next)) return false;
        QWidget* focus = focusWidget();
        if (focus && widget() && widget()->isAncestorOf(focus)) showStartOf(focus);
        return true;
    }

private:
    static constexpr int kMargin = 6;

    void showStartOf(QWidget* capsule) {
        const int left = capsule->mapTo(widget(), QPoint()).x() - kMargin;
        const int right = left + capsule->width() + 2 * kMargin;
        QScrollBar* bar = horizontalScrollBar();
        const int view = viewport()->width();
        if (left < bar->value()) bar->setValue(left);
        else if (right > bar->value() + view) bar->setValue(std::min(left, right - view));
    }
};

}  // namespace

MenuPresetsRow::MenuPresetsRow(AppStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(6);
    auto* title = new MenuSectionTitle(QStringLiteral("Presets"), this);
    title->setPaddingX(6);
    layout->addWidget(title);

    auto* scroll = new PresetStripArea(this);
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
    scroll->setFixedHeight(CapsuleButton(QStringLiteral("A")).sizeHint().height());
    connect(&store_, &AppStore::preferencesChanged, this, [this] { stale_ = true; });
    connect(&store_, &AppStore::displaysChanged, this, [this] { stale_ = true; });
}

void MenuPresetsRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

CapsuleButton* MenuPresetsRow::button(const std::string& presetID) const {
    const auto found = buttons_.find(presetID);
    return found != buttons_.end() ? found->second : nullptr;
}

void MenuPresetsRow::refresh() {
    // Nothing is made for a panel not shown yet; its first showing builds.
    if (!isVisible()) return;
    if (!stale_ && pending_ == store_.hasPendingChange()) return;
    rebuild();
}

void MenuPresetsRow::rebuild() {
    stale_ = false;
    pending_ = store_.hasPendingChange();
    const auto& presets = store_.preferences().presets;
    std::map<std::string, CapsuleButton*> kept;
    std::vector<std::string> order;
    for (const auto& preset : presets) order.push_back(preset.id.uuidString());
    // The strip is laid out again only when the presets or their order change.
    const bool reordered = order != order_;
    // Capsules are added to the strip while it is hidden: a child shown in a
    // shown parent lays out all its ancestors at once, which for a long
    // library made each new capsule cost the whole strip again.
    const bool hidden = reordered && !strip_->isHidden();
    QWidget* focus = QApplication::focusWidget();
    const std::string focused = focus && strip_->isAncestorOf(focus) ? focus->objectName().toStdString() : std::string();
    if (hidden) strip_->hide();
    if (reordered) {
        // From the end: taking the first item moves every other one.
        for (int index = line_->count() - 1; index >= 0; --index) delete line_->takeAt(index);
    }
    for (const auto& preset : presets) {
        const std::string key = preset.id.uuidString();
        CapsuleButton* button = nullptr;
        if (auto found = buttons_.find(key); found != buttons_.end()) {
            button = found->second;
            buttons_.erase(found);
        } else {
            button = new CapsuleButton({}, strip_);
            ++capsulesMade_;
            button->setMaximumWidth(kMaximumCapsuleWidth);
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
        button->setEnabled(connected && !pending_);
        kept[key] = button;
        if (reordered) line_->addWidget(button);
    }
    if (reordered) line_->addStretch(1);
    if (hidden) strip_->show();
    for (auto& [key, button] : buttons_) retireWidget(button);
    buttons_ = std::move(kept);
    order_ = std::move(order);
    // The capsule that had the focus keeps it through the strip's hiding.
    const std::string prefix = "preset:";
    if (hidden && focused.starts_with(prefix)) {
        if (auto* button = this->button(focused.substr(prefix.size()))) button->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace lumenta
