#pragma once

#include <QWidget>

#include <functional>

namespace lumenta {

class AppStore;
class GlyphButton;
class ItemButton;

// "Open Lumenta", the demo badge, Settings and Quit.
class MenuFooter : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> dismiss;
        std::function<void()> openMain;
        std::function<void()> quit;
    };
    MenuFooter(AppStore& store, Actions actions, QWidget* parent = nullptr);
    void setActions(Actions actions) { actions_ = std::move(actions); }

    ItemButton* openButton() const { return open_; }
    QWidget* demoBadge() const { return demo_; }
    GlyphButton* settingsButton() const { return settings_; }
    GlyphButton* quitButton() const { return quit_; }

private:
    AppStore& store_;
    Actions actions_;
    ItemButton* open_ = nullptr;
    QWidget* demo_ = nullptr;
    GlyphButton* settings_ = nullptr;
    GlyphButton* quit_ = nullptr;
};

}  // namespace lumenta
