/*
 * Places the content made by the factory in a StatusPanelWindow and keeps the content's highlight
 * colour tied to the brand accent. The constructor passes window resizes on to onResize and
 * installs itself as the window's event filter, so a palette change tints the content again.
 */
#include "LumentaApp/Shell/StatusPanel.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Shell/StatusPanelWindow.h"

#include <QEvent>
#include <QPalette>

namespace lumenta {

void StatusPanel::tintContent() {
    QWidget* content = window_->content();
    if (!content) return;
    QPalette palette = content->palette();
    // Only Highlight changes, and it is taken from the window's palette, not the content's.
    palette.setColor(QPalette::Highlight, Brand::accent(window_->palette()));
    content->setPalette(palette);
}

bool StatusPanel::eventFilter(QObject* watched, QEvent* event) {
    // Light or dark: the accent takes the form of the panel's palette.
    if (watched == window_.get() && event->type() == QEvent::PaletteChange) tintContent();
    return QObject::eventFilter(watched, event);
}

StatusPanel::StatusPanel(MainQueue& queue, const ContentFactory& makeContent, std::function<void()> dismiss,
                         QObject* parent)
    : QObject(parent), window_(std::make_unique<StatusPanelWindow>(queue)) {
    window_->setWindowTitle(QStringLiteral("Lumenta"));
    // Passed through a lambda so onResize can be set after construction; if it is unset, nothing
    // is called.
    window_->onResize = [this] {
        if (onResize) onResize();
    };
    window_->installEventFilter(this);
    if (makeContent) {
        if (QWidget* content = makeContent(std::move(dismiss))) {
            window_->setContent(content);
            tintContent();
        }
    }
}

StatusPanel::~StatusPanel() = default;

}  // namespace lumenta
