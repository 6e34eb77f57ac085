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
    virtual ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    void setHost(QWidget* host);
    virtual void announce(const QString& text);
    // What was said is over (the card it spoke of left view): the element
    // leaves the window's accessibility tree, so no client lands on a stale
    // message; the next announcement brings a new one.
    virtual void withdraw();

private:
    void retireElement();

    QPointer<QWidget> host_;
    QPointer<QWidget> element_;
};

}  // namespace lumenta
