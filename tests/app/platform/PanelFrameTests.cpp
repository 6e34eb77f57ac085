#include "LumentaApp/QtPlatform/PanelAnchor.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A panel taller than the room on a short screen stays inside it, off the
// item it opened from, and is as tall as the room on the side with more of it.
TEST(PanelFrame, APanelTallerThanTheScreenBesideItsItemIsCutToTheRoom) {
    const QSize detail(300, 624);
    struct Case {
        const char* name;
        QRect item;
        QRect area;
        QRect frame;
    } cases[] = {
        {"1920 × 1080 at 2, a tray at the top: the pointer", {654, 8, 0, 0}, {0, 0, 960, 540}, {654, 12, 300, 528}},
        {"1366 × 768 at 1.5 under a panel of 16", {500, 5, 0, 0}, {0, 16, 910, 496}, {500, 16, 300, 496}},
        {"the simulated item at the top right", {900, 0, 40, 24}, {0, 0, 960, 540}, {654, 28, 300, 512}},
        {"a tray at the bottom: above it", {654, 530, 0, 0}, {0, 0, 960, 540}, {654, 0, 300, 526}},
        {"the middle of the screen: the lower side when even", {400, 270, 0, 0}, {0, 0, 960, 540}, {400, 274, 300, 266}},
        {"the middle, more room above", {400, 300, 0, 0}, {0, 0, 960, 540}, {400, 0, 300, 296}},
        {"room enough under it: its own height", {654, 8, 0, 0}, {0, 0, 1920, 1080}, {654, 12, 300, 624}},
        {"room enough only above it", {654, 1070, 0, 0}, {0, 0, 1920, 1080}, {654, 1070 - 4 - 624, 300, 624}},
        {"an item below the visible area", {654, 600, 0, 0}, {0, 0, 960, 540}, {654, 0, 300, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = PanelAnchor::frame(c.item, c.area, detail);
        EXPECT_EQ(frame, c.frame);
        EXPECT_TRUE(c.area.contains(frame));
        // Never over the item (a point item: never over its row).
        EXPECT_FALSE(frame.intersects(c.item.adjusted(0, 0, 1, 1)));
        EXPECT_EQ(PanelAnchor::topLeft(c.item, c.area, detail), frame.topLeft());
    }
}

}  // namespace
}  // namespace lumenta
