/*
 * Tests the default implementations in DisplayBackend. They are called through the base-class
 * qualifier so that ScriptedBackend's own overrides are bypassed, while its log, applied and calls
 * lists record what the defaults invoke. The default reconnectAll discovers and then applies every
 * disabled display in one batch. The default setHDR refuses for known and unknown ids alike.
 */
#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Model/DisplayError.h"
#include "tests/support/Builders.h"
#include "tests/support/ScriptedBackend.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::with;

TEST(DisplayBackendDefaults, ReconnectAllWithEveryDisplayOnOnlyDiscovers) {
    test::ScriptedBackend backend({test::builtIn(), test::display("a")});
    backend.DisplayBackend::reconnectAll();
    EXPECT_EQ(backend.log(), (std::vector<std::string>{"discover"}));
}

TEST(DisplayBackendDefaults, ReconnectAllAppliesEveryDisabledDisplayOnceInDiscoveryOrder) {
    const auto off = [](Display& d) {
        d.isEnabled = false;
        d.rotation = 90;
        d.softwareBrightness = 0.5;
        d.origin = {.x = 2560, .y = 0};
    };
    test::ScriptedBackend backend(
        {with(test::display("b"), off), test::builtIn(), with(test::display("a"), off)});
    backend.DisplayBackend::reconnectAll();

    // A single apply holds b then a in discovery order, and the built-in display, already enabled,
    // is left out.
    ASSERT_EQ(backend.log(), (std::vector<std::string>{"discover", "apply b a"}));
    const auto applied = backend.applied();
    // Each disabled display is sent enabled with its rotation left unset, so the present rotation
    // of 90 is not re-requested.
    for (const DisplayConfiguration& configuration : applied[0]) {
        EXPECT_EQ(configuration.isEnabled, true);
        EXPECT_EQ(configuration.rotation, std::nullopt);
        // The rest is the display's present state.
        EXPECT_EQ(configuration.origin, (DisplayOrigin{.x = 2560, .y = 0}));
        EXPECT_EQ(configuration.softwareBrightness, 0.5);
        EXPECT_EQ(configuration.mode, test::display("x").currentMode);
    }
}

TEST(DisplayBackendDefaults, ReconnectAllPassesADiscoveryErrorOnWithoutApplying) {
    test::ScriptedBackend backend({with(test::display("a"), [](Display& d) { d.isEnabled = false; })});
    // When discovery fails, the error passes through unchanged and no apply follows.
    backend.failDiscover(DisplayError::backend("Listing failed."));
    try {
        backend.DisplayBackend::reconnectAll();
        FAIL();
    } catch (const DisplayError& error) {
        EXPECT_EQ(error, DisplayError::backend("Listing failed."));
    }
    EXPECT_TRUE(backend.applied().empty());
}

TEST(DisplayBackendDefaults, SetHDRIsUnavailableForAnyDisplay) {
    test::ScriptedBackend backend({test::display("a")});
    for (const std::string id : {"a", "unknown"}) {
        for (const bool enabled : {true, false}) {
            try {
                backend.DisplayBackend::setHDR(enabled, id);
                FAIL();
            } catch (const DisplayError& error) {
                EXPECT_EQ(error, DisplayError::unavailable("HDR control is unavailable for this display."));
            }
        }
    }
    // The refusal happens without calling into the scripted backend at all.
    EXPECT_TRUE(backend.calls.empty());
}

}  // namespace
}  // namespace lumenta
