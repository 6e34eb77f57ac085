#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumenta {

// Holds the panel's pages (the display list and one display's page) and shows
// one at a time. On request it slides between them: the page that comes in
// moves in from its side and fades in while the other leaves the opposite way.
// Its size is always that of the page being shown, so the panel takes its
// final size at once and never cuts the new page off. Its owner gives it a
// fixed width, at which every page's height is measured.
class MenuPageSlot : public QWidget {
    Q_OBJECT
public:
    enum class Side { leading, trailing };

    explicit MenuPageSlot(QWidget* parent = nullptr);

    // Shows `page` (a child of the slot). With `animated`, and only while the
    // global animation switch is on and the slot is on screen, `page` slides in
    // from `from`.
    void showPage(QWidget* page, Side from, bool animated);
    QWidget* page() const { return current_; }
    // The animation running now, if any (for tests that finish it by hand).
    QVariantAnimation* slide() const { return slide_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pageHeight(const QWidget* page, int width) const;
    void place();
    void finishSlide();

    QPointer<QWidget> current_;
    QPointer<QWidget> leaving_;
    Side from_ = Side::trailing;
    double progress_ = 1;
    QVariantAnimation* slide_ = nullptr;
};

}  // namespace lumenta
