#pragma once

#include <QScrollArea>

namespace lumenta {

// The part of the menu panel under its card: the page in view at its natural
// height where the panel has the room, else scrolled (wheel, scroll bar, and
// a control that takes the keyboard focus is brought into view) as a long
// menu is. The page is laid out here at the panel's width, less the scroll
// bar's while it shows.
class MenuPanelScroll final : public QScrollArea {
    Q_OBJECT
public:
    MenuPanelScroll(QWidget* page, int width, QWidget* parent = nullptr);

    // Whether the page is taller than the room it has.
    bool scrolls() const { return scrolls_; }

    // The page's whole height at the full width: what the panel asks room for.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pageHeight(int width) const;
    void layOutPage();
    void focusChanged(QWidget* now);

    QWidget* page_ = nullptr;
    int width_ = 0;
    bool scrolls_ = false;
};

}  // namespace lumenta
