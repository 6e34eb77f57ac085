#pragma once

#include "LumentaApp/Kit/ElidedLabel.h"

namespace lumenta {

// Secondary text in the caption font.
class Caption : public ElidedLabel {
    Q_OBJECT
public:
    explicit Caption(const QString& text = {}, QWidget* parent = nullptr);
};

}  // namespace lumenta
