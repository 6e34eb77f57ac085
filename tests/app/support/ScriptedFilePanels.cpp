#include "tests/app/support/ScriptedFilePanels.h"

namespace lumenta::test {

void ScriptedFilePanels::openFile(Kind kind, Completion completion) {
    requests.push_back({.save = false, .kind = kind});
    waiting_.push_back(std::move(completion));
}

void ScriptedFilePanels::saveFile(Kind kind, std::string defaultName, Completion completion) {
    requests.push_back({.save = true, .kind = kind, .defaultName = std::move(defaultName)});
    waiting_.push_back(std::move(completion));
}

int ScriptedFilePanels::answerAll() {
    int completed = 0;
    while (!waiting_.empty()) {
        Completion completion = std::move(waiting_.front());
        waiting_.pop_front();
        std::optional<std::filesystem::path> answer;
        if (!answers_.empty()) {
            answer = std::move(answers_.front());
            answers_.pop_front();
        }
        ++completed;
        if (completion) completion(std::move(answer));
    }
    return completed;
}

}  // namespace lumenta::test
