#pragma once

#include <QColor>

class QPainter;
class QPushButton;
class QWidget;

namespace lumenta {

// The few looks the main window adds to the kit: the bar material, the
// prominent (accent-filled) button and the sidebar's background.
namespace MainWindowLook {

inline constexpr int kSidebarMinimumWidth = 200;
inline constexpr int kSidebarIdealWidth = 230;
inline constexpr int kSidebarMaximumWidth = 300;
inline constexpr int kMinimumWidth = 860;
inline constexpr int kMinimumHeight = 600;

// The bar material with a divider along the bottom edge.
void paintBar(QPainter& painter, const QWidget& bar);
// The sidebar's slightly tinted background with a divider on the trailing edge.
void paintSidebar(QPainter& painter, const QWidget& sidebar);
// An accent-filled button with its label in the on-accent colour, in the accent
// of its parent's palette; call again on a palette change (unchanged is kept).
void makeProminent(QPushButton* button);
// The system orange and green of the messages.
QColor orange();
QColor green();
QColor red();

}  // namespace MainWindowLook
}  // namespace lumenta
