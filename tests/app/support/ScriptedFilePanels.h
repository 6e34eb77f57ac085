#pragma once

#include "LumentaApp/State/FilePanels.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumenta::test {

// File panels that answer from a script, in order: each panel takes the next
// answer (a file, or nothing for a cancel). Panels wait until the test calls
// answerAll(), so nothing completes inside the call that showed them.
class ScriptedFilePanels final : public FilePanels {
public:
    // What a panel was shown with.
    struct Request {
        bool save = false;
        Kind kind = Kind::json;
        std::string defaultName;
        friend bool operator==(const Request&, const Request&) = default;
    };

    void openFile(Kind kind, Completion completion) override;
    void saveFile(Kind kind, std::string defaultName, Completion completion) override;

    // Queues the answer of a later panel.
    void willAnswer(std::optional<std::filesystem::path> file) { answers_.push_back(std::move(file)); }
    // Completes every waiting panel with its answer (a cancel when the script is
    // used up), those shown meanwhile included; the number completed.
    int answerAll();
    int waiting() const { return static_cast<int>(waiting_.size()); }

    std::vector<Request> requests;

private:
    std::deque<std::optional<std::filesystem::path>> answers_;
    std::deque<Completion> waiting_;
};

}  // namespace lumenta::test
