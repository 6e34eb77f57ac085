#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace lumenta {

// Speaks a short message through assistive technology: the message becomes the
// accessible name of a small element of the host window, of the notification
// role, which then becomes showing: that is what screen readers on the desktop
// speak, wherever the focus is. Tests replace it with a recording one.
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
    // What was said has new words (a countdown's next second): a client that
    // comes to the standing element reads them, and nothing is spoken.
    virtual void revise(const QString& text);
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
