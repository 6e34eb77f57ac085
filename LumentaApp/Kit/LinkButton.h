#pragma once

#include <QAbstractButton>

namespace lumenta {

// A text button that reads like a link: accent-coloured, underlined under the
// pointer or with keyboard focus.
class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumenta
