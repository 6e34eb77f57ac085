#include "LumentaApp/Menu/MenuPanelScroll.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace lumenta {

namespace {
// Room kept above and below a control scrolled into view for its focus ring.
constexpr int kFocusMargin = 6;
// A fractional scale factor can round a pixel off the window's height: the
// page is then not taken to scroll for it.
constexpr int kRoundingSlack = 1;
// A slim bar with a rounded thumb and no arrows, grey enough to read on the
// light and the dark panel.
const char* const kScrollBarStyle =
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 150); border-radius: 3px;"
    " min-height: 24px; margin: 0 1px 0 1px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";
}  // namespace

MenuPanelScroll::MenuPanelScroll(QWidget* page, int width, QWidget* parent)
    : QScrollArea(parent), page_(page), width_(width) {
    setObjectName(QStringLiteral("pageScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFixedWidth(width_);
    // The page's controls are the Tab stops; the area around them is none.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
    // Shown only while the page scrolls; what it moves, for a screen reader.
    verticalScrollBar()->setAccessibleName(QStringLiteral("Panel contents"));
    setWidget(page_);
    page_->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MenuPanelScroll::placeHeader);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    layOutPage();
}

int MenuPanelScroll::pageHeight(int width) const {
    return page_->hasHeightForWidth() ? page_->heightForWidth(width) : page_->sizeHint().height();
}

QSize MenuPanelScroll::sizeHint() const { return {width_, pageHeight(width_)}; }

QSize MenuPanelScroll::minimumSizeHint() const { return {width_, 0}; }

void MenuPanelScroll::pinHeader(QWidget* header) {
    if (header_ == header) return;
    if (header_) {
        header_->removeEventFilter(this);
        header_->move(headerPlace_);  // back in its place
        header_ = nullptr;
    }
    header_ = header;
    if (!header_) return;
    headerPlace_ = header_->pos();
    // Opaque, so that what scrolls under it does not show through.
    header_->setAutoFillBackground(true);
    header_->installEventFilter(this);
    placeHeader();
}

bool MenuPanelScroll::eventFilter(QObject* watched, QEvent* event) {
    // The page's height changed: lay it out again and ask the panel for room.
    if (watched == page_ && event->type() == QEvent::LayoutRequest) {
        layOutPage();
        updateGeometry();
    }
    // Its parent's layout placed the header again: pinned again at once.
    if (watched == header_ && !placingHeader_ && event->type() == QEvent::Move) {
        headerPlace_ = header_->pos();
        placeHeader();
    }
    return QScrollArea::eventFilter(watched, event);
}

void MenuPanelScroll::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layOutPage();
}

void MenuPanelScroll::layOutPage() {
    const bool scrolls = pageHeight(width_) > height() + kRoundingSlack;
    if (scrolls != scrolls_) {
        scrolls_ = scrolls;
        setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    const int width = scrolls ? width_ - verticalScrollBar()->sizeHint().width() : width_;
    const QSize size(width, scrolls ? pageHeight(width) : std::max(pageHeight(width), height()));
    if (page_->size() != size) page_->resize(size);
    placeHeader();
}

void MenuPanelScroll::placeHeader() {
    if (!header_ || placingHeader_ || !page_->isAncestorOf(header_)) return;
    QPoint at = headerPlace_;
    if (scrolls_) {
        // The view's top in the header's parent: the header goes no higher.
        const int top = header_->parentWidget()->mapFrom(page_, QPoint(0, verticalScrollBar()->value())).y();
        at.setY(std::max(headerPlace_.y(), top));
    }
    if (header_->pos() == at) return;
    placingHeader_ = true;
    header_->move(at);
    header_->raise();
    placingHeader_ = false;
}

void MenuPanelScroll::bringIntoView(QWidget* widget) {
    if (header_ && header_->isAncestorOf(widget)) return;  // always in view
    const QRect inPage(widget->mapTo(page_, QPoint(0, 0)), widget->size());
    const int covered = header_ && header_->isVisible() ? header_->height() : 0;
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    const int shown = viewport()->height();
    int wanted = value;
    if (inPage.bottom() + kFocusMargin >= value + shown) wanted = inPage.bottom() + 1 + kFocusMargin - shown;
    if (inPage.top() - kFocusMargin < wanted + covered) wanted = inPage.top() - kFocusMargin - covered;
    bar->setValue(wanted);
}

void MenuPanelScroll::focusChanged(QWidget* now) {
    if (scrolls_ && now && page_->isAncestorOf(now)) bringIntoView(now);
}

}  // namespace lumenta
