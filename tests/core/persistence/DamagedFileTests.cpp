// Damaged files that broke the readers under fuzzing (tests/data/faults). Each
// must give one readable error naming the file, never the JSON library's own
// exception, undefined behaviour or a document that no longer loads once saved.

#include "DisplayCore/Codecs/CubeLUT.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"
#include "DisplayCore/Persistence/RecoveryStore.h"
#include "DisplayCore/Persistence/SettingsStore.h"
#include "DisplayCore/Persistence/VirtualDisplayStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

fs::path fault(const std::string& name) { return fs::path(LUMENTA_SOURCE_DIR) / "tests/data/faults" / name; }

TEST(DamagedFiles, EveryStoreRefusesItsDamagedFileNamingIt) {
    const std::string tooLarge = "The data holds a number too large to read.";
    const std::string badDate = "is not an ISO-8601 date with whole seconds in the years 1 to 9999.";
    struct Case {
        const char* file;
        std::function<void(const fs::path&)> load;
        std::string problem;
    };
    const Case cases[] = {
        {"settings-number-1e400.json", [](const fs::path& url) { (void)SettingsStore{url}.load(); }, tooLarge},
        {"recovery-number-1e400.json", [](const fs::path& url) { (void)RecoveryStore{url}.load(); }, tooLarge},
        {"virtual-displays-number-1e400.json", [](const fs::path& url) { (void)VirtualDisplayStore{url}.load(); },
         tooLarge},
        {"disconnected-displays-number-1e400.json",
         [](const fs::path& url) { (void)DisconnectedDisplayStore{url}.load(); }, tooLarge},
        // The offset moves it past 9999-12-31 in UTC: it would be saved as year 10000.
        {"disconnected-displays-year10000.json",
         [](const fs::path& url) { (void)DisconnectedDisplayStore{url}.load(); },
         "The value at [0].disconnectedAt " + badDate},
        // What a date moved before year 1 was saved as.
        {"settings-year-minus1.json", [](const fs::path& url) { (void)SettingsStore{url}.load(); },
         "The value at presets[0].createdAt " + badDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            c.load(fault(c.file));
            ADD_FAILURE() << "read";
        } catch (const JsonDecodingError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The file “" + std::string(c.file) + "” could not be read: " + c.problem);
        }
    }
}

TEST(DamagedFiles, ACubeExponentWithASignAfterItsSignIsALineError) {
    // "0x1p+-000…0005000": the overflow check once read the "-" as a digit.
    try {
        (void)CubeLUT::parse(test::readFileBytes(fault("cube-hex-exponent-overflow.cube")));
        FAIL() << "parsed";
    } catch (const CubeLUT::ParseError& error) {
        EXPECT_EQ(std::string(error.what()), "CUBE line 2: Expected three finite numbers.");
    }
}

}  // namespace
}  // namespace lumenta
