// The simulated Mac's readers against damaged input: the machine fixture and the
// state file shared between processes.

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/MachineFixture.h"
#include "Platform/Simulated/SimulatedState.h"
#include "Platform/Simulated/SimulatedStateFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

const char* const kOneDisplay = R"({"displays": [{"id": 1, "name": "M", "modes": [], "ddc": DDC}]})";

std::string fixtureWithDDC(const std::string& ddc) {
    std::string text = kOneDisplay;
    return text.replace(text.find("DDC"), 3, ddc);
}

TEST(MachineFixtureLoad, DamagedFixturesAreErrorsNamingTheFile) {
    test::TempFolder temp;
    const std::string prefix = "The machine fixture “machine.json” could not be read: ";
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        // Copying a value this deep overflowed the stack.
        {fixtureWithDDC(std::string(300000, '[') + std::string(300000, ']')),
         prefix + "The data is nested more than 512 levels deep."},
        {fixtureWithDDC("{\"proxy\": 1e400}"), prefix + "The data holds a number too large to read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        test::writeFileBytes(temp / "machine.json", c.text);
        try {
            (void)MachineFixture::load(temp / "machine.json");
            ADD_FAILURE() << "loaded";
        } catch (const JsonDecodingError& error) {
            EXPECT_EQ(std::string(error.what()), c.expected);
        }
    }
    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo((temp / "fifo.json").c_str(), 0600), 0);
    EXPECT_THROW((void)MachineFixture::load(temp / "fifo.json"), FileError);
}

class StateFileTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    SimulatedStateFile file{temp / "state.json", "boot", "digest", 0x100};

    SimulatedState fresh() const { return SimulatedState{.bootID = "boot", .fixtureDigest = "digest"}; }
    static std::string encoded(const SimulatedState& state) { return JSONFile::encode(state); }
    // Sets the file's modification time, so that rewriting it in place can leave
    // every fact the reader compares unchanged.
    void setModified(time_t seconds) const {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.path().c_str(), times, 0), 0);
    }
};

TEST_F(StateFileTest, DamagedFilesReadAsAFreshSession) {
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    for (const std::string& text :
         {std::string(R"({"bootID" : "boot", "fixtureDigest" : "digest", "sequence" : 1e400})"),
          test::readFileBytes(fs::path(LUMENTA_SOURCE_DIR) / "tests/data/faults/state-number-1e400.json"),
          R"({"bootID" : "boot", "fixtureDigest" : "digest", "session" : )" + deep + "}"}) {
        SCOPED_TRACE(text.substr(0, 60));
        fs::remove(file.path());
        test::writeFileBytes(file.path(), text);
        const SimulatedState state = file.read();
        EXPECT_EQ(state.sequence, 0);
        EXPECT_TRUE(state.session.empty());
    }
    fs::remove(file.path());
    ASSERT_EQ(::mkfifo(file.path().c_str(), 0600), 0);
    EXPECT_EQ(file.read().sequence, 0);
}

TEST_F(StateFileTest, AChangeIsNeverWrittenIntoAFIFO) {
    // A reader is there, so that a write into the FIFO cannot hang the test; a
    // state poured into a pipe could never be read back.
    ASSERT_EQ(::mkfifo(file.path().c_str(), 0600), 0);
    const int reader = ::open(file.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    try {
        file.update([](SimulatedState& state) {
            ++state.sequence;
            return true;
        });
        ADD_FAILURE() << "written";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The file “" + file.path().string() + "” could not be written: it is not a regular file.");
    }
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0);
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(file.path()));
}

TEST_F(StateFileTest, ADamagedFileIsReadOnceUntilItChanges) {
    SimulatedState stored = fresh();
    stored.sequence = 7;
    const std::string valid = encoded(stored);
    std::string damaged = valid;
    damaged[0] = 'x';

    test::writeFileBytes(file.path(), damaged);
    setModified(1000000);
    EXPECT_EQ(file.read().sequence, 0);
    // Same file, size and time: the reader does not look at the bytes again.
    test::writeFileBytes(file.path(), valid);
    setModified(1000000);
    EXPECT_EQ(file.read().sequence, 0);
    // A change of the file is seen.
    setModified(1000001);
    EXPECT_EQ(file.read().sequence, 7);
}

TEST_F(StateFileTest, TheLargestSequenceDoesNotOverflowOnTheNextChange) {
    SimulatedState state = fresh();
    state.sequence = std::numeric_limits<int64_t>::max();
    test::writeFileBytes(file.path(), encoded(state));
    file.update([](SimulatedState& current) {
        current.set(current.session, 1, "rotation", 90.0, 0, SettleDelay{});
        return true;
    });
    const SimulatedState after = file.read();
    EXPECT_EQ(after.sequence, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(after.resolve(1, "rotation", 0), Json(90.0));
}

}  // namespace
}  // namespace lumenta
