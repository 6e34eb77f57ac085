#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lumenta {

// The open and save panels. Each call shows its panel and returns at once; the
// completion runs later on the main thread, exactly once, with the chosen file
// or nothing when the user cancelled.
class FilePanels {
public:
    // Which files a panel offers (any: every file), and the suffix a saved file gets.
    enum class Kind { json, cube, any };
    using Completion = std::function<void(std::optional<std::filesystem::path> file)>;

    virtual ~FilePanels() = default;

    // One existing file of the kind.
    virtual void openFile(Kind kind, Completion completion) = 0;
    // A file to write, proposed as `defaultName`; the kind's suffix is added to a
    // name typed without one.
    virtual void saveFile(Kind kind, std::string defaultName, Completion completion) = 0;
};

}  // namespace lumenta
