// The value text beside every slider of the main window (dimming, backlight,
// the monitor's controls, a group's dimming) shows its widest value, "100%",
// whole in the font in use, and follows the font when it changes.
#include "DisplayMac/MonitorControls/AppleBrightnessController.h"
#include "LumentaApp/DisplayPage/BrightnessSection.h"
#include "LumentaApp/DisplayPage/HardwareSection.h"
#include "LumentaApp/DisplayPage/PercentSlider.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/ValueWidth.h"
#include "LumentaApp/MainWindow/GroupSection.h"
#include "LumentaApp/State/AppStore.h"
#include "tests/app/support/ScriptedHardwareController.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace lumenta {
namespace {

using test::StoreHarness;

const QString kWidest = QStringLiteral("100%");

// A native backlight at full brightness.
std::unique_ptr<AppleBrightnessController> fullBacklight() {
    return std::make_unique<AppleBrightnessController>(
        [](uint32_t, float* out) -> int32_t {
            *out = 1.0f;
            return 0;
        },
        [](uint32_t, float) -> int32_t { return 0; });
}

QFont dejaVu(int points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    return font;
}

// Every slider row with a value text, each over its own store at 100 %.
struct Row {
    const char* name;
    // The section holding the row, and the value text in it.
    std::function<std::unique_ptr<QWidget>(AppStore&)> make;
    std::function<QWidget*(QWidget*)> label;
};

QWidget* percentOf(QWidget* section, const char* slider) {
    auto* owner = section->findChild<PercentSlider*>(QString::fromLatin1(slider));
    return owner ? owner->findChild<QWidget*>(QStringLiteral("percent")) : nullptr;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> all{
        {"the built-in's backlight",
         [](AppStore& store) -> std::unique_ptr<QWidget> {
             return std::make_unique<BrightnessSection>(store, test::find(store.displays(), "built-in"), nullptr,
                                                        fullBacklight());
         },
         [](QWidget* section) { return percentOf(section, "backlightSlider"); }},
        {"the built-in's dimming",
         [](AppStore& store) -> std::unique_ptr<QWidget> {
             return std::make_unique<BrightnessSection>(store, test::find(store.displays(), "built-in"), nullptr,
                                                        fullBacklight());
         },
         [](QWidget* section) { return percentOf(section, "dimmingSlider"); }},
        {"an external display's software dimming",
         [](AppStore& store) -> std::unique_ptr<QWidget> {
             return std::make_unique<BrightnessSection>(store, test::find(store.displays(), "ext"));
         },
         [](QWidget* section) { return percentOf(section, "dimmingSlider"); }},
        {"the monitor's backlight",
         [](AppStore& store) -> std::unique_ptr<QWidget> {
             return std::make_unique<HardwareSection>(store, test::find(store.displays(), "ext"), nullptr,
                                                      fullBacklight());
         },
         [](QWidget* section) { return percentOf(section, "hardwareBacklight"); }},
        {"a monitor control",
         [](AppStore& store) -> std::unique_ptr<QWidget> {
             return std::make_unique<HardwareSection>(store, test::find(store.displays(), "ext"));
         },
         [](QWidget* section) { return percentOf(section, "hardware:luminance"); }},
        {"a group's dimming",
         [](AppStore& store) -> std::unique_ptr<QWidget> {
             return std::make_unique<GroupSection>(
                 store, DisplayGroup{.id = Uuid::random(), .name = "Desk", .displayIDs = {"built-in", "ext"}});
         },
         [](QWidget* section) { return section->findChild<QWidget*>(QStringLiteral("percent")); }},
    };
    return all;
}

QString textOf(QWidget* label) {
    if (auto* elided = qobject_cast<ElidedLabel*>(label)) return elided->text();
    if (auto* plain = qobject_cast<QLabel*>(label)) return plain->text();
    return {};
}

// The value is shown whole: the frame is as wide as its text, and a label
// that elides keeps it on its one line without "…".
void expectWhole(QWidget* label, const QString& text) {
    EXPECT_EQ(textOf(label).toStdString(), text.toStdString());
    const int advance = static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text)));
    EXPECT_GE(label->width(), advance) << "font " << label->font().toString().toStdString();
    EXPECT_GE(label->width(), metrics::kSliderValueWidth);
    if (qobject_cast<ElidedLabel*>(label)) {
        EXPECT_EQ(ElidedLabel::lines(text, label->font(), label->width(), 1).join(QLatin1Char('|')).toStdString(),
                  text.toStdString());
    }
}

// Puts the application font back as it was.
class SliderValueText : public ::testing::Test {
protected:
    ~SliderValueText() override { QApplication::setFont(saved_); }

    // The section of `row` over a store at full brightness with a monitor
    // that answers for its backlight, shown and laid out.
    std::unique_ptr<QWidget> open(const Row& row) {
        harness_ = std::make_unique<StoreHarness>();
        harness_->hardware = std::make_shared<test::ScriptedHardwareController>();
        AppStore& store = harness_->start();
        store.setHardwareValues({{"ext", {{HardwareControl::luminance, {.current = 100, .maximum = 100}}}}});
        std::unique_ptr<QWidget> section = row.make(store);
        section->resize(720, section->sizeHint().height());
        section->show();
        settle();
        return section;
    }
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

private:
    QFont saved_ = QApplication::font();
    std::unique_ptr<StoreHarness> harness_;
};

TEST_F(SliderValueText, ShowsOneHundredPercentWholeInADesktopsFont) {
    for (const int points : {11, 14}) {
        QApplication::setFont(dejaVu(points));
        for (const Row& row : rows()) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(points) + " pt");
            std::unique_ptr<QWidget> section = open(row);
            QWidget* label = row.label(section.get());
            ASSERT_NE(label, nullptr);
            expectWhole(label, kWidest);
        }
    }
}

TEST_F(SliderValueText, KeepsTheFortyPointFrameWhereTheFontIsSmallAndFollowsAFontChange) {
    QApplication::setFont(dejaVu(9));
    ASSERT_LT(QFontMetricsF(dejaVu(9)).horizontalAdvance(kWidest), metrics::kSliderValueWidth);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QWidget> section = open(row);
        QWidget* label = row.label(section.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->width(), metrics::kSliderValueWidth);
        // The desktop's font grows while the window is open, then shrinks back.
        QApplication::setFont(dejaVu(14));
        settle();
        expectWhole(label, kWidest);
        QApplication::setFont(dejaVu(9));
        settle();
        EXPECT_EQ(label->width(), metrics::kSliderValueWidth);
    }
}

TEST(ValueWidth, HoldsTheWidestValueWithEveryDigitAtItsWidest) {
    const QFont font = dejaVu(14);
    const QFontMetricsF metrics(font);
    qreal digit = 0;
    for (const QChar d : QStringLiteral("0123456789")) digit = std::max(digit, metrics.horizontalAdvance(d));
    const int width = ValueWidth::forText(font, ValueWidth::widestPercent());
    EXPECT_GE(width, std::ceil(3 * digit + metrics.horizontalAdvance(QLatin1Char('%'))));
    // Any value of as many digits fits.
    for (const QString& value : {QStringLiteral("100%"), QStringLiteral("88%"), QStringLiteral("0%")})
        EXPECT_GE(width, std::ceil(metrics.horizontalAdvance(value))) << value.toStdString();
    EXPECT_EQ(ValueWidth::forText(dejaVu(6), ValueWidth::widestPercent()), metrics::kSliderValueWidth);
}

}  // namespace
}  // namespace lumenta
