#include "LumentaApp/Menu/MenuPanelScroll.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

namespace lumenta {

namespace {
// Room kept above and below a control scrolled into view for its focus ring.
constexpr int kFocusMargin = 6;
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
    // Shown only while the page scrolls; what it moves, for a screen reader.
    verticalScrollBar()->setAccessibleName(QStringLiteral("Panel contents"));
    setWidget(page_);
    page_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    layOutPage();
}

int MenuPanelScroll::pageHeight(int width) const {
    return page_->hasHeightForWidth() ? page_->heightForWidth(width) : page_->sizeHint().height();
}

QSize MenuPanelScroll::sizeHint() const { return {width_, pageHeight(width_)}; }

QSize MenuPanelScroll::minimumSizeHint() const { return {width_, 0}; }

bool MenuPanelScroll::eventFilter(QObject* watched, QEvent* event) {
    // The page's height changed: lay it out again and ask the panel for room.
    if (watched == page_ && event->type() == QEvent::LayoutRequest) {
        layOutPage();
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void MenuPanelScroll::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layOutPage();
}

void MenuPanelScroll::layOutPage() {
    const bool scrolls = pageHeight(width_) > height();
    if (scrolls != scrolls_) {
        scrolls_ = scrolls;
        setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    const int width = scrolls ? width_ - verticalScrollBar()->sizeHint().width() : width_;
    const QSize size(width, scrolls ? pageHeight(width) : std::max(pageHeight(width), height()));
    if (page_->size() != size) page_->resize(size);
}

void MenuPanelScroll::focusChanged(QWidget* now) {
    if (scrolls_ && now && page_->isAncestorOf(now)) ensureWidgetVisible(now, kFocusMargin, kFocusMargin);
}

}  // namespace lumenta
