#include "LumentaApp/Shell/StatusPanel.h"

#include "LumentaApp/Kit/Brand.h"

#include <QPalette>

namespace lumenta {

namespace {

// Gives the content the brand's accent as its tint, in the palette's own light or dark form.
void tint(QWidget& content) {
    QPalette palette = content.palette();
    const QColor accent = Brand::accent(palette);
    palette.setColor(QPalette::Highlight, accent);
    content.setPalette(palette);
}

}  // namespace

StatusPanel::StatusPanel(MainQueue& queue, const ContentFactory& makeContent, std::function<void()> dismiss,
                         QObject* parent)
    : QObject(parent), window_(std::make_unique<FloatingPanel>(queue)) {
    window_->setWindowTitle(QStringLiteral("Lumenta"));
    window_->onResize = [this] {
        if (onResize) onResize();
    };
    if (makeContent) {
        if (QWidget* content = makeContent(std::move(dismiss))) {
            tint(*content);
            window_->setContent(content);
        }
    }
}

StatusPanel::~StatusPanel() = default;

}  // namespace lumenta
