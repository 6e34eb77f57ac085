#pragma once

#include <QPointer>
#include <QScrollArea>

namespace lumenta {

// The part of the menu panel under its card: the page in view at its natural
// height where the panel has the room, else scrolled (wheel, scroll bar, and
// a control that takes the keyboard focus is brought into view) as a long
// menu is. The page is laid out here at the panel's width, less the scroll
// bar's while it shows. A page's header can be pinned: while the page
// scrolls, it stays at the top and the rest passes under it.
class MenuPanelScroll final : public QScrollArea {
    Q_OBJECT
public:
    MenuPanelScroll(QWidget* page, int width, QWidget* parent = nullptr);

    // Whether the page is taller than the room it has.
    bool scrolls() const { return scrolls_; }

    // Keeps `header` (a widget inside the page, placed by its parent's layout)
    // in view while the page scrolls; null for none.
    void pinHeader(QWidget* header);
    QWidget* pinnedHeader() const { return header_; }

    // The page's whole height at the full width: what the panel asks room for.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pageHeight(int width) const;
    void layOutPage();
    // Puts the pinned header at the top of the view, or back in its place.
    void placeHeader();
    // Scrolls `widget` into the part of the view under the pinned header.
    void bringIntoView(QWidget* widget);
    void focusChanged(QWidget* now);

    QWidget* page_ = nullptr;
    int width_ = 0;
    bool scrolls_ = false;
    QPointer<QWidget> header_;
    // Where the header's parent's layout last placed it.
    QPoint headerPlace_;
    bool placingHeader_ = false;
};

}  // namespace lumenta
