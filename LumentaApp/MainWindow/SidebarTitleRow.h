#pragma once

#include <QWidget>

namespace lumenta {

class ToneLabel;

// A row of the sidebar that only says something: a section title ("Displays",
// "Library", "Tools"; a heading for screen readers) or the note "No displays
// found".
class SidebarTitleRow final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { section, note };
    SidebarTitleRow(const QString& title, Kind kind, bool first, QWidget* parent = nullptr);
    QString title() const;
    Kind kind() const { return kind_; }

private:
    ToneLabel* label_;
    Kind kind_;
};

}  // namespace lumenta
