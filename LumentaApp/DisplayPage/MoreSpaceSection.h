#pragma once

#include "DisplayCore/Model/Display.h"
#include "LumentaApp/Kit/FormSection.h"

namespace lumenta {

class AppStore;

// "More Space": the scaled sizes beyond what the system offers, captioned with
// the text size they give, after a tile that returns to the native size.
class MoreSpaceSection : public FormSection {
    Q_OBJECT
public:
    MoreSpaceSection(AppStore& store, const Display& display, QWidget* parent = nullptr);
    void update(const Display& display);

private:
    AppStore& store_;
    Display display_;
    QWidget* grid_;
};

}  // namespace lumenta
