#pragma once

#include <QLabel>

namespace lumenta {

// Selectable text that wraps at word boundaries and, where one word alone is
// wider than the room (a long name without spaces), also inside that word
// between its user-perceived characters, so it never widens its row and shows
// every character whole; only the start of an endless text shows (ShownText).
// content() stays the text as given.
class WrappingText final : public QLabel {
    Q_OBJECT
public:
    explicit WrappingText(const QString& text = {}, QWidget* parent = nullptr);
    void setContent(const QString& text);
    QString content() const { return content_; }

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text with break chances inside every word wider than `width`.
    QString breakable(int width) const;
    void fit();

    QString content_;
    // What is laid out: the start of content_.
    QString shown_;
};

}  // namespace lumenta
