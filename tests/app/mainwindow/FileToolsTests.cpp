#include "LumentaApp/MainWindow/FileToolsReader.h"
#include "LumentaApp/MainWindow/FileToolsText.h"
#include "LumentaApp/MainWindow/PresetDateText.h"
#include "LumentaApp/MainWindow/UpdateStatusFooter.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"
#include "tests/app/kit/KitPalettes.h"
#include "tests/app/support/Contrast.h"
#include "tests/app/support/FakeUpdateService.h"
#include "tests/app/support/ManualMainQueue.h"
#include "tests/app/support/WidgetEventCounter.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumenta {
namespace {

std::string errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

void writeBytes(const std::filesystem::path& path, size_t count) {
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

TEST(FileToolsReader, SizeLimitsAndItemsThatAreNotRegularFiles) {
    test::TempFolder folder;
    writeBytes(folder.path() / "exact.bin", 32768);
    writeBytes(folder.path() / "over.bin", 32769);
    EXPECT_EQ(FileToolsReader::read(folder.path() / "exact.bin", FileToolsReader::kEDIDLimit).size(), 32768u);
    EXPECT_EQ(errorOf([&] { FileToolsReader::read(folder.path() / "over.bin", FileToolsReader::kEDIDLimit); }),
              "This inspector accepts files up to 32768 bytes.");
    EXPECT_EQ(errorOf([&] { FileToolsReader::read(folder.path(), FileToolsReader::kEDIDLimit); }), "Choose a regular file.");
    // A FIFO with no writer is refused at once instead of blocking the read.
    const auto fifo = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(errorOf([&] { FileToolsReader::read(fifo, FileToolsReader::kEDIDLimit); }), "Choose a regular file.");
    EXPECT_EQ(errorOf([&] { FileToolsReader::read(folder.path() / "missing.bin", 10); }), "No such file or directory.");
}

TEST(FileToolsReader, AFileThatGrowsAfterTheCheckIsRefused) {
    test::TempFolder folder;
    const auto path = folder.path() / "growing.bin";
    writeBytes(path, 100);
    EXPECT_EQ(errorOf([&] {
                  FileToolsReader::read(path, 120, [&] { std::ofstream(path, std::ios::app) << std::string(50, 'y'); });
              }),
              "File exceeds the import limit.");
}

TEST(FileToolsText, TimingAndHexAndTriplesIgnoreTheLocale) {
    const EDID::DetailedTiming timing{.pixelClockHz = 148'500'000, .width = 1920, .height = 1080,
                                      .horizontalBlanking = 280, .verticalBlanking = 45};
    EXPECT_EQ(FileToolsText::timing(timing), "1920 × 1080 · 60.000 Hz");
    auto interlaced = timing;
    interlaced.interlaced = true;
    EXPECT_EQ(FileToolsText::timing(interlaced), "1920 × 1080 · 60.000 Hz · interlaced (encoded field timing)");
    EXPECT_EQ(FileToolsText::productCode(0x0a2b), "0x0A2B");
    EXPECT_EQ(FileToolsText::triple({0.5, 1.0 / 3, 1e-7}), "0.5, 0.333333, 1e-07");
}

TEST(FileToolsText, SamplerChannelParsing) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"0.5", 0.5}, {" 0.5", std::nullopt}, {"0.5 ", std::nullopt}, {"0,5", std::nullopt}, {"", std::nullopt},
        {"1e-1", 0.1}, {"+0.5", 0.5},         {"+-1", std::nullopt},  {"-0.25", -0.25},
    };
    for (const auto& c : cases) EXPECT_EQ(FileToolsText::channel(c.text), c.expected) << c.text;
    // Infinity and NaN parse; the table then refuses them.
    EXPECT_TRUE(std::isinf(*FileToolsText::channel("inf")));
    EXPECT_TRUE(std::isnan(*FileToolsText::channel("nan")));
}

TEST(PresetDateText, MediumDateStyle) {
    using namespace std::chrono;
    const Date noon = Date(sys_days(year(2025) / January / 5) + hours(12));
    EXPECT_EQ(presetDateText(noon, "en_US"), "Jan 5, 2025");
}

struct Footer {
    explicit Footer(bool withService) {
        AppUpdater::Setup setup;
        setup.bundleVersion = QStringLiteral("1.4");
        setup.bundleFeedAddress = withService ? QStringLiteral("file:///feed.xml") : QString();
        setup.makeService = [this](const QString&) { return std::make_unique<test::FakeUpdateService>(service); };
        setup.environment = [](const char*) -> std::optional<QString> { return std::nullopt; };
        updater = std::make_unique<AppUpdater>(queue, std::move(setup));
    }
    test::ManualMainQueue queue;
    std::shared_ptr<test::FakeUpdateService::Record> service = std::make_shared<test::FakeUpdateService::Record>();
    std::unique_ptr<AppUpdater> updater;
};

TEST(UpdateStatusFooter, WithoutAServiceUpdatesAreOff) {
    Footer footer(false);
    footer.updater->start(true);
    UpdateStatusFooter card(*footer.updater, footer.queue);
    EXPECT_EQ(card.icon(), "info.circle");
    EXPECT_EQ(card.title(), "Lumenta 1.4");
    EXPECT_EQ(card.findChild<QLabel*>("updateSubtitle")->text(), "Updates are off in this build");
    EXPECT_TRUE(card.findChild<QWidget*>("checkForUpdates")->isHidden());
}

// The card's minute comes and shows nothing new: nothing on the card repaints.
TEST(UpdateStatusFooter, AMinuteThatChangesNothingRepaintsNothing) {
    Footer footer(false);
    footer.updater->start(true);
    UpdateStatusFooter card(*footer.updater, footer.queue);
    card.resize(240, 120);
    card.show();
    test::WidgetEventCounter counter(&card);
    counter.settle();
    counter.reset();
    footer.queue.advance(60);
    counter.settle();
    EXPECT_EQ(counter.paints(), 0) << counter.reached().join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(counter.layoutRequests(), 0);
}

TEST(UpdateStatusFooter, AgeMovesOnAtTheNextMinuteAndTheCheckAsksOnce) {
    Footer footer(true);
    footer.service->lastCheckDate =
        std::chrono::time_point_cast<std::chrono::microseconds>(footer.queue.now() - std::chrono::seconds(90));
    footer.updater->start(false);
    footer.queue.runUntilIdle();
    UpdateStatusFooter card(*footer.updater, footer.queue);
    card.show();
    auto* subtitle = card.findChild<QLabel*>("updateSubtitle");
    EXPECT_EQ(subtitle->text(), QString::fromUtf8("Up to date · 1 min ago"));
    footer.queue.advance(60);
    EXPECT_EQ(subtitle->text(), QString::fromUtf8("Up to date · 2 min ago"));

    auto* check = card.findChild<QAbstractButton*>("checkForUpdates");
    check->click();
    EXPECT_EQ(footer.service->backgroundChecks, 1);
    EXPECT_EQ(subtitle->text(), QString::fromUtf8("Checking…"));
    EXPECT_TRUE(check->isHidden());
}

// The age moves on only while a shown card shows it: a hidden card, or one
// that shows no age, keeps no timer, and a card shown again says the age at once.
TEST(UpdateStatusFooter, TheMinutesTickOnlyWhileTheAgeShows) {
    Footer withoutAge(false);
    withoutAge.updater->start(true);
    UpdateStatusFooter plain(*withoutAge.updater, withoutAge.queue);
    plain.show();
    EXPECT_EQ(withoutAge.queue.pending(), 0u);

    Footer footer(true);
    footer.service->lastCheckDate =
        std::chrono::time_point_cast<std::chrono::microseconds>(footer.queue.now() - std::chrono::seconds(90));
    footer.updater->start(false);
    footer.queue.runUntilIdle();
    const size_t updaterTasks = footer.queue.pending();
    UpdateStatusFooter card(*footer.updater, footer.queue);
    auto* subtitle = card.findChild<QLabel*>("updateSubtitle");
    EXPECT_EQ(footer.queue.pending(), updaterTasks) << "hidden";
    card.show();
    EXPECT_EQ(footer.queue.pending(), updaterTasks + 1) << "shown";
    card.hide();
    EXPECT_EQ(footer.queue.pending(), updaterTasks) << "hidden again";
    footer.queue.advance(180);
    EXPECT_EQ(subtitle->text(), QString::fromUtf8("Up to date · 1 min ago"));
    card.show();
    EXPECT_EQ(subtitle->text(), QString::fromUtf8("Up to date · 4 min ago"));
    footer.queue.advance(60);
    EXPECT_EQ(subtitle->text(), QString::fromUtf8("Up to date · 5 min ago"));
    EXPECT_EQ(footer.queue.pending(), updaterTasks + 1);
}

// A theme switch reaches what the card shows: the status and check symbols
// are drawn in the new secondary tone or accent, the restart button in the new accent.
TEST(UpdateStatusFooter, AThemeSwitchRedrawsTheSymbolsAndTheRestartButton) {
    Footer idle(true);
    idle.updater->start(false);
    idle.queue.runUntilIdle();
    UpdateStatusFooter checking(*idle.updater, idle.queue);
    Footer ready(true);
    ready.updater->start(false);
    ready.queue.runUntilIdle();
    UpdateStatusFooter restarting(*ready.updater, ready.queue);
    ready.service->reports.willInstallOnQuit(QStringLiteral("1.5"), [] {});
    ready.queue.runUntilIdle();
    for (UpdateStatusFooter* card : {&checking, &restarting}) {
        card->resize(240, 140);
        card->show();
    }
    auto* check = checking.findChild<QAbstractButton*>("checkForUpdates");
    auto* restart = restarting.findChild<QAbstractButton*>("restartToUpdate");
    ASSERT_FALSE(check->isHidden());
    ASSERT_FALSE(restart->isHidden());

    const auto expectDrawnIn = [&](const char* theme) {
        const QColor tone = Look::tone(checking.palette(), Look::Tone::secondary);
        EXPECT_GT(test::Contrast::countNear(check->icon().pixmap(14).toImage(), tone, 40), 4) << theme;
        QApplication::processEvents();
        const QImage idleSymbol = checking.findChild<QWidget*>("updateIcon")->grab().toImage();
        const QColor drawnTone = Look::blended(tone, test::Contrast::dominant(idleSymbol));
        EXPECT_GT(test::Contrast::countNear(idleSymbol, drawnTone, 40), 4) << theme << ": idle symbol";
        const QImage readySymbol = restarting.findChild<QWidget*>("updateIcon")->grab().toImage();
        EXPECT_GT(test::Contrast::countNear(readySymbol, Brand::accent(restarting.palette())), 4)
            << theme << ": ready symbol";
        EXPECT_TRUE(test::Contrast::near(test::Contrast::dominant(restart->grab().toImage()),
                                         Brand::accent(restarting.palette())))
            << theme;
    };
    expectDrawnIn("light");
    const QPalette original = QApplication::palette();
    QApplication::setPalette(test::themeSwitchDarkPalette());
    QApplication::processEvents();
    ASSERT_TRUE(Brand::isDark(checking.palette()));
    expectDrawnIn("dark");
    QApplication::setPalette(original);
    QApplication::processEvents();
    expectDrawnIn("light again");
}

// Each state of an update the card shows: its symbol, words, help and buttons.
TEST(UpdateStatusFooter, DownloadingReadyAndFailedStates) {
    struct Case {
        const char* name;
        std::function<void(UpdateService::Reports&, int& installs)> report;
        const char* icon;
        const char* title;
        const char* subtitle;
        const char* help;
        bool checkShown;
        bool spinnerShown;
        bool restartShown;
    };
    const QString standardHelp =
        QStringLiteral("Lumenta checks for updates every 6 hours and installs them when you quit.");
    const Case cases[] = {
        {"downloading", [](UpdateService::Reports& r, int&) { r.foundUpdate(QStringLiteral("1.5")); },
         "arrow.down.circle", "Downloading 1.5…", "You’re on 1.4", nullptr, false, true, false},
        {"ready",
         [](UpdateService::Reports& r, int& installs) {
             r.willInstallOnQuit(QStringLiteral("1.5"), [&installs] { ++installs; });
         },
         "arrow.down.circle.fill", "Update 1.5 ready", "Or installs when you quit", nullptr, false, false, true},
        {"failed",
         [](UpdateService::Reports& r, int&) {
             r.aborted({QStringLiteral("file"), 2, QStringLiteral("The update could not be read.")});
         },
         "exclamationmark.triangle", "Lumenta 1.4", "Couldn’t check", "The update could not be read.", true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Footer footer(true);
        footer.updater->start(false);
        footer.queue.runUntilIdle();
        UpdateStatusFooter card(*footer.updater, footer.queue);
        int installs = 0;
        c.report(footer.service->reports, installs);
        footer.queue.runUntilIdle();

        EXPECT_EQ(card.icon(), c.icon);
        EXPECT_EQ(card.findChild<QLabel*>("updateTitle")->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(card.findChild<QLabel*>("updateSubtitle")->text(), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(card.findChild<QWidget*>("updateTexts")->toolTip(), c.help ? QString::fromUtf8(c.help) : standardHelp);
        EXPECT_EQ(!card.findChild<QWidget*>("checkForUpdates")->isHidden(), c.checkShown);
        EXPECT_EQ(!card.findChild<QWidget*>("updateProgress")->isHidden(), c.spinnerShown);
        auto* restart = card.findChild<QAbstractButton*>("restartToUpdate");
        EXPECT_EQ(!restart->isHidden(), c.restartShown);
        if (!c.restartShown) continue;
        EXPECT_EQ(restart->text(), "Restart to Update");
        EXPECT_EQ(restart->toolTip(),
                  "Quit, install 1.5, and reopen. Display changes you kept are undone, as on any quit.");
        EXPECT_EQ(restart->accessibleName(), "Restart to update to 1.5");
        restart->click();
        EXPECT_EQ(installs, 1);
    }
}

}  // namespace
}  // namespace lumenta
