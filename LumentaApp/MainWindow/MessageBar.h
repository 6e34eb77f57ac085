#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace lumenta {

class BannerReveal;
class SymbolView;
class WrappingText;

// One message over the detail column: a symbol in its tint, the selectable text
// and a button that dismisses it.
class MessageBar final : public QWidget {
    Q_OBJECT
public:
    explicit MessageBar(QWidget* parent = nullptr);
    void show(const QString& text, const QString& icon, const QColor& tint, std::function<void()> dismiss);
    QString text() const;
    QString icon() const;
    // Moves the bar in or out (see BannerReveal).
    void setShown(bool shown);
    bool isShown() const;
    BannerReveal* reveal() const { return reveal_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The dismiss button's symbol, drawn with the first message (a bar that
    // never shows draws none) and again after a change of palette.
    void drawDismissSymbol();

    BannerReveal* reveal_;
    QColor tint_;
    SymbolView* icon_;
    WrappingText* text_;
    QToolButton* dismissButton_;
    std::function<void()> dismiss_;
};

}  // namespace lumenta
