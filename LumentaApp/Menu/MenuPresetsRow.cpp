#include "LumentaApp/Menu/MenuPresetsRow.h"

#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Menu/MenuPanelRules.h"
#include "LumentaApp/Menu/MenuSectionTitle.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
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
    if (stale_ || pending_ != store_.hasPendingChange()) sync();
    else if (built_ < order_.size()) buildMore(kLaterCapsules);
}

void MenuPresetsRow::sync() {
    stale_ = false;
    pending_ = store_.hasPendingChange();
    const auto& presets = store_.preferences().presets;
    std::vector<std::string> order;
    order.reserve(presets.size());
    for (const auto& preset : presets) order.push_back(preset.id.uuidString());
    if (order != order_) {
        // Another list (added, removed, moved): the strip starts again.
        for (QWidget* chunk : chunks_) retireWidget(chunk);
        chunks_.clear();
        buttons_.clear();
        built_ = 0;
        ++generation_;
        order_ = std::move(order);
        buildMore(kFirstCapsules);
        return;
    }
    // The same list: the capsules made so far show the presets as they are now.
    for (size_t index = 0; index < built_; ++index) present(presets[index], buttons_.at(order_[index]));
}

void MenuPresetsRow::present(const DisplayPreset& preset, CapsuleButton* button) {
    const bool connected = MenuPanelRules::presetConnected(preset, store_.displays());
    const QString name = QString::fromStdString(preset.name);
    if (button->text() != name) {
        button->setText(name);
        button->updateGeometry();
    }
    const QString help = MenuPanelRules::presetHelp(preset, connected);
    if (button->toolTip() != help) button->setToolTip(help);
    button->setEnabled(connected && !pending_);
}

void MenuPresetsRow::buildMore(size_t count) {
    const auto& presets = store_.preferences().presets;
    const size_t end = std::min({built_ + count, order_.size(), presets.size()});
    if (built_ >= end) return;
    // One chunk of capsules, filled while it is not shown and then shown
    // once: a capsule shown in a shown strip would lay the whole strip out again.
    auto* chunk = new QWidget;
    chunk->setAutoFillBackground(false);
    auto* line = new QHBoxLayout(chunk);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(line_->spacing());
    for (size_t index = built_; index < end; ++index) {
        const std::string& key = order_[index];
        auto* button = new CapsuleButton({}, chunk);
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
        present(presets[index], button);
        line->addWidget(button);
        buttons_[key] = button;
    }
    built_ = end;
    // Before the closing stretch.
    line_->insertWidget(line_->count() - 1, chunk);
    chunks_.push_back(chunk);
    chunk->show();
    emit capsulesAdded();
    if (built_ < order_.size()) {
        // The rest follows in later turns of the event loop, a chunk at a time,
        // so a long library never holds the main thread for long.
        QTimer::singleShot(0, this, [this, generation = generation_] {
            if (generation == generation_) refresh();
        });
    }
}

}  // namespace lumenta
