#pragma once

#include "LumentaApp/Kit/ElidedLabel.h"

namespace lumenta {

// A secondary note under a control: caption font, leading-aligned lines, as wide
// as its container, padded 10 on each side.
class Footnote : public ElidedLabel {
    Q_OBJECT
public:
    explicit Footnote(const QString& text = {}, QWidget* parent = nullptr);
};

}  // namespace lumenta
