#include "LumentaApp/Menu/MenuChoiceGrid.h"

#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/TileButton.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QGridLayout>

namespace lumenta {

MenuChoiceGrid::MenuChoiceGrid(Kind kind, const QString& namePrefix, QWidget* parent)
    : QWidget(parent), kind_(kind), prefix_(namePrefix) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(metrics::kGridSpacing);
    grid_->setVerticalSpacing(metrics::kGridSpacing);
}

KitButton* MenuChoiceGrid::make(const MenuResolutionRules::Choice& choice) {
    KitButton* button = nullptr;
    if (kind_ == Kind::tile) {
        button = new TileButton(choice.title, choice.detail, this);
    } else {
        button = new ChipButton(choice.title, this);
    }
    button->setObjectName(prefix_ + QString::fromStdString(choice.key));
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(button, &QAbstractButton::clicked, this, [this, key = choice.key] {
        for (const auto& current : choices_) {
            if (current.key == key) {
                const auto copy = current;
                emit chosen(copy);
                return;
            }
        }
    });
    return button;
}

void MenuChoiceGrid::setChoices(const std::vector<MenuResolutionRules::Choice>& choices, int columns) {
    std::vector<std::string> oldKeys;
    for (const auto& choice : choices_) oldKeys.push_back(choice.key);
    std::vector<std::string> newKeys;
    for (const auto& choice : choices) newKeys.push_back(choice.key);
    choices_ = choices;

    if (oldKeys != newKeys || columns != columns_) {
        while (grid_->count() > 0) delete grid_->takeAt(0);
        std::map<std::string, KitButton*> kept;
        for (const auto& choice : choices) {
            auto found = buttons_.find(choice.key);
            KitButton* button = nullptr;
            if (found != buttons_.end()) {
                button = found->second;
                buttons_.erase(found);
            } else {
                button = make(choice);
            }
            kept[choice.key] = button;
        }
        for (auto& [key, button] : buttons_) retireWidget(button);
        buttons_ = std::move(kept);
        for (int column = 0; column < std::max(columns_, columns); ++column) {
            grid_->setColumnStretch(column, column < columns ? 1 : 0);
        }
        columns_ = columns;
        int index = 0;
        for (const auto& choice : choices) {
            grid_->addWidget(buttons_[choice.key], index / columns, index % columns);
            ++index;
        }
    }
    for (const auto& choice : choices) {
        KitButton* button = buttons_[choice.key];
        if (auto* tile = qobject_cast<TileButton*>(button)) {
            if (tile->title() != choice.title) tile->setTitle(choice.title);
            if (tile->detail() != choice.detail) tile->setDetail(choice.detail);
        } else if (button->text() != choice.title) {
            button->setText(choice.title);
            button->setAccessibleName(choice.title);
        }
        if (button->isActive() != choice.active) button->setActive(choice.active);
        // Readers speak no selected state of a button; they speak its description.
        const QString description = choice.active ? currentDescription_ : QString();
        if (button->accessibleDescription() != description) button->setAccessibleDescription(description);
    }
}

void MenuChoiceGrid::setCurrentDescription(const QString& words) {
    if (words == currentDescription_) return;
    currentDescription_ = words;
    setChoices(std::vector<MenuResolutionRules::Choice>(choices_), columns_);
}

KitButton* MenuChoiceGrid::button(const std::string& key) const {
    const auto found = buttons_.find(key);
    return found != buttons_.end() ? found->second : nullptr;
}

std::vector<KitButton*> MenuChoiceGrid::buttons() const {
    std::vector<KitButton*> result;
    for (const auto& choice : choices_) result.push_back(button(choice.key));
    return result;
}

}  // namespace lumenta
