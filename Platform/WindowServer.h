#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// The window server's number for a display in this login session; 0 is the
// null display.
using DisplayID = uint32_t;
inline constexpr DisplayID kNullDisplay = 0;

// Statuses of the window server: signed 32-bit codes, 0 is success.
namespace WindowServerStatus {
inline constexpr int32_t success = 0;
inline constexpr int32_t failure = 1000;
inline constexpr int32_t illegalArgument = 1001;
inline constexpr int32_t invalidConnection = 1002;
inline constexpr int32_t cannotComplete = 1004;
inline constexpr int32_t notImplemented = 1006;
inline constexpr int32_t rangeCheck = 1007;
inline constexpr int32_t invalidOperation = 1010;
inline constexpr int32_t noneAvailable = 1011;
}  // namespace WindowServerStatus

// A point or rectangle in the global desktop, in points; y grows downward.
struct DesktopPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const DesktopPoint&, const DesktopPoint&) = default;
};

struct DesktopRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

// One mode of the window server's public mode list.
struct WindowServerMode {
    // The I/O display-mode identifier.
    int32_t ioDisplayModeID = 0;
    int64_t width = 0;
    int64_t height = 0;
    int64_t pixelWidth = 0;
    int64_t pixelHeight = 0;
    // Hertz; 0 when the display reports none.
    double refreshRate = 0;
    bool isUsableForDesktop = true;
    friend bool operator==(const WindowServerMode&, const WindowServerMode&) = default;
};

// An open configuration transaction; an opaque reference handed out by
// beginConfiguration.
struct DisplayTransaction {
    uint64_t reference = 0;
    friend bool operator==(const DisplayTransaction&, const DisplayTransaction&) = default;
};

// How long a completed transaction lasts.
enum class ConfigureOption : int32_t {
    // Undone by the system when the app that made it quits.
    forAppOnly = 0,
    // Lasts for the login session.
    forSession = 1,
    // Lasts beyond the session.
    permanently = 2,
};

// Flags of a reconfiguration callback.
namespace ReconfigurationFlag {
inline constexpr uint32_t beginConfiguration = 1u << 0;
inline constexpr uint32_t moved = 1u << 1;
inline constexpr uint32_t setMain = 1u << 2;
inline constexpr uint32_t setMode = 1u << 3;
inline constexpr uint32_t added = 1u << 4;
inline constexpr uint32_t removed = 1u << 5;
inline constexpr uint32_t enabled = 1u << 8;
inline constexpr uint32_t disabled = 1u << 9;
inline constexpr uint32_t mirror = 1u << 10;
inline constexpr uint32_t unMirror = 1u << 11;
inline constexpr uint32_t desktopShapeChanged = 1u << 12;
}  // namespace ReconfigurationFlag

// Called with a display and the flags of what changed; may run on any thread.
using ReconfigurationCallback = std::function<void(DisplayID display, uint32_t flags)>;
struct ReconfigurationRegistration {
    uint64_t token = 0;
    friend bool operator==(const ReconfigurationRegistration&, const ReconfigurationRegistration&) = default;
};

// The public side of the window server: which displays there are, what they
// show, configuration transactions, reconfiguration callbacks and the cursor.
class WindowServer {
public:
    virtual ~WindowServer() = default;

    // Online displays (active, mirrored or sleeping). The count first, then up to
    // `capacity` identifiers in the system's order.
    virtual int32_t onlineDisplayCount(uint32_t& count) = 0;
    virtual int32_t onlineDisplayList(uint32_t capacity, std::vector<DisplayID>& displays) = 0;
    // The displays whose bounds contain the point, at most `capacity` of them.
    virtual int32_t displaysWithPoint(DesktopPoint point, uint32_t capacity, std::vector<DisplayID>& displays) = 0;

    // Facts of one display. An unknown display reads as 0, false, an empty rectangle
    // or absent.
    virtual bool isOnline(DisplayID display) = 0;
    virtual bool isActive(DisplayID display) = 0;
    virtual bool isBuiltin(DisplayID display) = 0;
    virtual bool isMain(DisplayID display) = 0;
    virtual DisplayID mainDisplay() = 0;
    virtual uint32_t vendorNumber(DisplayID display) = 0;
    virtual uint32_t modelNumber(DisplayID display) = 0;
    virtual uint32_t serialNumber(DisplayID display) = 0;
    virtual DesktopRect bounds(DisplayID display) = 0;
    // Degrees.
    virtual double rotation(DisplayID display) = 0;
    // The display this one mirrors, or the null display.
    virtual DisplayID mirrorsDisplay(DisplayID display) = 0;
    // The display's UUID as canonical upper-case text; absent when it has none.
    virtual std::optional<std::string> displayUUID(DisplayID display) = 0;

    // The public mode list; absent when the system returns no list at all.
    virtual std::optional<std::vector<WindowServerMode>> allDisplayModes(DisplayID display,
                                                                           bool includeDuplicateLowResolution) = 0;
    // The mode the display shows now.
    virtual std::optional<WindowServerMode> currentDisplayMode(DisplayID display) = 0;

    // Configuration transactions. Nothing takes effect before completion, and a
    // completion applies every step or none.
    virtual int32_t beginConfiguration(std::optional<DisplayTransaction>& transaction) = 0;
    virtual int32_t configureMode(DisplayTransaction transaction, DisplayID display, const WindowServerMode& mode) = 0;
    virtual int32_t configureOrigin(DisplayTransaction transaction, DisplayID display, int32_t x, int32_t y) = 0;
    // Master kNullDisplay turns mirroring off.
    virtual int32_t configureMirror(DisplayTransaction transaction, DisplayID display, DisplayID master) = 0;
    virtual int32_t completeConfiguration(DisplayTransaction transaction, ConfigureOption option) = 0;
    virtual int32_t cancelConfiguration(DisplayTransaction transaction) = 0;

    // Reconfiguration callbacks, called after every completed change. Once the
    // removal returns, the callback is never called again, on any thread; a
    // callback may remove itself.
    virtual int32_t registerReconfigurationCallback(ReconfigurationCallback callback,
                                                    ReconfigurationRegistration& registration) = 0;
    virtual int32_t removeReconfigurationCallback(ReconfigurationRegistration registration) = 0;

    // The pointer.
    virtual DesktopPoint cursorPosition() = 0;
    virtual int32_t warpCursor(DesktopPoint point) = 0;
    virtual int32_t associateMouseAndCursor(bool connected) = 0;
};

}  // namespace lumenta
