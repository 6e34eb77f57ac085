/*
 * Paints the window's bar and sidebar backgrounds and styles accent-filled buttons. Each
 * background fills with the palette's window colour, lays a primary tint over it that is stronger
 * on a dark palette, then draws a one-pixel divider; makeProminent builds one style sheet from the
 * parent's accent and applies it only when it differs.
 */
#include "LumentaApp/MainWindow/MainWindowLook.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"

#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace lumenta::MainWindowLook {

void paintBar(QPainter& painter, const QWidget& bar) {
    const QPalette& palette = bar.palette();
    const QRect area = bar.rect();
    painter.fillRect(area, palette.color(QPalette::Window));
    painter.fillRect(area, Look::primary(palette, Brand::isDark(palette) ? 0.06 : 0.035));
    // QRect::bottom() is the last pixel row inside the widget, so the divider sits on the bar's
    // own bottom edge.
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), Look::primary(palette, 0.12));
}

void paintSidebar(QPainter& painter, const QWidget& sidebar) {
    const QPalette& palette = sidebar.palette();
    const QRect area = sidebar.rect();
    painter.fillRect(area, palette.color(QPalette::Window));
    painter.fillRect(area, Look::primary(palette, Brand::isDark(palette) ? 0.04 : 0.03));
    // Likewise right() is the last column inside, so the divider stays within the sidebar.
    painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), Look::primary(palette, 0.12));
}

void makeProminent(QPushButton* button) {
    // Neither default nor auto-default, so Return in a dialog does not press it as the default
    // button.
    button->setDefault(false);
    button->setAutoDefault(false);
    // The surroundings say light or dark: the button's own palette is the sheet's.
    const QWidget* surroundings = button->parentWidget() ? button->parentWidget() : button;
    const QColor accent = Brand::accent(surroundings->palette());
    const QColor text = Brand::onAccent();
    const QString sheet =
        QStringLiteral("QPushButton { background: %1; color: rgba(%2, %3, %4, %5); border: none;"
                       " border-radius: 6px; padding: 4px 14px; font-weight: 600; }"
                       "QPushButton:pressed { background: %6; }"
                       "QPushButton:disabled { background: %7; }")
            .arg(accent.name())
            .arg(text.red())
            .arg(text.green())
            .arg(text.blue())
            .arg(text.alpha())
            .arg(accent.darker(115).name())
            .arg(Look::faded(accent, 0.45).name(QColor::HexArgb));
    // Setting the same sheet again would re-polish the button; comparing first keeps repeat calls
    // on each palette change cheap.
    if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
}

QColor orange() { return QColor(0xff, 0x9f, 0x0a); }
QColor green() { return QColor(0x30, 0xd1, 0x58); }
QColor red() { return QColor(0xff, 0x45, 0x3a); }

}  // namespace lumenta::MainWindowLook
