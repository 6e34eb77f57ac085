#include "LumentaApp/Kit/FocusRing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace lumenta {

namespace {

bool keyboard = false;

// A key that moves around or acts on the focused control; modifiers alone and
// shortcuts (with Ctrl, Alt or Meta) are neither.
bool navigates(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return false;
    default:
        break;
    }
    return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

class InputWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (navigates(*static_cast<QKeyEvent*>(event))) FocusRing::setKeyboardInUse(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            FocusRing::setKeyboardInUse(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<InputWatcher>& watcher() {
    static QPointer<InputWatcher> instance;
    return instance;
}

}  // namespace

void FocusRing::watch() {
    if (watcher() || !qApp) return;
    watcher() = new InputWatcher(qApp);
    qApp->installEventFilter(watcher());
}

bool FocusRing::visible(const QWidget* widget) {
    watch();
    return keyboard && widget && widget->hasFocus();
}

bool FocusRing::keyboardInUse() { return keyboard; }

void FocusRing::setKeyboardInUse(bool inUse) {
    if (keyboard == inUse) return;
    keyboard = inUse;
    if (QWidget* focused = QApplication::focusWidget()) focused->update();
}

}  // namespace lumenta
