#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

namespace lumenta {

// The app's one main window: identifier "main", titled "Lumenta", 1040 × 760 by
// default, its content made by the factory and never smaller than 860 × 600.
// Closing it hides it; the app goes on in the menu bar.
//
// Each time it is shown, the window, its frame included, lies inside the
// available geometry of its screen: the first time at the default size where
// that fits (else the largest that does), centred; later at the size it had,
// made smaller and moved in only where the screen no longer holds it. On a
// screen smaller than the content's minimum the minimum gives way.
class MainScene final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1040;
    static constexpr int kDefaultHeight = 760;
    static constexpr int kMinimumContentWidth = 860;
    static constexpr int kMinimumContentHeight = 600;

    explicit MainScene(const std::function<QWidget*()>& makeContent, QWidget* parent = nullptr);

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;

private:
    void fitToScreen(const QSize& wanted, bool centre);

    QPointer<QWidget> content_;
    bool shownBefore_ = false;
    // The size asked for when the window was last shown, and whether centred.
    QSize wanted_;
    bool centred_ = false;
    // Set while the window manager's frame is not known yet: the window was
    // fitted with an allowance for it, and is fitted again once it is known.
    bool awaitingFrame_ = false;
    // Whether the minimum gave way to a screen smaller than it.
    bool minimumLowered_ = false;
};

}  // namespace lumenta
