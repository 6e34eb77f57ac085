#pragma once

#include "LumentaApp/QtPlatform/FloatingPanel.h"
#include "LumentaApp/State/MainQueue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace lumenta {

// The window of the menu-bar panel: a floating panel (object name "StatusPanel")
// hosting the content made by the factory, which is handed the panel's dismiss
// action. The window follows the content's size; each applied size calls `onResize`.
class StatusPanel final : public QObject {
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget*(std::function<void()> dismiss)>;

    StatusPanel(MainQueue& queue, const ContentFactory& makeContent, std::function<void()> dismiss,
                QObject* parent = nullptr);
    ~StatusPanel() override;

    FloatingPanel& window() { return *window_; }
    const FloatingPanel& window() const { return *window_; }
    QWidget* content() const { return window_->content(); }
    bool isVisible() const { return window_->isVisible(); }

    // The content asks for a size: rounded up; only the last of several sizes
    // asked for in one turn of the main queue is applied.
    void contentSizeChanged(const QSizeF& size) { window_->contentSizeChanged(size); }
    QSize targetSize() const { return window_->targetSize(); }

    // Called after the panel changed its own size (to re-anchor it).
    std::function<void()> onResize;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the content the brand's accent as its tint.
    void tintContent();

    std::unique_ptr<FloatingPanel> window_;
};

}  // namespace lumenta
