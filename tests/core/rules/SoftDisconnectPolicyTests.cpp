/*
 * Tests SoftDisconnectPolicy::validate, which checks requested display configurations against the
 * current displays and throws a DisplayError of kind invalid on a broken rule. Turning off the
 * main display is refused by name, even with the override. Turning off the built-in display needs
 * allowBuiltIn. After the request, at least one display must be on and not mirroring. Displays are
 * checked in list order, with the main rule before the built-in rule. The first configuration for
 * a display id wins, and configurations for unknown ids are ignored.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/SoftDisconnectPolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumenta {
namespace {

// Compared verbatim. The main-display message starts with the display's own name, as the
// built-in-is-main case shows.
constexpr auto kStayConnected = "At least one display must stay connected.";
constexpr auto kBuiltInOverride = "Disconnecting the built-in display requires an explicit override.";
constexpr auto kStudioIsMain =
    "Studio Display is the main display and cannot be disconnected. Make another display main first.";

// A laptop panel plus two external monitors; the first external one holds the menu bar.
struct Desk {
    Display builtIn{.id = "builtin", .name = "Built-in Retina Display", .isBuiltIn = true};
    Display studio{.id = "studio", .name = "Studio Display", .isMain = true};
    Display side{.id = "side", .name = "DELL U2720Q"};

    // Returns copies in built-in, studio, side order. The case about the first broken rule depends
    // on that order.
    std::vector<Display> all() const { return {builtIn, studio, side}; }
};

// Starts from the display's current configuration, so only isEnabled differs.
DisplayConfiguration off(const Display& display) {
    auto configuration = DisplayConfiguration::from(display);
    configuration.isEnabled = false;
    return configuration;
}

// source is the id of the display to mirror.
DisplayConfiguration mirroring(const Display& display, std::string source) {
    auto configuration = DisplayConfiguration::from(display);
    configuration.mirrorSourceID = std::move(source);
    return configuration;
}

// The refusal message, or absent when the change passes.
std::optional<std::string> refusal(const std::vector<Display>& displays,
                                   const std::vector<DisplayConfiguration>& configurations, bool allowBuiltIn) {
    try {
        SoftDisconnectPolicy::validate(displays, configurations, allowBuiltIn);
        return std::nullopt;
    } catch (const DisplayError& error) {
        // A DisplayError of another kind fails the test, but its message is still returned, so the
        // case comparison reports it too.
        EXPECT_EQ(error.kind(), DisplayError::Kind::invalid);
        return error.what();
    }
}

TEST(SoftDisconnectPolicy, Rules) {
    Desk desk;
    // These are current states, not requests: copies of the desk displays that are already off or
    // already mirroring side.
    auto studioOff = desk.studio;
    studioOff.isEnabled = false;
    auto builtInMirroring = desk.builtIn;
    builtInMirroring.mirrorSourceID = "side";
    auto studioMirroring = desk.studio;
    studioMirroring.mirrorSourceID = "side";
    auto sideOff = desk.side;
    sideOff.isEnabled = false;

    struct Case {
        std::string name;
        std::vector<Display> displays;
        std::vector<DisplayConfiguration> configurations;
        bool allowBuiltIn = false;
        std::optional<std::string> refusal;
    };
    // Configurations override only the matching display's current state. So from(desk.builtIn)
    // ends builtIn's mirroring, because desk.builtIn has no mirror source. A display that stays on
    // but mirrors another does not count as connected. The rules are checked per display in
    // displays order, so off(studio) listed first still yields the built-in message.
    const Case cases[] = {
        {.name = "no change", .displays = desk.all(), .configurations = {}},
        {.name = "external that is not main", .displays = desk.all(), .configurations = {off(desk.side)}},
        {.name = "main, by name",
         .displays = desk.all(),
         .configurations = {off(desk.studio)},
         .refusal = kStudioIsMain},
        {.name = "main, even with the override",
         .displays = desk.all(),
         .configurations = {off(desk.studio)},
         .allowBuiltIn = true,
         .refusal = kStudioIsMain},
        {.name = "built-in without the override",
         .displays = desk.all(),
         .configurations = {off(desk.builtIn)},
         .refusal = kBuiltInOverride},
        {.name = "built-in with the override",
         .displays = desk.all(),
         .configurations = {off(desk.builtIn)},
         .allowBuiltIn = true},
        {.name = "first broken rule in display order decides",
         .displays = desk.all(),
         .configurations = {off(desk.studio), off(desk.builtIn)},
         .refusal = kBuiltInOverride},
        {.name = "main rule before built-in rule on one display",
         .displays = {Display{.id = "builtin", .name = "Built-in Retina Display", .isBuiltIn = true, .isMain = true},
                      desk.side},
         .configurations = {off(desk.builtIn)},
         .refusal = "Built-in Retina Display is the main display and cannot be disconnected. Make another display "
                    "main first."},
        {.name = "an already-off main display is not checked",
         .displays = {desk.builtIn, studioOff, desk.side},
         .configurations = {off(studioOff)}},
        {.name = "every remaining display mirrors",
         .displays = {builtInMirroring, studioMirroring, desk.side},
         .configurations = {off(desk.side)},
         .allowBuiltIn = true,
         .refusal = kStayConnected},
        {.name = "the same request ending one mirroring",
         .displays = {builtInMirroring, studioMirroring, desk.side},
         .configurations = {off(desk.side), DisplayConfiguration::from(desk.builtIn)}},
        {.name = "a configuration without a mirror source stops mirroring",
         .displays = {builtInMirroring, studioMirroring, sideOff},
         .configurations = {DisplayConfiguration::from(desk.studio)}},
        {.name = "a configuration that starts mirroring",
         .displays = {desk.builtIn, desk.studio, sideOff},
         .configurations = {mirroring(desk.builtIn, "studio"), mirroring(desk.studio, "builtin")},
         .refusal = kStayConnected},
        {.name = "nothing changes but everything is off or mirrored",
         .displays = {builtInMirroring, studioOff, sideOff},
         .configurations = {},
         .refusal = kStayConnected},
        {.name = "a configuration turning a display back on",
         .displays = {builtInMirroring, studioOff, sideOff},
         .configurations = {DisplayConfiguration::from(desk.side)}},
        {.name = "no displays", .displays = {}, .configurations = {}, .refusal = kStayConnected},
        {.name = "configurations for unknown displays play no part",
         .displays = {desk.side},
         .configurations = {off(Display{.id = "gone", .isMain = true})}},
        {.name = "of two entries for one display the first counts (off)",
         .displays = desk.all(),
         .configurations = {off(desk.studio), DisplayConfiguration::from(desk.studio)},
         .refusal = kStudioIsMain},
        {.name = "of two entries for one display the first counts (on)",
         .displays = desk.all(),
         .configurations = {DisplayConfiguration::from(desk.studio), off(desk.studio)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals reports both the expected and the actual message on a mismatch.
        EXPECT_EQ(refusal(c.displays, c.configurations, c.allowBuiltIn), c.refusal);
    }
}

}  // namespace
}  // namespace lumenta
