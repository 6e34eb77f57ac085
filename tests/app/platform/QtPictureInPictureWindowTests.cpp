/*
 * Tests the Qt picture-in-picture window as driven by PictureInPictureController over a simulated
 * screen capture. PictureRig wires the capture, the controller and a factory that keeps weak
 * references to every window it makes. Every completion and frame is posted to a ManualMainQueue,
 * so nothing happens until a test calls runUntilIdle. Other tests call the window's static sizing
 * helpers directly, and hand frames straight to a window, including from another thread.
 */
#include "DisplayMac/PictureInPicture/PictureInPictureController.h"
#include "LumentaApp/QtPlatform/QtPictureInPictureWindow.h"
#include "LumentaApp/QtPlatform/QtPictureInPictureWindowFactory.h"
#include "Platform/Simulated/SimulatedScreenCapture.h"
#include "tests/app/support/KeepingPictureWindows.h"
#include "tests/app/support/ManualMainQueue.h"
#include "tests/app/support/SimulatedMacRig.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace lumenta {
namespace {

using test::ManualMainQueue;
using test::SimulatedMacRig;

// The same process ID goes to both the capture and the controller.
constexpr int32_t kThisProcess = 4242;
// Displays of the capture fixture.
constexpr uint32_t kQHD = 1;   // 2560 × 1440
constexpr uint32_t kXGA = 2;   // 1024 × 768
constexpr uint32_t kPortrait = 5;  // 1080 × 1920

using KeepingFactory = test::KeepingPictureWindows;

// The controller over the simulated screen capture, with real Qt windows and
// every completion and frame on the hand-driven main queue.
struct PictureRig {
    // Members are initialised in declaration order, so queue and context exist before poster()
    // captures this for the capture and the controller. The machine is loaded from the
    // capture-display-sizes fixture.
    PictureRig()
        : machine(SimulatedMacRig::testData("capture-display-sizes.json")),
          capture(SimulatedScreenCapture::make(machine.mac, {.queue = poster(), .processID = kThisProcess})),
          windows(std::make_shared<KeepingFactory>()),
          controller(capture, windows, poster(), kThisProcess) {
        controller.onClose = [this] { ++closes; };
        controller.onError = [this](const std::string& text) { errors.push_back(text); };
    }

    CaptureQueue poster() {
        // Tasks are posted with the rig's context object and run only when the test drains the
        // queue.
        return [this](std::function<void()> task) { queue.post(&context, std::move(task)); };
    }
    bool start(uint32_t display, const std::string& name) {
        bool succeeded = false;
        // The callback writes succeeded by reference, and runUntilIdle runs it before start
        // returns. A null error means success. If the callback never runs, start reports false.
        controller.start(display, name, [&](std::exception_ptr error) { succeeded = !error; });
        queue.runUntilIdle();
        return succeeded;
    }
    // made holds weak pointers, so lock gives null once the window has been released. at() throws
    // for an index that was never made.
    std::shared_ptr<QtPictureInPictureWindow> window(size_t index) { return windows->made.at(index).lock(); }

    ManualMainQueue queue;
    QObject context;
    SimulatedMacRig machine;
    std::shared_ptr<SimulatedScreenCapture> capture;
    std::shared_ptr<KeepingFactory> windows;
    PictureInPictureController controller;
    int closes = 0;
    std::vector<std::string> errors;
};

// The widget is grabbed afresh, so the pixel reflects what is currently painted.
QRgb centrePixel(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

TEST(QtPictureInPictureWindow, ShowsTheCapturedFramesInAFloatingWindowOfTheDisplaysShape) {
    PictureRig rig;
    ASSERT_TRUE(rig.start(kQHD, "QHD Monitor"));
    auto window = rig.window(0);
    ASSERT_TRUE(window);
    QWidget& widget = *window->widget();
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(widget.windowTitle(), QString::fromUtf8("QHD Monitor — Picture in Picture"));
    EXPECT_TRUE(widget.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(widget.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(widget.size(), QSize(640, 360));  // 640 × 400 fitted to 16 : 9
    // Black until the first frame.
    EXPECT_EQ(centrePixel(widget), qRgb(0, 0, 0));

    // One frame is produced and delivered by draining the queue. The centre then takes the colour
    // of frame 1 of this display, compared on red and green.
    rig.capture->produceFrames();
    rig.queue.runUntilIdle();
    EXPECT_EQ(window->framesReceived(), 1);
    EXPECT_EQ(window->rendererStatus(), VideoRendererStatus::rendering);
    const uint32_t colour = SimulatedScreenCapture::frameColour(kQHD, 1);
    EXPECT_EQ(qRed(centrePixel(widget)), qRed(colour));
    EXPECT_EQ(qGreen(centrePixel(widget)), qGreen(colour));

    // Frames that are not complete never reach it.
    rig.capture->produceFrames(FrameStatus::idle);
    // Frames with idle status must not be counted.
    rig.queue.runUntilIdle();
    EXPECT_EQ(window->framesReceived(), 1);
}

TEST(QtPictureInPictureWindow, APortraitDisplaysWindowFitsTheScreenItOpensOn) {
    PictureRig rig;
    ASSERT_TRUE(rig.start(kPortrait, "Portrait Monitor"));
    auto window = rig.window(0);
    ASSERT_TRUE(window);
    QWidget& widget = *window->widget();
    // The window must fit inside the primary screen's available area while keeping the display's 9
    // : 16 shape within 2 pixels.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(widget.geometry())) << widget.geometry().height() << " in " << area.height();
    // Still the display's shape: 9 : 16 within a pixel.
    EXPECT_NEAR(widget.width() * 16.0 / 9.0, widget.height(), 2.0);
}

TEST(QtPictureInPictureWindow, FittingIntoAScreenKeepsTheShapeAndRoomForTheFrame) {
    struct Case {
        QSize size;
        QSize area;
        QSize fitted;
    };
    // For 640 × 1137 on a 1920 × 1080 screen, the height is cut to 1032 and the width follows the
    // ratio, 1032 × 640 / 1137 ≈ 580. For 3000 × 500 into a width of 1016, the width becomes 1000
    // and the height 1000 × 500 / 3000 ≈ 166.67, taken down to 166. A 10 × 10 area is left
    // unchanged, and a zero size stays zero.
    const Case cases[] = {
        {{640, 360}, {1920, 1080}, {640, 360}},    // fits: unchanged
        {{640, 1137}, {1920, 1080}, {580, 1032}},  // a portrait picture on a landscape screen
        {{3000, 500}, {1016, 2000}, {1000, 166}},  // too wide
        {{640, 400}, {10, 10}, {640, 400}},        // no room for any frame: as asked
        {{0, 0}, {1920, 1080}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtPictureInPictureWindow::fittedInto(c.size, c.area), c.fitted) << c.size.width() << "x"
                                                                                 << c.size.height();
    }
}

TEST(QtPictureInPictureWindow, ASimulatedPictureSaysSoAtItsFoot) {
    PictureRig rig;
    ASSERT_TRUE(rig.start(kQHD, "QHD Monitor"));
    auto window = rig.window(0);
    ASSERT_TRUE(window);
    rig.capture->produceFrames();
    rig.queue.runUntilIdle();
    const QImage image = window->widget()->grab().toImage();
    const uint32_t colour = SimulatedScreenCapture::frameColour(kQHD, 1);
    // The plate darkens the foot's left corner; the rest of the picture keeps its colour.
    const QRgb foot = image.pixel(12, image.height() - 12);
    EXPECT_LT(qRed(foot) + qGreen(foot) + qBlue(foot), qRed(colour) + qGreen(colour) + qBlue(colour));
    bool light = false;
    // The loop searches the left half of the band between 40 and 8 rows from the bottom for any
    // pixel with grey above 200, taken as the caption text.
    for (int x = 8; x < image.width() / 2 && !light; ++x) {
        for (int y = image.height() - 40; y < image.height() - 8 && !light; ++y) {
            light = qGray(image.pixel(x, y)) > 200;
        }
    }
    EXPECT_TRUE(light) << "the caption's text is drawn";
    EXPECT_EQ(qRed(centrePixel(*window->widget())), qRed(colour));
}

TEST(QtPictureInPictureWindow, ClosingItStopsThePreview) {
    PictureRig rig;
    ASSERT_TRUE(rig.start(kXGA, "XGA Panel"));
    const int closesBefore = rig.closes;
    auto window = rig.window(0);
    ASSERT_TRUE(window);
    // The 1024 × 768 display gives 4 : 3, so a 640 width yields 480.
    EXPECT_EQ(window->widget()->size(), QSize(640, 480));  // 4 : 3

    // The user clicks the close button.
    window->widget()->close();
    // The close takes effect on the controller only once the queue is drained.
    rig.queue.runUntilIdle();
    EXPECT_FALSE(rig.controller.hasWindow());
    EXPECT_FALSE(rig.controller.hasStream());
    EXPECT_TRUE(rig.capture->runningStreams().empty());
    EXPECT_EQ(rig.closes, closesBefore + 1);
    EXPECT_TRUE(rig.errors.empty());
    // The controller let the window go.
    window.reset();
    EXPECT_TRUE(rig.windows->made.at(0).expired());
}

TEST(QtPictureInPictureWindow, FramesHandedInFromAnotherThreadAreDrawn) {
    QtPictureInPictureWindow window(PictureInPictureWindowOptions{
        .contentRect = {.x = 0, .y = 0, .width = 200, .height = 100}, .styleMask = WindowStyle::titled});
    // This is a 2 × 1 frame of opaque green pixels, so the centre of the widget must read pure
    // green.
    auto image = std::make_shared<FrameImage>(FrameImage{.width = 2, .height = 1, .pixels = {0xFF00FF00, 0xFF00FF00}});
    // The thread is joined before the checks, so the handed-in frame has been received by then.
    std::thread([&] { window.enqueue(SampleBuffer{.image = image}); }).join();
    EXPECT_EQ(window.framesReceived(), 1);
    EXPECT_EQ(centrePixel(*window.widget()), qRgb(0, 255, 0));

    // A frame whose pixels do not match its size is not drawn.
    auto broken = std::make_shared<FrameImage>(FrameImage{.width = 4, .height = 4, .pixels = {0xFFFF0000}});
    window.enqueue(SampleBuffer{.image = broken});
    EXPECT_EQ(centrePixel(*window.widget()), qRgb(0, 0, 0));
}

TEST(QtPictureInPictureWindow, ResizingKeepsTheAspectRatio) {
    struct Case {
        QSize requested;
        int64_t aspectWidth;
        int64_t aspectHeight;
        QSize fitted;
    };
    // 640 wide at 2560 : 1440 gives 640 × 1440 / 2560 = 360, and 800 wide at 1080 : 1920 gives
    // about 1422.2, taken as 1422. A 0 : 0 ratio returns the request unchanged. A ratio of 1 :
    // 1,000,000 caps the height at 32767, and 1,000,000 : 1 leaves a height of 1.
    const Case cases[] = {
        {{640, 400}, 2560, 1440, {640, 360}},
        {{800, 100}, 1080, 1920, {800, 1422}},
        {{640, 400}, 0, 0, {640, 400}},      // no ratio: as asked
        {{10, 400}, 1, 1'000'000, {10, 32767}},  // absurd ratios stay within window bounds
        {{640, 400}, 1'000'000, 1, {640, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtPictureInPictureWindow::fittedSize(c.requested, c.aspectWidth, c.aspectHeight), c.fitted)
            << c.aspectWidth << ":" << c.aspectHeight;
    }

    QtPictureInPictureWindow window(PictureInPictureWindowOptions{
        .contentRect = {.x = 0, .y = 0, .width = 640, .height = 400},
        .styleMask = WindowStyle::titled | WindowStyle::resizable,
        .aspectWidth = 4,
        .aspectHeight = 3});
    // Once shown, an 800 × 800 resize is brought back to 4 : 3 from the width, 800 × 600, after
    // events are processed.
    window.makeKeyAndOrderFront();
    window.widget()->resize(800, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.widget()->size(), QSize(800, 600));
}

}  // namespace
}  // namespace lumenta
