#pragma once

#include <QMainWindow>

#include <functional>

namespace lumenta {

// The app's one main window: identifier "main", titled "Lumenta", 1040 × 760 by
// default, its content made by the factory and never smaller than 860 × 600.
// Closing it hides it; the app goes on in the menu bar.
class MainScene final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 1040;
    static constexpr int kDefaultHeight = 760;
    static constexpr int kMinimumContentWidth = 860;
    static constexpr int kMinimumContentHeight = 600;

    explicit MainScene(const std::function<QWidget*()>& makeContent, QWidget* parent = nullptr);
};

}  // namespace lumenta
