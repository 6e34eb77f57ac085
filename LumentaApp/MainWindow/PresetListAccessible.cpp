#include "LumentaApp/MainWindow/PresetListAccessible.h"

#include "LumentaApp/MainWindow/PresetList.h"
#include "LumentaApp/MainWindow/PresetRow.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace lumenta {
namespace {

// Whichever child of `parent` lies under a point, in screen coordinates.
QAccessibleInterface* childUnder(const QAccessibleInterface* parent, int x, int y) {
    for (int index = 0; index < parent->childCount(); ++index) {
        QAccessibleInterface* child = parent->child(index);
        if (child && child->rect().contains(x, y)) return child;
    }
    return nullptr;
}

// A preset whose row is not made: an item of the list at an index, offscreen
// and without children. It stays valid until the list changes (the list's
// interface then releases it) and answers nothing once the list is gone. Its
// name and description are made when first asked for and kept until the rows
// would read their content again.
class PresetItemInterface final : public QAccessibleInterface {
public:
    PresetItemInterface(PresetList* list, size_t index) : list_(list), index_(index) {}

    size_t index() const { return index_; }

    bool isValid() const override { return list_ && index_ < list_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override {
        return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if ((kind != QAccessible::Name && kind != QAccessible::Description) || !isValid()) return {};
        if (!texts_ || texts_->generation != list_->contentGeneration()) {
            const PresetRowContent content = list_->contentAt(index_);
            texts_ = Texts{list_->contentGeneration(), PresetRow::spokenName(content.name, index_ + 1, list_->count()),
                           content.detail};
        }
        return kind == QAccessible::Name ? texts_->name : texts_->description;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) return {};
        const QRect place = list_->rowRect(index_);
        return {list_->mapToGlobal(place.topLeft()), place.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.offscreen = true;
        return state;
    }

private:
    struct Texts {
        quint64 generation = 0;  // the list's content generation they were read at
        QString name;
        QString description;
    };

    QPointer<PresetList> list_;
    size_t index_;
    mutable std::optional<Texts> texts_;
};

class PresetListInterface final : public QAccessibleWidget {
public:
    explicit PresetListInterface(PresetList* list) : QAccessibleWidget(list, QAccessible::List) {
        // What was said of the old list is not said of the new one.
        QObject::connect(list, &PresetList::presetsChanged, &context_, [this] { releaseItems(); });
    }
    ~PresetListInterface() override { releaseItems(); }

    PresetList* list() const { return static_cast<PresetList*>(widget()); }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Description) return QAccessibleWidget::text(kind);
        const size_t count = list()->count();
        return QLocale().toString(static_cast<qulonglong>(count)) +
               (count == 1 ? QStringLiteral(" preset") : QStringLiteral(" presets"));
    }

    int childCount() const override {
        return static_cast<int>(std::min<size_t>(list()->count(), static_cast<size_t>(INT_MAX)));
    }

    // Asked for every item when a reader counts the list: no text is made here.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        const auto at = static_cast<size_t>(index);
        if (PresetRow* row = list()->placedRow(at)) return QAccessible::queryAccessibleInterface(row);
        // Registered once: a client asking again gets the same object.
        if (const auto found = items_.find(at); found != items_.end())
            if (QAccessibleInterface* item = QAccessible::accessibleInterface(found->second)) return item;
        auto* item = new PresetItemInterface(list(), at);
        items_[at] = QAccessible::registerAccessibleInterface(item);
        return item;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (auto* row = qobject_cast<const PresetRow*>(child->object())) {
            const auto index = list()->indexOf(row);
            return index ? static_cast<int>(*index) : -1;
        }
        // An item of this list, still registered (one released is not).
        const auto* item = dynamic_cast<const PresetItemInterface*>(child);
        if (!item || !item->isValid()) return -1;
        const auto found = items_.find(item->index());
        if (found == items_.end() || QAccessible::accessibleInterface(found->second) != child) return -1;
        return static_cast<int>(item->index());
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const auto index = list()->indexAt(list()->mapFromGlobal(QPoint(x, y)));
        return index && static_cast<int>(*index) < childCount() ? child(static_cast<int>(*index)) : nullptr;
    }

private:
    void releaseItems() {
        const auto items = std::exchange(items_, {});
        for (const auto& [index, id] : items) QAccessible::deleteAccessibleInterface(id);
    }

    QObject context_;  // the list's signal reaches this interface while it lives
    mutable std::unordered_map<size_t, QAccessible::Id> items_;  // by index, the items made
};

// A row: its name and description are the row widget's own accessible texts;
// the labels are said by them, so only the buttons are children.
class PresetRowInterface final : public QAccessibleWidget {
public:
    explicit PresetRowInterface(PresetRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    PresetRow* row() const { return static_cast<PresetRow*>(widget()); }

    QWidget* button(int index) const {
        if (index == 0) return row()->applyButton();
        if (index == 1) return row()->moreButton();
        return nullptr;
    }

    int childCount() const override { return 2; }

    QAccessibleInterface* child(int index) const override {
        QWidget* found = button(index);
        return found ? QAccessible::queryAccessibleInterface(found) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        for (int index = 0; index < childCount(); ++index)
            if (button(index) == child->object()) return index;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(this, x, y); }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("lumenta::PresetList")) {
        if (auto* list = qobject_cast<PresetList*>(object)) return new PresetListInterface(list);
    }
    if (className == QLatin1String("lumenta::PresetRow")) {
        if (auto* row = qobject_cast<PresetRow*>(object)) return new PresetRowInterface(row);
    }
    return nullptr;
}

}  // namespace

void PresetListAccessible::install() {
    static const bool installed = (QAccessible::installFactory(&factory), true);
    (void)installed;
}

}  // namespace lumenta
