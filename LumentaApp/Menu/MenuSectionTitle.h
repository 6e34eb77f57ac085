#pragma once

#include "LumentaApp/Kit/Caption.h"

namespace lumenta {

// A small heading of the menu panel: caption font, semibold, secondary tone.
class MenuSectionTitle : public Caption {
    Q_OBJECT
public:
    explicit MenuSectionTitle(const QString& text, QWidget* parent = nullptr);
};

}  // namespace lumenta
