/*
 * Tests DDCToolRunner by running the fake-m1ddc program, or a small shell script, as real child
 * processes. Each test checks what a run returns or throws and what it leaves behind. The run
 * folder under the temporary place must be gone, and no child may remain running or unreaped.
 * FakeTool rules set the fake tool's output, exit status, and whether it hangs or ignores the
 * terminate signal. Its log shows the arguments it got and any TERM it saw.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Support/ErrorText.h"
#include "DisplayCore/Support/Uuid.h"
#include "DisplayMac/MonitorControls/DDCToolRunner.h"
#include "tests/mac/DDCTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>

namespace lumenta {
namespace {

using test::FakeTool;
using test::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        // Reports the text userMessage gives for the error, so the tests compare user-facing
        // wording.
        return userMessage(error);
    }
    return "no error";
}

// The runner leaves no child behind: none running, none unreaped.
bool noChildrenLeft() {
    int status = 0;
    // waitpid on any child with WNOHANG fails with ECHILD only when the process has no children at
    // all. A running child gives 0 and an unreaped one gives its pid. The check covers every child
    // of the test process.
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

bool isEmptyFolder(const std::filesystem::path& folder) { return std::filesystem::is_empty(folder); }

// Limits long enough for the fake tool to start and set up its signal handling
// even on a loaded machine; the time-out cases pass shorter ones.
struct RunnerRig {
    FakeTool tool;
    TempFolder temporary;
    DDCToolRunner runner;

    explicit RunnerRig(std::chrono::milliseconds timeout = 10s)
        : runner(DDCToolRunner::Limits{.timeout = timeout, .killGrace = 100ms, .reapWait = 1000ms},
                 temporary.path()) {}

    std::string run(const std::vector<std::string>& arguments) { return runner.run(FakeTool::executable(), arguments); }
};

TEST(DDCToolRunner, ReturnsOutputAndErrorTogetherOnSuccess) {
    RunnerRig rig;
    rig.tool.rule({"display", "2", "get", "luminance"}, {{"stdout", "75\n"}, {"stderr", "warning\n"}});
    // Standard output comes first and standard error follows it in one string.
    EXPECT_EQ(rig.run({"display", "2", "get", "luminance"}), "75\nwarning\n");
    EXPECT_TRUE(isEmptyFolder(rig.temporary.path()));
    EXPECT_TRUE(noChildrenLeft());
}

TEST(DDCToolRunner, PassesArgumentsVerbatimWithoutAShell) {
    RunnerRig rig;
    const std::string marker = (rig.temporary / "touched").string();
    // The shell syntax, the empty argument and the non-ASCII argument must all reach the tool
    // unchanged. The marker file would exist only if a shell had run one of them.
    const std::vector<std::string> arguments{"display", "$(touch " + marker + ")", "get", "a b; touch " + marker,
                                             "", "“quoted” ’"};
    rig.tool.rule({"*", "*", "*", "*", "*", "*"}, {{"stdout", "ok"}});
    EXPECT_EQ(rig.run(arguments), "ok");
    EXPECT_THAT(rig.tool.runs(), ElementsAre(arguments));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(DDCToolRunner, NonZeroExitFailsWithTheOutputAsPrinted) {
    struct Case {
        const char* name;
        std::string out;
        std::string err;
        int status;
        std::string message;
    };
    const std::string longText(600, 'x');
    // 600 characters of two bytes each: the cut counts characters, not bytes.
    std::string accented;
    for (int i = 0; i < 600; ++i) accented += "é";
    std::string accented500;
    for (int i = 0; i < 500; ++i) accented500 += "é";
    const Case cases[] = {
        {"an error line", "", "  error: display 2 not found\n", 1, "DDC command failed:   error: display 2 not found\n"},
        {"both streams", "partial\n", "failed\n", 3, "DDC command failed: partial\nfailed\n"},
        {"nothing printed", "", "", 2, "DDC command failed: "},
        {"long output", longText, "", 1, "DDC command failed: " + longText.substr(0, 500)},
        {"long accented output", accented, "", 1, "DDC command failed: " + accented500},
    };
    for (const Case& c : cases) {
        RunnerRig rig;
        rig.tool.rule({"display", "2", "get", "luminance"}, {{"stdout", c.out}, {"stderr", c.err}, {"status", c.status}});
        DisplayError::Kind kind = DisplayError::Kind::pendingChange;
        try {
            rig.run({"display", "2", "get", "luminance"});
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DisplayError& error) {
            kind = error.kind();
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
        EXPECT_EQ(kind, DisplayError::Kind::backend) << c.name;
        EXPECT_TRUE(isEmptyFolder(rig.temporary.path())) << c.name;
    }
}

TEST(DDCToolRunner, KeepsTheFirst16KiBAndReplacesBrokenUTF8) {
    RunnerRig rig;
    // Written straight into a script of our own: JSON cannot carry broken bytes.
    const auto script = rig.temporary / "tool.sh";
    // The expected output shows one replacement character for the byte before b, two for the pair
    // before c, and one for the unfinished sequence at the end.
    test::writeFileBytes(script, "#!/bin/sh\nprintf 'a\\377b\\340\\200c\\360\\237\\230'\n");
    ::chmod(script.c_str(), 0755);
    TempFolder runs;
    DDCToolRunner runner(DDCToolRunner::Limits{}, runs.path());
    EXPECT_EQ(runner.run(script, {}), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c\xEF\xBF\xBD");

    rig.tool.rule({"big"}, {{"stdout", std::string(20000, 'z')}});
    // 20000 bytes of output are cut to 16384, which is 16 KiB.
    EXPECT_EQ(rig.run({"big"}), std::string(16384, 'z'));
}

TEST(DDCToolRunner, OverrunningToolIsTerminatedThenKilledAndReaped) {
    struct Case {
        const char* name;
        bool ignoreTerm;
    };
    for (const Case& c : {Case{"ends on the terminate signal", false}, Case{"ignores it and is killed", true}}) {
        // A 2 s limit keeps the test short. With ignoreTerm set, the tool ends only on the kill
        // that follows after killGrace.
        RunnerRig rig(2s);
        rig.tool.rule({"display", "2", "get", "luminance"}, {{"hang", true}, {"ignoreTerm", c.ignoreTerm}});
        EXPECT_EQ(failureOf([&] { rig.run({"display", "2", "get", "luminance"}); }),
                  "The monitor did not respond within five seconds.")
            << c.name;
        // The terminate signal came first in both cases.
        EXPECT_THAT(rig.tool.logLines(), ElementsAre("[\"display\",\"2\",\"get\",\"luminance\"]", "TERM")) << c.name;
        EXPECT_TRUE(noChildrenLeft()) << c.name;
        EXPECT_TRUE(isEmptyFolder(rig.temporary.path())) << c.name;
    }
}

TEST(DDCToolRunner, RealFiveSecondLimitEndsAToolThatIgnoresTermination) {
    FakeTool tool;
    TempFolder temporary;
    // Uses the default Limits, so this test lasts as long as the default limit.
    const DDCToolRunner runner(DDCToolRunner::Limits{}, temporary.path());
    tool.rule({"display", "2", "get", "luminance"}, {{"hang", true}, {"ignoreTerm", true}});
    EXPECT_EQ(failureOf([&] { runner.run(FakeTool::executable(), {"display", "2", "get", "luminance"}); }),
              "The monitor did not respond within five seconds.");
    EXPECT_THAT(tool.logLines(), ElementsAre("[\"display\",\"2\",\"get\",\"luminance\"]", "TERM"));
    EXPECT_TRUE(noChildrenLeft());
    EXPECT_TRUE(isEmptyFolder(temporary.path()));
}

TEST(DDCToolRunner, StartAndFolderFailuresCarryTheFileSystemsReason) {
    TempFolder temporary;
    const DDCToolRunner runner(DDCToolRunner::Limits{}, temporary.path());
    const auto missing = temporary / "no-such-tool";
    // A tool that cannot be started gives a message with the file system's reason.
    EXPECT_EQ(failureOf([&] { runner.run(missing, {}); }),
              "The file “" + missing.string() + "” could not be used: no such file or directory.");
    EXPECT_TRUE(isEmptyFolder(temporary.path()));

    // The place for run folders is a file.
    test::writeFileBytes(temporary / "blocked", "");
    // A regular file where the run folders should go makes the run throw a filesystem_error, which
    // is not turned into a DisplayError.
    const DDCToolRunner blocked(DDCToolRunner::Limits{}, temporary / "blocked");
    EXPECT_THROW(blocked.run(FakeTool::executable(), {}), std::filesystem::filesystem_error);
}

TEST(DDCToolRunner, ResponseFileThatCannotBeMadeFailsBeforeTheToolRuns) {
    TempFolder temporary;
    // A place for run folders so deep that a run folder (a 36-character name) still
    // fits in a path, and the response file's path in it is three characters too long.
    const size_t longestPath = PATH_MAX - 1;
    // The run folder path is "/" plus a 36-character UUID, and "/output" is added after it, 44
    // characters in all. With a PATH_MAX of 1024, depth is 1023 + 3 − 44 = 982. A run folder then
    // reaches 1019 characters, but the response file reaches 1026, three too many.
    const size_t depth = longestPath + 3 - std::string("/" + Uuid::random().uuidString() + "/output").size();
    std::string place = temporary.path().string();
    while (place.size() < depth) {
        // Folders of at most 200 characters, none empty.
        const size_t left = depth - place.size() - 1;
        // A remainder of 201 would leave nothing after a 200-character folder, so the next folder
        // would have an empty name. Taking 100 leaves 100 for the next one.
        place += "/" + std::string(left <= 200 ? left : left == 201 ? 100 : 200, 'd');
    }
    ASSERT_EQ(place.size(), depth);
    const DDCToolRunner runner(DDCToolRunner::Limits{}, place);
    FakeTool tool;
    tool.rule({"display", "2", "get", "luminance"}, {{"stdout", "75\n"}});

    EXPECT_EQ(failureOf([&] { runner.run(FakeTool::executable(), {"display", "2", "get", "luminance"}); }),
              "Could not create a temporary DDC response file.");
    // The run fails before any child starts, so the tool logs no run.
    EXPECT_THAT(tool.runs(), IsEmpty());
    // The run folder is gone again.
    EXPECT_TRUE(isEmptyFolder(place));
}

}  // namespace
}  // namespace lumenta
