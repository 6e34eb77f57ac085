#include "LumentaApp/Kit/KeepQuestionKeys.h"

#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Switch.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace lumenta {

KeepQuestionKeys::KeepQuestionKeys(QWidget* host, Question question) : host_(host), question_(std::move(question)) {
    connect(qApp, &QApplication::focusChanged, this, &KeepQuestionKeys::focusChanged);
    qApp->installEventFilter(this);
}

KeepQuestionKeys::~KeepQuestionKeys() { qApp->removeEventFilter(this); }

bool KeepQuestionKeys::isTextEntry(const QWidget* widget) {
    if (!widget) return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

bool KeepQuestionKeys::isPushButton(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) && !qobject_cast<const QCheckBox*>(widget) &&
           !qobject_cast<const QRadioButton*>(widget) && !qobject_cast<const Switch*>(widget);
}

QWidget* KeepQuestionKeys::firstControl(QWidget* within) {
    if (!within) return nullptr;
    // In the order Tab takes: the chain is a ring through the window.
    QWidget* top = within->window();
    for (QWidget* next = top->nextInFocusChain(); next && next != top; next = next->nextInFocusChain()) {
        if (!within->isAncestorOf(next)) continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) return next;
    }
    return nullptr;
}

bool KeepQuestionKeys::usable(const QWidget* widget) const {
    return widget && widget->window() == host_->window() && widget->isVisible() && widget->isEnabled() &&
           widget->focusPolicy() != Qt::NoFocus;
}

void KeepQuestionKeys::give(QWidget* widget) {
    if (!widget) return;
    // As a Tab would while the person moves around with keys (the ring shows).
    widget->setFocus(FocusRing::keyboardInUse() ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void KeepQuestionKeys::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    QWidget* top = host_->window();
    QWidget* focus = top->focusWidget();
    if (shown) {
        ended_ = false;
        holding_ = false;
        // The control the change came from. The change may already have
        // disabled it, and Qt moved the focus on: then it is the one held before.
        origin_ = !top->isVisible() ? nullptr : (!pushedOut_ && usable(focus)) ? focus : held_.data();
        if (origin_ && question_.area && question_.area->isAncestorOf(origin_)) origin_ = nullptr;
    } else {
        ended_ = true;
        // A focus in the question would hop to the next control as the question
        // hides, and be heard there; cleared, it would be heard once more on
        // the button it leaves. It stays where it is until its place is known:
        // the control the change came from is enabled again only once the
        // store has told the end of the change.
        holding_ = focus && question_.area && question_.area->isAncestorOf(focus);
    }
    queueCheck();
}

void KeepQuestionKeys::focusChanged(QWidget* old, QWidget* now) {
    QWidget* top = host_->window();
    // Qt hands the focus of a control that was disabled or hidden to the next
    // one in the chain, wherever that is, and drops that of one deleted.
    const bool pushedOut = old && top->isAncestorOf(old) && (!old->isEnabled() || !old->isVisible());
    pushedOut_ = pushedOut_ || pushedOut;
    const bool inWindow = now && now->window() == top;
    if (inWindow && !pushedOut) held_ = now;
    if (old && top->isAncestorOf(old) && !now) lost_ = true;
    if (!pushedOut && inWindow) return;
    queueCheck();
}

void KeepQuestionKeys::noteInput(QObject* receiver) {
    // A change begins with a press: the control that has the focus then is
    // where it came from, also in a window that is told of no focus change.
    const auto* widget = qobject_cast<QWidget*>(receiver);
    QWidget* top = host_->window();
    if (!widget || widget->window() != top || pushedOut_) return;
    if (QWidget* focus = top->focusWidget(); usable(focus)) held_ = focus;
}

void KeepQuestionKeys::queueCheck() {
    if (checkQueued_) return;
    checkQueued_ = true;
    QMetaObject::invokeMethod(this, &KeepQuestionKeys::checkFocus, Qt::QueuedConnection);
}

void KeepQuestionKeys::checkFocus() {
    checkQueued_ = false;
    const bool pushedOut = std::exchange(pushedOut_, false);
    const bool lost = std::exchange(lost_, false);
    const bool ended = std::exchange(ended_, false);
    holding_ = false;
    QWidget* top = host_->window();
    if (!top->isVisible()) return;
    QWidget* focus = top->focusWidget();
    const auto resting = [this] { return question_.restingFocus ? question_.restingFocus() : nullptr; };
    if (shown_) {
        if (usable(focus) && !pushedOut) return;
        give(question_.answerFocus ? question_.answerFocus() : nullptr);
        return;
    }
    const bool inQuestion = focus && question_.area && question_.area->isAncestorOf(focus);
    if ((ended && (pushedOut || !usable(focus))) || inQuestion) {
        give(usable(origin_) ? origin_.data() : resting());
        return;
    }
    // Where Qt moved it on is kept.
    if (!usable(focus) && (pushedOut || lost || question_.fillsEmptyWindow)) give(resting());
}

bool KeepQuestionKeys::answerReturn(QWidget* focus) {
    // A button of the question is pressed: the person went there on purpose.
    if (focus && question_.area && question_.area->isAncestorOf(focus) && isPushButton(focus) && usable(focus)) {
        static_cast<QAbstractButton*>(focus)->click();
        return true;
    }
    return question_.keep && question_.keep();
}

bool KeepQuestionKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) noteInput(watched);
    if (event->type() != QEvent::KeyPress) return false;
    noteInput(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool isEscape = key->key() == Qt::Key_Escape;
    if ((!isReturn && !isEscape) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // An open menu or picker is a window of its own: its keys are not looked at.
    const auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* top = host_->window();
    if (!widget || widget->window() != top) return false;
    QWidget* focus = top->focusWidget();
    if (isTextEntry(focus) || isTextEntry(QApplication::focusWidget())) return false;
    // While the question shows, Return is its answer before the focused
    // control (a tile, a row, a toolbar button) sees the key.
    if (isReturn && shown_ && (widget == focus || widget == top) && answerReturn(focus)) return true;
    // Otherwise the key goes first to the focused control, then to its
    // parents: it is the window's only once none of them took it.
    if (widget != top) return false;
    if (isReturn && focus != top && isPushButton(focus) && usable(focus)) {
        static_cast<QAbstractButton*>(focus)->click();
        return true;
    }
    if (!shown_ || !isEscape) return false;
    return question_.revert && question_.revert();
}

}  // namespace lumenta
