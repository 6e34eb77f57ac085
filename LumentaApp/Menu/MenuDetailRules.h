#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Persistence/Preferences.h"

#include <QString>

#include <string>
#include <vector>

namespace lumenta {

// Which parts of one display's page in the menu panel show.
struct MenuDetailRules {
    MenuDetailRules() = delete;

    struct Facts {
        // Other enabled displays are there.
        bool hasOthers = false;
        // Another display mirrors this one.
        bool isMirrorSource = false;
        // The display has resolution groups outside More Space.
        bool hasGroups = false;
        // The display may not be turned off.
        bool disconnectBlocked = false;
        // The pending change turned the display on: a revert turns it off.
        bool turnOnPending = false;
    };
    struct Visibility {
        bool options = false;
        bool resolutions = false;
        bool hdr = false;
        bool mirror = false;
        bool power = false;
        bool powerFootnote = false;
        bool actions = false;
        bool setAsMain = false;
        friend bool operator==(const Visibility&, const Visibility&) = default;
    };
    static Visibility visibility(const Display& display, const Facts& facts);

    // "Main display", "Built-in" or "External".
    static QString subtitle(const Display& display);
    // The enabled displays without this one, in order.
    static std::vector<Display> others(const std::vector<Display>& displays, const std::string& id);
    static bool isMirrorSource(const std::vector<Display>& others, const std::string& id);

    struct MirrorChoice {
        QString title;
        std::string id;  // empty: "Off"
        friend bool operator==(const MirrorChoice&, const MirrorChoice&) = default;
    };
    // "Off", then every other display that mirrors nothing.
    static std::vector<MirrorChoice> mirrorChoices(const std::vector<Display>& others, const Preferences& preferences);
};

}  // namespace lumenta
