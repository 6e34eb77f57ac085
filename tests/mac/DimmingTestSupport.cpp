#include "tests/mac/DimmingTestSupport.h"

namespace lumenta::test {

std::optional<GammaTable> shownTable(SimulatedMac& mac, DisplayID display) {
    auto table = mac.transferTables().table(display);
    if (!table) return std::nullopt;
    return GammaTable{.red = table->red, .green = table->green, .blue = table->blue};
}

GammaTable linearDimmed(double level) { return GammaTable::dimmed(GammaTable::linear(), level, 0.3); }

namespace {

void complete(WindowServer& windowServer, const std::function<void(DisplayTransaction)>& step) {
    std::optional<DisplayTransaction> transaction;
    ASSERT_EQ(windowServer.beginConfiguration(transaction), 0);
    ASSERT_TRUE(transaction.has_value());
    step(*transaction);
    ASSERT_EQ(windowServer.completeConfiguration(*transaction, ConfigureOption::forSession), 0);
}

}  // namespace

void setMirror(WindowServer& windowServer, DisplayID display, DisplayID master) {
    complete(windowServer, [&](DisplayTransaction transaction) {
        ASSERT_EQ(windowServer.configureMirror(transaction, display, master), 0);
    });
}

void moveDisplay(WindowServer& windowServer, DisplayID display, int32_t x, int32_t y) {
    complete(windowServer, [&](DisplayTransaction transaction) {
        ASSERT_EQ(windowServer.configureOrigin(transaction, display, x, y), 0);
    });
}

}  // namespace lumenta::test
