#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A label laid out at its size hint's width (as an aligned item is) shows its
// one line whole: the width is not cut below the text's advance.
TEST(ElidedLabel, AtItsSizeHintWidthAOneLineTextStaysOneLine) {
    const QString texts[] = {
        QStringLiteral("Smaller text than macOS allows; slightly softer."),
        QStringLiteral("Turns back on after 20 seconds."),
        QStringLiteral("Follows the display it mirrors."),
        QStringLiteral("Reverting in 17 s."),
    };
    for (const auto style : {Look::TextStyle::caption, Look::TextStyle::caption2, Look::TextStyle::callout}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            ElidedLabel label(text);
            label.setTextFont(Look::font(style));
            const int width = label.sizeHint().width();
            EXPECT_EQ(label.heightForWidth(width), QFontMetrics(label.font()).lineSpacing());
            EXPECT_EQ(ElidedLabel::lines(text, label.font(), width, 0).size(), 1);
        }
    }
}

}  // namespace
}  // namespace lumenta
