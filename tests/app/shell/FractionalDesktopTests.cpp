// The main window under a real window manager at a fractional scale. Run by
// the ctest entry app_fractional_desktop: Xvfb at 1366 × 768 with openbox,
// the xcb platform at scale 1.5; skipped anywhere else. The frame and the
// work area are read in pixels from the X server itself (xwininfo, xprop).
#include "LumentaApp/Shell/MainScene.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/StoreHarness.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace lumenta {
namespace {

using test::StoreHarness;

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10'000)) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int field(const QString& text, const QString& name) {
    const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString windowId(const QString& text, const QString& name) {
    const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral(":\\s*(0x[0-9a-f]+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The pixels of the window manager's frame around the window `id`: its
// ancestor just below the root window.
std::optional<QRect> framePixels(WId id) {
    QString window = QStringLiteral("0x%1").arg(id, 0, 16);
    for (int depth = 0; depth < 8; ++depth) {
        const QString tree = run(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"), window});
        const QString parent = windowId(tree, QStringLiteral("Parent window id"));
        if (parent.isEmpty()) return std::nullopt;
        if (parent == windowId(tree, QStringLiteral("Root window id"))) {
            const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
            return QRect(field(info, QStringLiteral("Absolute upper-left X")),
                         field(info, QStringLiteral("Absolute upper-left Y")), field(info, QStringLiteral("Width")),
                         field(info, QStringLiteral("Height")));
        }
        window = parent;
    }
    return std::nullopt;
}

// The first work area the window manager publishes, in pixels.
std::optional<QRect> workArea() {
    const QString text = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(text);
    if (!match.hasMatch()) return std::nullopt;
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

TEST(FractionalDesktop, TheMainWindowsFrameEndsInsideTheWorkArea) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !screen || screen->devicePixelRatio() != 1.5)
        GTEST_SKIP() << "needs the desktop of app_fractional_desktop";
    const std::optional<QRect> area = workArea();
    ASSERT_TRUE(area.has_value()) << "no window manager";
    test::MainWindowRig rig({StoreHarness::builtInDisplay(), StoreHarness::external("ext")});
    MainScene window([&rig] { return rig.view.release(); });
    window.show();
    // Until the window manager has framed the window and its place no longer
    // changes from one look to the next.
    std::optional<QRect> frame;
    std::optional<QRect> before;
    for (int look = 0; look < 100; ++look) {
        QTest::qWait(100);
        frame = framePixels(window.winId());
        if (frame && frame == before && window.frameGeometry() != window.geometry()) break;
        before = frame;
    }
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(area->contains(*frame)) << "frame " << frame->x() << "," << frame->y() << " " << frame->width() << "×"
                                        << frame->height() << " in " << area->width() << "×" << area->height();
    // It takes the room the screen has, less what rounding costs.
    EXPECT_GE(frame->width(), area->width() - 4);
    EXPECT_GE(frame->height(), area->height() - 4);
}

}  // namespace
}  // namespace lumenta
