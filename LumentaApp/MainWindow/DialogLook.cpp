#include "LumentaApp/MainWindow/DialogLook.h"

#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

namespace lumenta {
namespace {

// Room the title bar takes besides the title: its buttons and margins.
constexpr int kTitleBarChrome = 140;
constexpr int kWidestTitle = 640;
// A field holds a usual name (about 30 characters) whole, and widens for a
// longer one up to about 80.
constexpr int kFieldCharacters = 30;
constexpr int kWidestFieldCharacters = 80;
constexpr int kSymbolSize = 40;

}  // namespace

namespace DialogLook {

void fitTitle(QDialog* dialog, const QString& title) {
    QFont font = dialog->font();
    font.setBold(true);
    const int wanted = std::min(QFontMetrics(font).horizontalAdvance(title) + kTitleBarChrome, kWidestTitle);
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // A message box fixes its own size from its layout when shown: a
        // spacer across its grid widens it.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            const int margins = grid->contentsMargins().left() + grid->contentsMargins().right();
            grid->addItem(new QSpacerItem(std::max(wanted - margins, 0), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        return;
    }
    dialog->setMinimumWidth(wanted);
}

void plainButtons(QDialog* dialog) {
    for (auto* box : dialog->findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) button->setIcon(QIcon());
    }
}

void fitField(QLineEdit* field, const QString& text) {
    const QFontMetrics metrics(field->font());
    const int characters = metrics.averageCharWidth();
    // The frame and the text margins of the field around the text.
    const int chrome = 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) + 12;
    const int shortest = kFieldCharacters * characters;
    const int widest = kWidestFieldCharacters * characters;
    field->setMinimumWidth(std::clamp(metrics.horizontalAdvance(text) + characters, shortest, widest) + chrome);
}

void warningSymbol(QMessageBox* box) {
    const qreal ratio = box->devicePixelRatioF();
    QPixmap symbol(QSize(kSymbolSize, kSymbolSize) * ratio);
    symbol.setDevicePixelRatio(ratio);
    symbol.fill(Qt::transparent);
    QPainter painter(&symbol);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolPainter::paint(painter, QRectF(0, 0, kSymbolSize, kSymbolSize), QStringLiteral("exclamationmark.triangle.fill"),
                         MainWindowLook::orange());
    painter.end();
    box->setIconPixmap(symbol);
}

}  // namespace DialogLook
}  // namespace lumenta
