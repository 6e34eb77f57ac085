#include "LumentaApp/QtPlatform/QtPictureInPictureWindow.h"

#include "LumentaApp/Kit/ScreenFit.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace lumenta {

namespace {

// A window side in points: at least this, at most the largest sane window.
constexpr int64_t kSmallestSide = 1;
constexpr int64_t kLargestSide = 32767;

int side(int64_t value) { return static_cast<int>(std::clamp(value, kSmallestSide, kLargestSide)); }

// The frame as an image, or a null image when its pixels do not match its size.
QImage imageOf(const FrameImage& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.width > kLargestSide || frame.height > kLargestSide) return {};
    if (static_cast<int64_t>(frame.pixels.size()) != frame.width * frame.height) return {};
    // The pixels are 0xAARRGGBB words, which is what ARGB32 holds; copied so the
    // image owns them.
    return QImage(reinterpret_cast<const uchar*>(frame.pixels.data()), static_cast<int>(frame.width),
                  static_cast<int>(frame.height), static_cast<qsizetype>(frame.width) * 4, QImage::Format_ARGB32)
        .copy();
}

// Room left around a new window for the frame the window manager adds.
// What the window manager's frame is taken to be until it is known: a tall title bar and borders.
const QMargins kFrameAllowance(8, 40, 8, 8);
// The caption's text size, margin from the picture's edge and padding.
constexpr qreal kCaptionPointSize = 10;
constexpr int kCaptionMargin = 8;
constexpr int kCaptionPadding = 6;

// Draws a frame's caption at the foot of the picture, on a dark plate so it reads
// over any colour.
void drawCaption(QPainter& painter, const QString& caption, const QRect& picture) {
    if (caption.isEmpty() || picture.isEmpty()) return;
    QFont font = painter.font();
    font.setPointSizeF(kCaptionPointSize);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int widthLeft = picture.width() - 2 * (kCaptionMargin + kCaptionPadding);
    if (widthLeft <= 0) return;
    const QString text = metrics.elidedText(caption, Qt::ElideRight, widthLeft);
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    const QRect plate(picture.left() + kCaptionMargin,
                      picture.bottom() + 1 - kCaptionMargin - textSize.height() - 2 * kCaptionPadding,
                      textSize.width() + 2 * kCaptionPadding, textSize.height() + 2 * kCaptionPadding);
    if (plate.top() < picture.top()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 160));
    painter.drawRoundedRect(plate, 4, 4);
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, text);
}

// The largest rectangle of the image's aspect ratio centred in `bounds`.
QRect letterboxed(QSize image, const QRect& bounds) {
    if (image.isEmpty() || bounds.isEmpty()) return {};
    QSize fitted = image.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRect(bounds.x() + (bounds.width() - fitted.width()) / 2,
                 bounds.y() + (bounds.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

}  // namespace

// What the window object shares with its view and with threads that hand in frames.
struct QtPictureInPictureWindow::Shared {
    std::mutex mutex;
    std::shared_ptr<const FrameImage> frame;
    VideoRendererStatus status = VideoRendererStatus::unknown;
    std::function<void()> closeHandler;
    int64_t aspectWidth = 0;
    int64_t aspectHeight = 0;

    void notifyClosing() {
        std::function<void()> handler = closeHandler;
        if (handler) handler();
    }
};

class QtPictureInPictureWindow::View : public QWidget {
public:
    View(std::shared_ptr<Shared> shared, Qt::WindowFlags flags) : QWidget(nullptr, flags), shared_(std::move(shared)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        std::shared_ptr<const FrameImage> frame;
        {
            std::lock_guard lock(shared_->mutex);
            frame = shared_->frame;
        }
        if (!frame) return;
        const QImage image = imageOf(*frame);
        if (image.isNull()) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect picture = letterboxed(image.size(), rect());
        painter.drawImage(picture, image);
        drawCaption(painter, QString::fromStdString(frame->caption), picture);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (!isWindow() || adjusting_) return;
        const QSize fitted = fittedSize(event->size(), shared_->aspectWidth, shared_->aspectHeight);
        if (std::abs(fitted.height() - event->size().height()) <= 1) return;
        // The window keeps the display's shape: the width the user chose wins.
        adjusting_ = true;
        resize(fitted);
        adjusting_ = false;
    }

    bool event(QEvent* event) override {
        const bool result = QWidget::event(event);
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide || (type == QEvent::Resize && isVisible())) {
            awaitingFrame_ = type == QEvent::Show;
        } else if (awaitingFrame_ && isVisible() && ScreenFit::framingEvent(*event) && frameGeometry() != geometry()) {
            awaitingFrame_ = false;
            keepInsideScreen();
        }
        return result;
    }

    // Once the window manager framed the window: smaller, in the same shape,
    // and moved in where that frame runs off the screen.
    void keepInsideScreen() {
        if (ScreenFit::fits(*this)) return;
        const QScreen* screen = ScreenFit::screenOf(*this);
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        const QMargins frame = ScreenFit::frameOf(*this);
        const QSize size = fittedInto(this->size(), area.size(), frame);
        adjusting_ = true;
        if (maximumSize() == minimumSize()) setFixedSize(size);
        setGeometry(ScreenFit::movedInside(QRect(geometry().topLeft(), size), frame, area));
        adjusting_ = false;
    }

    void closeEvent(QCloseEvent* event) override {
        // The user closed it: tell the owner, then just hide (the owner lets it go).
        shared_->notifyClosing();
        event->accept();
    }

private:
    std::shared_ptr<Shared> shared_;
    bool adjusting_ = false;
    // Shown, and the window manager's frame not known yet.
    bool awaitingFrame_ = false;
};

QSize QtPictureInPictureWindow::fittedSize(QSize requested, int64_t aspectWidth, int64_t aspectHeight) {
    if (aspectWidth <= 0 || aspectHeight <= 0 || requested.width() <= 0) return requested;
    // Both factors are at most 2^31, so the product fits 64 bits.
    const int64_t height = static_cast<int64_t>(requested.width()) * std::min<int64_t>(aspectHeight, INT32_MAX) /
                           std::min<int64_t>(aspectWidth, INT32_MAX);
    return QSize(requested.width(), side(height));
}

QSize QtPictureInPictureWindow::fittedInto(QSize size, QSize area) { return fittedInto(size, area, kFrameAllowance); }

QSize QtPictureInPictureWindow::fittedInto(QSize size, QSize area, const QMargins& frame) {
    const QSize room = area.shrunkBy(frame);
    if (size.isEmpty() || room.isEmpty()) return size;
    if (size.width() <= room.width() && size.height() <= room.height()) return size;
    const QSize scaled = size.scaled(room, Qt::KeepAspectRatio);
    return QSize(std::max(scaled.width(), 1), std::max(scaled.height(), 1));
}

QtPictureInPictureWindow::QtPictureInPictureWindow(const PictureInPictureWindowOptions& options)
    : shared_(std::make_shared<Shared>()) {
    shared_->aspectWidth = options.aspectWidth;
    shared_->aspectHeight = options.aspectHeight;

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (options.styleMask & WindowStyle::titled) flags |= Qt::WindowTitleHint;
    if (options.styleMask & WindowStyle::closable) flags |= Qt::WindowCloseButtonHint;
    if (options.styleMask & WindowStyle::miniaturizable) flags |= Qt::WindowMinimizeButtonHint;
    if (options.level >= WindowLevel::floating) flags |= Qt::WindowStaysOnTopHint;
    view_ = new View(shared_, flags);
    view_->setWindowTitle(QString::fromStdString(options.title));

    const QPoint corner(side(options.contentRect.x), side(options.contentRect.y));
    const QScreen* screen = options.centred ? QGuiApplication::primaryScreen() : QGuiApplication::screenAt(corner);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The display's shape, no larger than the screen the window opens on: a
    // portrait display's picture would otherwise run off a landscape screen.
    QSize size = fittedSize(QSize(side(options.contentRect.width), side(options.contentRect.height)),
                            options.aspectWidth, options.aspectHeight);
    if (!area.isEmpty()) size = fittedInto(size, area.size());
    view_->resize(size);
    if (!(options.styleMask & WindowStyle::resizable)) view_->setFixedSize(size);
    // The frame too lies inside the screen's available geometry.
    if (options.centred && !area.isEmpty()) {
        view_->setGeometry(ScreenFit::centred(size, kFrameAllowance, area));
    } else if (!options.centred) {
        view_->setGeometry(area.isEmpty() ? QRect(corner, size)
                                          : ScreenFit::movedInside(QRect(corner, size), kFrameAllowance, area));
    }
}

QtPictureInPictureWindow::~QtPictureInPictureWindow() {
    if (!view_) return;
    if (QThread::currentThread() == view_->thread()) {
        delete view_.data();
    } else {
        view_->deleteLater();
    }
}

void QtPictureInPictureWindow::setCloseHandler(std::function<void()> handler) {
    shared_->closeHandler = std::move(handler);
}

void QtPictureInPictureWindow::makeKeyAndOrderFront() {
    if (!view_) return;
    view_->show();
    view_->raise();
    view_->activateWindow();
}

void QtPictureInPictureWindow::close() {
    shared_->notifyClosing();
    if (view_) view_->hide();
}

VideoRendererStatus QtPictureInPictureWindow::rendererStatus() {
    std::lock_guard lock(shared_->mutex);
    return shared_->status;
}

void QtPictureInPictureWindow::flushRenderer() {
    std::lock_guard lock(shared_->mutex);
    shared_->frame.reset();
    shared_->status = VideoRendererStatus::unknown;
}

bool QtPictureInPictureWindow::isReadyForMoreMediaData() {
    // Only the latest frame is kept, so there is always room for the next.
    return true;
}

void QtPictureInPictureWindow::enqueue(const SampleBuffer& buffer) {
    if (!buffer.image) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->frame = buffer.image;
        shared_->status = VideoRendererStatus::rendering;
    }
    ++framesReceived_;
    // Drawn on the view's thread: at once from there, queued from any other.
    if (QWidget* view = view_.data()) {
        QMetaObject::invokeMethod(view, [view] { view->update(); });
    }
}

}  // namespace lumenta
