#pragma once

#include <QLabel>

#include <optional>

namespace lumenta {

// A wrapped line of secondary text a person can select and copy (a command's
// outcome, an error to quote). A colour of its own marks a failure. The tone
// follows the palette when it changes.
class SelectableNote : public QLabel {
    Q_OBJECT
public:
    explicit SelectableNote(QWidget* parent = nullptr);
    // Sets the text; an invalid colour gives the secondary tone.
    void setNote(const QString& text, const QColor& colour = {});
    QColor colour() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolour();
    std::optional<QColor> colour_;
    bool recolouring_ = false;
};

}  // namespace lumenta
