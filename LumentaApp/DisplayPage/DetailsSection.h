#pragma once

#include "DisplayCore/Model/Display.h"
#include "LumentaApp/Kit/FormSection.h"

#include <QString>

#include <utility>
#include <vector>

class QToolButton;

namespace lumenta {

// The collapsed "Technical details" group: read-only facts about the display
// and its mode.
class DetailsSection : public FormSection {
    Q_OBJECT
public:
    explicit DetailsSection(const Display& display, QWidget* parent = nullptr);
    void update(const Display& display);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

    // Label and value of each row, in order.
    static std::vector<std::pair<QString, QString>> rows(const Display& display);

private:
    void rebuild();
    Display display_;
    bool expanded_ = false;
    QToolButton* disclosure_ = nullptr;
};

}  // namespace lumenta
