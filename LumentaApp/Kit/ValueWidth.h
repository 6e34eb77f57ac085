#pragma once

class QFont;
class QString;
class QWidget;

namespace lumenta {

// The frame of a value text beside a control (a slider's percentage): wide
// enough for the control's widest value in the font in use, never narrower
// than metrics::kSliderValueWidth. A fixed width keeps the control still
// while its value changes; following the font keeps the value whole at a
// desktop's larger font.
namespace ValueWidth {

// The widest text of the values "100%" to "0%".
QString widestPercent();

// The width that shows `widest` whole in `font`, each of its digits counted
// as the font's widest one (so every value of as many digits fits too).
int forText(const QFont& font, const QString& widest);

// Keeps `label` at forText(its font, `widest`) now and after every change of
// its font (its own, its parent's or the application's).
void hold(QWidget* label, const QString& widest);

}  // namespace ValueWidth

}  // namespace lumenta
