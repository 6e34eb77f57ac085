/*
 * Tests DisconnectedDisplayRecord's JSON form and DisconnectedDisplayStore, which keeps a list of
 * records in one JSON file next to a lock file. load can take a boot session, in which case it
 * drops records from other sessions and writes the pruned list back. save, upsert, remove, clear
 * and update change the file under the lock, and a list that becomes empty deletes the document.
 * The tests show that nothing is created when there is nothing to store, that failed writes and
 * damaged files leave the bytes as they were, and that two processes updating at once lose no
 * record.
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"
#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using Records = std::vector<DisconnectedDisplayRecord>;

// 2024-05-01T09:30:00Z
const Date kWhen{seconds(1714555800)};

// The id and name are derived from the number unless an id is given, so number 3 gives "display-3"
// and "Display 3". All records share one disconnect time.
DisconnectedDisplayRecord record(uint32_t systemID, std::optional<std::string> bootSession,
                                 std::string displayID = {}) {
    if (displayID.empty()) displayID = "display-" + std::to_string(systemID);
    return {.displayID = std::move(displayID), .systemID = systemID, .name = "Display " + std::to_string(systemID),
            .isBuiltIn = false, .disconnectedAt = kWhen, .bootSession = std::move(bootSession)};
}

// Returns 0 for a missing file. Together with the bytes it shows that a file was left alone, since
// a file replaced on disk would normally get a new inode even with the same content.
ino_t inode(const fs::path& file) {
    struct stat status{};
    if (::stat(file.c_str(), &status) != 0) return 0;
    return status.st_ino;
}

// Counts every entry in the folder, so a stray temporary file left next to the document would show
// up.
size_t entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

struct DisconnectedDisplayStoreFile : ::testing::Test {
    test::TempFolder temp;
    // The file sits in a subfolder that does not exist yet, so the tests can check that no
    // operation creates it.
    DisconnectedDisplayStore store{.url = temp / "Lumenta/disconnected-displays.json"};
};

TEST(DisconnectedDisplayRecord, GoldenBytesLeaveOutAMissingBootSession) {
    const Records records{
        {.displayID = "37D8832A-2D66-02CA-B9F7-8F30A301B230", .systemID = 4294967295u, .name = "Built-in/Retina",
         .isBuiltIn = true, .disconnectedAt = kWhen, .bootSession = "0BA5E1D3-5C1E-4E57-8D2B-6D38F0A4E3C1"},
        {.displayID = "dell", .systemID = 2, .name = "DELL U2720Q", .disconnectedAt = kWhen},
    };
    // A missing boot session leaves the key out entirely, and isBuiltIn is written even when
    // false.
    EXPECT_EQ(JSONFile::encode(records), R"([
  {
    "bootSession" : "0BA5E1D3-5C1E-4E57-8D2B-6D38F0A4E3C1",
    "disconnectedAt" : "2024-05-01T09:30:00Z",
    "displayID" : "37D8832A-2D66-02CA-B9F7-8F30A301B230",
    "isBuiltIn" : true,
    "name" : "Built-in/Retina",
    "systemID" : 4294967295
  },
  {
    "disconnectedAt" : "2024-05-01T09:30:00Z",
    "displayID" : "dell",
    "isBuiltIn" : false,
    "name" : "DELL U2720Q",
    "systemID" : 2
  }
])");
    EXPECT_EQ(JsonReader(encodeJson(records)).decode<Records>(), records);
    // Equal records hash alike, so a set keeps one of them.
    EXPECT_EQ((std::unordered_set<DisconnectedDisplayRecord>{records[0], records[1], records[0]}.size()), 2u);
}

TEST(DisconnectedDisplayRecord, DecodingRefusesMissingOrOutOfRangeValues) {
    const char* const base = R"({"displayID" : "d", "systemID" : 7, "name" : "n", "isBuiltIn" : false,
                                "disconnectedAt" : "2024-05-01T09:30:00Z"})";
    // base holds every required key and no bootSession, which shows bootSession is optional.
    EXPECT_EQ(JsonReader(parseJson(base)).decode<DisconnectedDisplayRecord>(),
              (DisconnectedDisplayRecord{.displayID = "d", .systemID = 7, .name = "n", .disconnectedAt = kWhen}));

    const struct {
        const char* name;
        const char* key;
        Json value;
    } cases[] = {
        {"negative number", "systemID", -1},
        {"beyond 32 bits", "systemID", 4294967296LL},
        {"fraction", "systemID", 1.5},
        {"date with a fraction of a second", "disconnectedAt", "2024-05-01T09:30:00.5Z"},
        {"number as name", "name", 3},
        {"boot session of the wrong type", "bootSession", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json document = parseJson(base);
        document[c.key] = c.value;
        EXPECT_THROW((void)JsonReader(document).decode<DisconnectedDisplayRecord>(), JsonDecodingError);
    }
    for (const char* key : {"displayID", "systemID", "name", "isBuiltIn", "disconnectedAt"}) {
        SCOPED_TRACE(key);
        Json document = parseJson(base);
        document.erase(key);
        EXPECT_THROW((void)JsonReader(document).decode<DisconnectedDisplayRecord>(), JsonDecodingError);
    }
    Json withNull = parseJson(base);
    withNull["bootSession"] = nullptr;
    // A null bootSession decodes as absent, while a number in that key still fails above.
    EXPECT_EQ(JsonReader(withNull).decode<DisconnectedDisplayRecord>().bootSession, std::nullopt);
}

// Reading a missing file gives an empty list. remove, clear and saving an empty list create
// nothing, not even the folder.
TEST_F(DisconnectedDisplayStoreFile, MissingFileIsAnEmptyMemoryAndNothingIsCreated) {
    EXPECT_EQ(store.load(), Records{});
    EXPECT_EQ(store.load("B"), Records{});
    EXPECT_EQ(store.load(std::nullopt), Records{});
    store.remove(3);
    store.clear();
    store.save({});
    EXPECT_TRUE(fs::is_empty(temp.path()));

    // Also with the folder present: still no file.
    fs::create_directory(store.url.parent_path());
    EXPECT_EQ(store.load("B"), Records{});
    store.remove(3);
    store.clear();
    store.save({});
    EXPECT_FALSE(fs::exists(store.url));
    // The folder both programs share gets no stray lock file either.
    EXPECT_TRUE(fs::is_empty(store.url.parent_path()));
}

// With no document to delete, clear touches nothing, so a read-only folder does not make it throw.
// Write permission is given back right away so the folder can be checked and cleaned up.
TEST_F(DisconnectedDisplayStoreFile, ClearingWithoutAFileNeedsNoWritableFolder) {
    const fs::path folder = store.url.parent_path();
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NO_THROW(store.clear());
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(folder));
}

// A session keeps the records of that session plus those without one, and the pruned list is
// written back, so a plain load afterwards sees the same list. Without a session nothing is pruned
// or rewritten.
TEST_F(DisconnectedDisplayStoreFile, LoadingForABootSessionPrunesTheOtherSessions) {
    const Records file{record(1, "A"), record(2, "B"), record(3, std::nullopt), record(4, "A")};
    const struct {
        const char* name;
        std::optional<std::string> session;
        Records kept;
        bool rewritten;
    } cases[] = {
        {"no session keeps everything", std::nullopt, file, false},
        {"session B", "B", {record(2, "B"), record(3, std::nullopt)}, true},
        {"session A", "A", {record(1, "A"), record(3, std::nullopt), record(4, "A")}, true},
        {"unknown session keeps records without one", "C", {record(3, std::nullopt)}, true},
        // Boot sessions are compared exactly.
        {"case differs", "b", {record(3, std::nullopt)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The full list is saved again before each case because the previous case pruned it.
        store.save(file);
        const std::string before = test::readFileBytes(store.url);
        const ino_t beforeInode = inode(store.url);

        EXPECT_EQ(store.load(c.session), c.kept);
        EXPECT_EQ(store.load(), c.kept);
        // The bytes and inode are compared only when nothing was pruned, since a pruning case must
        // rewrite the file.
        if (!c.rewritten) {
            EXPECT_EQ(test::readFileBytes(store.url), before);
            EXPECT_EQ(inode(store.url), beforeInode);
        }
    }
}

// When pruning leaves no record, the file is deleted instead of holding an empty list.
TEST_F(DisconnectedDisplayStoreFile, PruningEverythingDeletesTheFile) {
    store.save({record(1, "A"), record(2, "A")});
    EXPECT_EQ(store.load("C"), Records{});
    EXPECT_FALSE(fs::exists(store.url));
}

// Lowers the file size limit so that any write of file content fails (EFBIG).
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // test process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored first and the handler second, so no write can raise the signal in
    // between.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// When the pruned list cannot be written, load still returns the kept records and the file keeps
// its old bytes.
TEST_F(DisconnectedDisplayStoreFile, PruningThatCannotRewriteStillReturnsTheKeptRecords) {
    const Records file{record(1, "A"), record(2, "B")};
    {
        SCOPED_TRACE("the rewrite fails");
        store.save(file);
        const std::string before = test::readFileBytes(store.url);
        Records kept;
        {
            // The one-byte limit lasts only for this block, so the later reads and checks run
            // normally.
            const FileSizeLimit limit(1);
            kept = store.load("B");
        }
        EXPECT_EQ(kept, Records{record(2, "B")});
        EXPECT_EQ(test::readFileBytes(store.url), before);
        EXPECT_EQ(entries(store.url.parent_path()), 2u);  // the file and its lock file, no temporary file
    }
    {
        SCOPED_TRACE("the lock cannot be taken");
        // A directory in place of the lock file makes the lock impossible to take. Loads still
        // work and prune only in memory, as the plain load returning the whole file shows.
        fs::remove(store.lockURL());
        fs::create_directory(store.lockURL());
        EXPECT_EQ(store.load("B"), Records{record(2, "B")});
        EXPECT_EQ(store.load("C"), Records{});
        EXPECT_EQ(store.load(), file);
        // Other changes refuse to go ahead without the lock.
        EXPECT_THROW(store.upsert(record(5, "B")), FileError);
        EXPECT_THROW(store.save({record(5, "B")}), FileError);
        EXPECT_EQ(store.load(), file);
    }
}

// save replaces the whole list rather than merging with it.
TEST_F(DisconnectedDisplayStoreFile, SaveReplacesTheContentAndAnEmptyListDeletesTheFile) {
    store.save({record(1, "A"), record(2, "A")});
    store.save({record(3, "A")});
    EXPECT_EQ(store.load(), Records{record(3, "A")});
    store.save({});
    EXPECT_FALSE(fs::exists(store.url));
    // The lock file stays for the next writer; the document is gone.
    EXPECT_TRUE(fs::exists(store.lockURL()));
}

// upsert drops every record that shares the new record's display id or system number, then appends
// the new one. Here "right" under number 3 gives way to "new", and "left" leaves number 1 and
// returns at the end as number 9.
TEST_F(DisconnectedDisplayStoreFile, UpsertReplacesRecordsOfTheSameDisplayOrNumberAndAppends) {
    store.save({record(1, "A", "left"), record(2, "A", "middle"), record(3, "A", "right")});
    // A new display that took over number 3, and "left" back under number 9.
    store.upsert(record(3, "B", "new"));
    store.upsert(record(9, "B", "left"));
    EXPECT_EQ(store.load(), (Records{record(2, "A", "middle"), record(3, "B", "new"), record(9, "B", "left")}));

    // With no file, upsert starts from an empty list and writes one holding just the new record.
    fs::remove(store.url);
    store.upsert(record(4, std::nullopt));
    EXPECT_EQ(store.load(), Records{record(4, std::nullopt)});
}

// Removing a number no record has leaves the bytes and the inode alone, and removing the last
// record deletes the file.
TEST_F(DisconnectedDisplayStoreFile, RemoveForgetsOneNumberAndWritesNothingWhenNoRecordHasIt) {
    store.save({record(1, "A"), record(2, "A")});
    const std::string before = test::readFileBytes(store.url);
    const ino_t beforeInode = inode(store.url);
    store.remove(7);
    EXPECT_EQ(test::readFileBytes(store.url), before);
    EXPECT_EQ(inode(store.url), beforeInode);

    store.remove(1);
    EXPECT_EQ(store.load(), Records{record(2, "A")});
    store.remove(2);
    EXPECT_FALSE(fs::exists(store.url));
}

// The damaged contents are an object instead of a list, an empty file and a record missing keys.
// Each makes every operation that reads the old list throw JsonDecodingError, and the file keeps
// its bytes.
TEST_F(DisconnectedDisplayStoreFile, DamagedFileMakesEveryReadThrowAndIsLeftAsItIs) {
    fs::create_directories(store.url.parent_path());
    const std::string damaged[] = {R"({"displayID" : "d"})", "", R"([{"systemID" : 1}])"};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        test::writeFileBytes(store.url, bytes);
        EXPECT_THROW((void)store.load(), JsonDecodingError);
        EXPECT_THROW((void)store.load("B"), JsonDecodingError);
        EXPECT_THROW((void)store.load(std::nullopt), JsonDecodingError);
        EXPECT_THROW(store.upsert(record(1, "B")), JsonDecodingError);
        EXPECT_THROW(store.remove(1), JsonDecodingError);
        EXPECT_THROW((void)store.update([](Records& records) { records.clear(); }), JsonDecodingError);
        EXPECT_EQ(test::readFileBytes(store.url), bytes);
    }
    // Saving a whole list does not need the old content, and replaces it.
    store.save({record(1, "B")});
    EXPECT_EQ(store.load(), Records{record(1, "B")});
}

// update passes the current list to the callback under the lock, then writes and returns the
// result. If the callback throws, the exception passes through and nothing is written.
TEST_F(DisconnectedDisplayStoreFile, UpdateEditsUnderTheLockAndLeavesTheFileAloneOnFailure) {
    store.save({record(1, "A")});
    const Records result = store.update([](Records& records) {
        EXPECT_EQ(records, Records{record(1, "A")});
        records.push_back(record(2, "A"));
    });
    EXPECT_EQ(result, (Records{record(1, "A"), record(2, "A")}));
    EXPECT_EQ(store.load(), result);

    const std::string before = test::readFileBytes(store.url);
    EXPECT_THROW((void)store.update([](Records& records) {
                     records.clear();
                     throw std::runtime_error("stop");
                 }),
                 std::runtime_error);
    EXPECT_EQ(test::readFileBytes(store.url), before);

    // The lock was released: the next update goes through.
    EXPECT_EQ(store.update([](Records& records) { records.clear(); }), Records{});
    EXPECT_FALSE(fs::exists(store.url));
}

// Each process adds 60 records with numbers and ids the other never uses: the child through
// update, the parent through upsert. The file must end up with all 120 records, so no
// read-modify-write may overwrite another's addition.
TEST_F(DisconnectedDisplayStoreFile, TwoProcessesUpdatingAtOnceLoseNoRecord) {
    constexpr uint32_t kEach = 60;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, 2 when the start byte was not read and 1 when an
    // update threw. _exit skips destructors and exit handlers, so the copied test state is not
    // torn down in the child.
    if (child == 0) {
        ::close(start[1]);
        char go = 0;
        int status = ::read(start[0], &go, 1) == 1 ? 0 : 2;
        try {
            for (uint32_t i = 0; i < kEach; ++i) {
                store.update([&](Records& records) { records.push_back(record(1000 + i, "A")); });
            }
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    ::close(start[0]);
    // The start byte is written only after the fork so that both processes begin their updates at
    // about the same time.
    ASSERT_EQ(::write(start[1], "g", 1), 1);
    ::close(start[1]);
    for (uint32_t i = 0; i < kEach; ++i) store.upsert(record(i, "A"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Only the count and the set of numbers are checked, since the order depends on how the two
    // processes interleaved.
    const Records all = store.load();
    std::unordered_set<uint32_t> numbers;
    for (const auto& r : all) numbers.insert(r.systemID);
    EXPECT_EQ(all.size(), 2 * kEach);
    for (uint32_t i = 0; i < kEach; ++i) {
        EXPECT_TRUE(numbers.count(i)) << i;
        EXPECT_TRUE(numbers.count(1000 + i)) << 1000 + i;
    }
}

}  // namespace
}  // namespace lumenta
