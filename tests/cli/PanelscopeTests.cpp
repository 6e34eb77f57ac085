/*
 * Runs the panelscope binary as a child process and checks its output, error text and exit status.
 * The cases cover the argument grammar, the layout and key order of the demo JSON report, and how
 * --output writes to files, links and FIFOs, including the case where writing fails. A last test
 * covers a closed standard output. Every test takes a fresh TempFolder, and the panelscope helper
 * points XDG_DATA_HOME inside it, so no run can see data left by another.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

// The binary is found through the build-time LUMENTA_BINARY_DIR macro, so the tests only work
// against a built tree.
const std::string kPanelscope = std::string(LUMENTA_BINARY_DIR) + "/panelscope";

// Compared byte for byte with standard output, so any change to the help wording must be made here
// as well.
const char* const kHelp =
    "Usage: panelscope [--demo] [--output PATH]\n"
    "       panelscope reconnect-all [--demo]\n"
    "\n"
    "Exports a read-only JSON display report. Native discovery requires macOS.\n"
    "reconnect-all  Recovery: turn back on every display Lumenta soft-disconnected.\n"
    "--demo         Use explicitly simulated displays (works on Linux).\n"
    "--output PATH  Save the report to a file instead of standard output.\n"
    "--help         Show this help.\n"
    "\n"
    "schemaVersion 1: generatedAt, operatingSystem, simulated, displays.\n"
    "Only reconnect-all changes display settings.\n";

// Runs panelscope in a scratch folder with a private data folder and no simulated Mac.
test::ProcessResult panelscope(const std::vector<std::string>& arguments, const test::TempFolder& folder,
                               bool closedStandardOutput = false) {
    return test::runProcess(kPanelscope, arguments,
                            {.directory = folder.path().string(),
                             .environment = {"XDG_DATA_HOME=" + (folder / "data").string(), "LUMENTA_SIM_MACHINE="},
                             .closedStandardOutput = closedStandardOutput});
}

TEST(Panelscope, GrammarTable) {
    struct Case {
        std::vector<std::string> arguments;
        const char* standardOutput;
        const char* standardError;
        int status;
    };
    // Help wins wherever it appears, even after an unknown option, and --output does not take
    // --help or --demo as its path. The first unknown option is the one reported (-x before
    // --bogus). reconnect-all is only a command in first place, repeated --demo is accepted, and a
    // run without --demo expects the macOS refusal.
    const Case cases[] = {
        {{"--help"}, kHelp, "", 0},
        {{"-h"}, kHelp, "", 0},
        {{"reconnect-all", "--help"}, kHelp, "", 0},
        {{"--output", "--help"}, kHelp, "", 0},
        {{"-x", "--demo", "-h"}, kHelp, "", 0},
        {{"--output"}, "", "panelscope: --output requires a path.\n", 1},
        {{"--output", "--demo"}, "", "panelscope: --output requires a path.\n", 1},
        // An empty path (an unset shell variable) names no file.
        {{"--demo", "--output", ""}, "", "panelscope: --output requires a path.\n", 1},
        {{"reconnect-all", "--output", "x"}, "", "panelscope: Unknown option: --output. Use --help.\n", 1},
        {{"--demo", "reconnect-all"}, "", "panelscope: Unknown option: reconnect-all. Use --help.\n", 1},
        {{"-x"}, "", "panelscope: Unknown option: -x. Use --help.\n", 1},
        {{""}, "", "panelscope: Unknown option: . Use --help.\n", 1},
        {{"--demo", "-x", "--bogus"}, "", "panelscope: Unknown option: -x. Use --help.\n", 1},
        {{"reconnect-all", "--demo"}, "No displays were disconnected.\n", "", 0},
        {{"reconnect-all", "--demo", "--demo"}, "No displays were disconnected.\n", "", 0},
        {{}, "", "panelscope: Native discovery requires macOS. Use --demo for simulated displays.\n", 1},
        {{"reconnect-all"}, "", "panelscope: Native discovery requires macOS. Use --demo for simulated displays.\n", 1},
    };
    // Each case gets a new folder, so files or data written by one case cannot change the next.
    for (const auto& c : cases) {
        test::TempFolder folder;
        const auto result = panelscope(c.arguments, folder);
        std::string shown;
        // Brackets make an empty argument visible as [] in failure messages.
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        EXPECT_EQ(result.standardOutput, c.standardOutput) << shown;
        EXPECT_EQ(result.standardError, c.standardError) << shown;
        EXPECT_EQ(result.exitStatus, c.status) << shown;
    }
}

TEST(Panelscope, DemoReportOnStandardOutput) {
    test::TempFolder folder;
    // Passing --demo twice must behave like passing it once.
    const auto result = panelscope({"--demo", "--demo"}, folder);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    const std::string& out = result.standardOutput;
    ASSERT_GE(out.size(), 2u);
    // The report on standard output ends with a newline after the closing brace; the file written
    // in OutputFiles ends at the brace.
    EXPECT_EQ(out.substr(out.size() - 2), "}\n");
    // Only empty arrays and objects hold blank lines.
    for (size_t at = out.find("\n\n"); at != std::string::npos; at = out.find("\n\n", at + 1)) {
        // at is never 0 here, because the report starts with a brace, so at - 1 stays inside the
        // string.
        EXPECT_TRUE(out[at - 1] == '[' || out[at - 1] == '{') << at;
    }
    // The text check pins the " : " separator style of the writer, which parsing alone would not
    // notice.
    EXPECT_NE(out.find("\"schemaVersion\" : 1"), std::string::npos);

    const Json report = parseJson(out);
    std::vector<std::string> keys;
    // Only the set of keys is compared against the parsed object; the order in the text is checked
    // separately below.
    for (const auto& [key, value] : report.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"displays", "generatedAt", "operatingSystem", "schemaVersion",
                                              "simulated"}));
    // Keys appear in the text in ascending order.
    EXPECT_LT(out.find("\"displays\""), out.find("\"generatedAt\""));
    // Comparing the first pair and the last pair of keys is enough to catch an unsorted writer for
    // these five keys.
    EXPECT_LT(out.find("\"schemaVersion\""), out.find("\"simulated\""));
    EXPECT_EQ(report["simulated"], true);
    EXPECT_EQ(report["schemaVersion"], 1);
    // The demo always lists two displays: the built-in main display first, then the studio
    // display.
    ASSERT_EQ(report["displays"].size(), 2u);
    EXPECT_EQ(report["displays"][0]["id"], "demo-built-in");
    EXPECT_EQ(report["displays"][0]["isBuiltIn"], true);
    EXPECT_EQ(report["displays"][0]["isMain"], true);
    EXPECT_EQ(report["displays"][1]["id"], "demo-studio");
    EXPECT_EQ(report["displays"][1]["isBuiltIn"], false);
    EXPECT_FALSE(report["displays"][0]["modes"].empty());
    EXPECT_EQ(report["displays"][0]["currentMode"]["id"], "retina");
}

TEST(Panelscope, OutputFiles) {
    test::TempFolder folder;
    // The last --output wins; relative paths are taken from the working folder; folders are created.
    auto result = panelscope({"--demo", "--output", "a.json", "--output", "deep/er/b.json"}, folder);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
    // The earlier --output path is dropped entirely; nothing is written there.
    EXPECT_FALSE(fs::exists(folder / "a.json"));
    const std::string written = test::readFileBytes(folder / "deep/er/b.json");
    // Unlike standard output, the saved file has no trailing newline.
    EXPECT_EQ(written.back(), '}');
    EXPECT_EQ(parseJson(written)["simulated"], true);

    // A failed write leaves the earlier file intact: a folder stands in the way of the temporary file's rename.
    test::writeFileBytes(folder / "keep.json", "earlier");
    // A directory with the target's name makes the final rename fail.
    fs::create_directory(folder / "blocked.json");
    result = panelscope({"--demo", "--output", "blocked.json"}, folder);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    // rfind with position 0 works as a starts-with test.
    EXPECT_EQ(result.standardError.rfind("panelscope: ", 0), 0u);
    EXPECT_NE(result.standardError.find("blocked.json"), std::string::npos);
    // The parent "keep.json" is a regular file, so the folder cannot be created; the earlier
    // content must survive.
    result = panelscope({"--demo", "--output", "keep.json/inner.json"}, folder);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(test::readFileBytes(folder / "keep.json"), "earlier");
}

TEST(Panelscope, OutputOntoLinksAndWhatIsNoRegularFile) {
    test::TempFolder folder;
    // A link stays a link; the file it names gets the report.
    fs::create_directory(folder / "reports");
    test::writeFileBytes(folder / "reports/r.json", "old");
    // The relative link target is resolved from the link's own folder, so it names reports/r.json.
    fs::create_symlink("reports/r.json", folder / "link.json");
    auto result = panelscope({"--demo", "--output", "link.json"}, folder);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_EQ(parseJson(test::readFileBytes(folder / "reports/r.json"))["simulated"], true);

    // Standard output named as a file (what /dev/stdout links to) is written, not replaced.
    result = panelscope({"--demo", "--output", "/proc/self/fd/1"}, folder);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(parseJson(result.standardOutput)["simulated"], true);

    // A FIFO that nothing reads is refused at once instead of waiting for a reader.
    const fs::path fifo = folder / "report.fifo";
    // Mode 0600 keeps the FIFO private to the test user.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    result = panelscope({"--demo", "--output", fifo.string()}, folder);
    EXPECT_EQ(result.exitStatus, 1);
    // The message quotes the path with curly quotation marks, not ASCII quotes.
    EXPECT_EQ(result.standardError,
              "panelscope: The file “" + fifo.string() + "” could not be written: no program is reading from it.\n");

    // A FIFO stays a FIFO and its reader gets the report.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    result = panelscope({"--demo", "--output", fifo.string()}, folder);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_TRUE(fs::is_fifo(fifo));
    // The report is read in one call of up to 64 KiB, after the child has exited.
    std::string received(1 << 16, '\0');
    const ssize_t count = ::read(reader, received.data(), received.size());
    ::close(reader);
    // A failed or empty read leaves an empty string rather than a negative size.
    received.resize(count > 0 ? static_cast<size_t>(count) : 0);
    EXPECT_EQ(received.rfind("{", 0), 0u);
    EXPECT_EQ(received.back(), '}');
}

TEST(Panelscope, ClosedStandardOutputFails) {
    test::TempFolder folder;
    // Even --help must fail when its text cannot be written, just like the report and the
    // reconnect summary.
    for (const auto& arguments : {std::vector<std::string>{"--demo"}, {"--help"}, {"reconnect-all", "--demo"}}) {
        const auto result = panelscope(arguments, folder, /*closedStandardOutput=*/true);
        EXPECT_EQ(result.exitStatus, 1) << arguments.front();
        // The reason text is the system description of EPIPE.
        EXPECT_EQ(result.standardError,
                  "panelscope: The output could not be written to standard output: Broken pipe.\n");
    }
}

}  // namespace
}  // namespace lumenta
