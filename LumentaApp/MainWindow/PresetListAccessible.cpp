#include "LumentaApp/MainWindow/PresetListAccessible.h"

#include "LumentaApp/MainWindow/PresetList.h"
#include "LumentaApp/MainWindow/PresetRow.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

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

class PresetListInterface final : public QAccessibleWidget {
public:
    explicit PresetListInterface(PresetList* list) : QAccessibleWidget(list, QAccessible::List) {}

    PresetList* list() const { return static_cast<PresetList*>(widget()); }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Description) return QAccessibleWidget::text(kind);
        const size_t count = list()->count();
        return QLocale().toString(static_cast<qulonglong>(count)) +
               (count == 1 ? QStringLiteral(" preset") : QStringLiteral(" presets"));
    }

    int childCount() const override { return static_cast<int>(list()->placedRows().size()); }

    QAccessibleInterface* child(int index) const override {
        const auto& rows = list()->placedRows();
        if (index < 0 || static_cast<size_t>(index) >= rows.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(rows[static_cast<size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const auto& rows = list()->placedRows();
        const auto found = std::find(rows.begin(), rows.end(), child->object());
        return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
    }

    QAccessibleInterface* childAt(int x, int y) const override { return childUnder(this, x, y); }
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
