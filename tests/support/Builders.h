#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayConfiguration.h"
#include "DisplayCore/Model/DisplayMode.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Records with defaults, so a test names only the fields it is about:
//   auto a = test::display("a");
//   auto b = test::with(test::display("b"), [](Display& d) { d.isEnabled = false; });
namespace lumenta::test {

// A 1x mode at the given rate, id "<width>x<height>@<rate>".
DisplayMode mode(int64_t width, int64_t height, double refreshRate = 60);
// A HiDPI mode: twice the pixels in each direction, id "<width>x<height>@<rate>-hidpi".
DisplayMode hiDPIMode(int64_t width, int64_t height, double refreshRate = 60);

// An enabled external display named "Display <id>": modes 1920 × 1080 and
// 2560 × 1440 (current) at 60 Hz, at (0, 0), undimmed, every capability, HDR off,
// neither built-in nor main.
Display display(const std::string& id);
// The built-in, main panel at (0, 0): HiDPI modes 1512 × 982 (current) and
// 1728 × 1117 at 120 Hz, HDR unsupported.
Display builtIn(const std::string& id = "built-in");

// A configuration that names only its display: origin (0, 0), brightness 1,
// every optional field absent.
DisplayConfiguration configuration(const std::string& displayID);

// A copy of value after edit(copy).
template <class T, class Edit>
T with(T value, Edit&& edit) {
    std::forward<Edit>(edit)(value);
    return value;
}

// The present-state configurations of a list, in its order.
std::vector<DisplayConfiguration> presentState(const std::vector<Display>& displays);

// The display with that id; fails the test (and throws) when there is none.
const Display& find(const std::vector<Display>& displays, const std::string& id);

}  // namespace lumenta::test
