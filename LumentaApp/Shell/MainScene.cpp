#include "LumentaApp/Shell/MainScene.h"

#include "LumentaApp/Kit/ScreenFit.h"
#include "LumentaApp/Shell/AppWindows.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace lumenta {

MainScene::MainScene(const std::function<QWidget*()>& makeContent, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QString::fromLatin1(AppWindows::kMainIdentifier));
    setWindowTitle(QStringLiteral("Lumenta"));
    QWidget* content = makeContent ? makeContent() : nullptr;
    if (!content) content = new QWidget;
    content->setMinimumSize(kMinimumContentWidth, kMinimumContentHeight);
    content_ = content;
    setCentralWidget(content);
    resize(kDefaultWidth, kDefaultHeight);
}

void MainScene::setVisible(bool visible) {
    if (visible && !isVisible()) {
        wanted_ = shownBefore_ ? size() : QSize(kDefaultWidth, kDefaultHeight);
        centred_ = !shownBefore_;
        fitToScreen(wanted_, centred_);
        shownBefore_ = true;
    }
    if (!visible) awaitingFrame_ = false;
    QMainWindow::setVisible(visible);
}

bool MainScene::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    // The window manager framed the window: fitted again with that frame where
    // it runs off the screen, or was made smaller than wanted for the frame
    // allowed for. A resize that brings the frame is the window manager's (at a
    // fractional scale it rounds the size to its steps of whole pixels); any
    // other resize keeps the size it sets.
    const bool framed = frameGeometry() != geometry();
    if (awaitingFrame_ && isVisible() && event->type() == QEvent::Resize && !framed) awaitingFrame_ = false;
    if (awaitingFrame_ && isVisible() && framed &&
        (ScreenFit::framingEvent(*event) || event->type() == QEvent::Resize)) {
        awaitingFrame_ = false;
        if (!ScreenFit::fits(*this) || size() != wanted_) fitToScreen(wanted_, centred_);
    }
    return result;
}

void MainScene::fitToScreen(const QSize& wanted, bool centre) {
    const QScreen* screen = ScreenFit::screenOf(*this);
    if (!screen || !content_) return;
    const QMargins frame = ScreenFit::frameOf(*this);
    awaitingFrame_ = !(testAttribute(Qt::WA_WState_Created) && frameGeometry() != geometry()) &&
                     !(windowFlags() & Qt::FramelessWindowHint);
    const QSize room = ScreenFit::deviceRoom(frame, screen->availableGeometry(), ScreenFit::deviceScale(screen));
    // The full minimum first (a screen may have grown since it was lowered).
    const QSize full(kMinimumContentWidth, kMinimumContentHeight);
    if (content_->minimumSize() != full) content_->setMinimumSize(full);
    if (minimumLowered_) {
        minimumLowered_ = false;
        setMinimumSize(0, 0);  // the layout's own minimum again
    }
    if (layout()) layout()->activate();
    // Then made smaller by what the screen lacks for it.
    const QSize windowMinimum = minimumSizeHint().expandedTo(minimumSize());
    const QSize lacking(std::max(windowMinimum.width() - room.width(), 0),
                        std::max(windowMinimum.height() - room.height(), 0));
    if (!lacking.isNull()) {
        minimumLowered_ = true;
        content_->setMinimumSize(std::max(full.width() - lacking.width(), 0),
                                 std::max(full.height() - lacking.height(), 0));
        setMinimumSize(windowMinimum.boundedTo(room));
    }
    ScreenFit::fit(*this, wanted, centre);
}

}  // namespace lumenta
