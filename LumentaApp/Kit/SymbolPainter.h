#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QPainter;

namespace lumenta {

// The system symbols the views name ("sun.max", "checkmark.circle.fill", …),
// drawn with painter paths. The platform's symbol set is not here, so every
// name a view uses has its own drawing; an unknown name draws nothing and is
// reported, so a misspelt symbol cannot hide.
class SymbolPainter {
public:
    // Every name that has a drawing, in alphabetical order.
    static const QStringList& names();
    static bool knows(const QString& name);
    // Draws `name` centred in the largest square in `rect`; `weight` scales the
    // line width (1 regular, about 1.25 medium, 1.5 semibold). False, drawing
    // nothing, for an unknown name.
    static bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour,
                      double weight = 1.0);
    // An icon of the symbol in one colour, for actions and menus.
    static QIcon icon(const QString& name, const QColor& colour, int size = 16);
    // Gives `button` that icon, unless it already shows the same symbol in the
    // same colour and size: a refresh or a palette change with the same ink
    // draws nothing.
    static void setIcon(QAbstractButton& button, const QString& name, const QColor& colour, int size = 16);
};

}  // namespace lumenta
