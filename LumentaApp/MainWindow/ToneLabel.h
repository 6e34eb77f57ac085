#pragma once

#include "LumentaApp/Kit/Look.h"

#include <QLabel>

#include <optional>

namespace lumenta {

// A QLabel (selectable text, rich layout) whose colour is a tone of the
// foreground or a colour of its own, re-read whenever the palette changes.
class ToneLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ToneLabel(const QString& text = {}, QWidget* parent = nullptr);
    void setTone(Look::Tone tone);
    void setColour(const QColor& colour);

protected:
    void changeEvent(QEvent* event) override;

private:
    void apply();
    Look::Tone tone_ = Look::Tone::primary;
    std::optional<QColor> colour_;
    bool applying_ = false;
};

}  // namespace lumenta
