#pragma once

#include <QWidget>

class QLabel;

namespace lumenta {

// What the detail column shows for a page whose view is built elsewhere until
// the app wires the real one in: the page's title and the display it is for.
class PagePlaceholder final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString displayID READ displayID WRITE setDisplayID)
public:
    explicit PagePlaceholder(const QString& title, const QString& displayID = {}, QWidget* parent = nullptr);
    QString displayID() const { return displayID_; }
    void setDisplayID(const QString& id);

private:
    QString displayID_;
    QLabel* detail_;
};

}  // namespace lumenta
