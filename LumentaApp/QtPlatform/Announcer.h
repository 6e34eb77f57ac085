#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace lumenta {

// Speaks a short message through assistive technology: the message becomes the
// accessible name of a small element of the host window, and an alert is posted
// for it. Tests replace it with a recording one.
class Announcer {
public:
    // The element lives in `host` (usually the main window or the panel); without one,
    // announcements are dropped.
    explicit Announcer(QWidget* host = nullptr);
    virtual ~Announcer() = default;

    void setHost(QWidget* host);
    virtual void announce(const QString& text);

private:
    QPointer<QWidget> element_;
};

}  // namespace lumenta
