#include "DisplayCore/Model/DisplayOrigin.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

struct Sample {
    double value = 0;
    std::string path;
};
Json encodeJson(const Sample& sample) { return Json{{"value", sample.value}, {"path", sample.path}}; }
void decodeJson(const JsonReader& reader, Sample& sample) {
    sample.value = reader["value"].number();
    sample.path = reader["path"].string();
}

// A long document written straight as text, streamed to the file; `broken`
// puts a number no document can hold after most of it.
struct Long {
    int entries = 0;
    bool broken = false;
};
void encodeJson(JsonTextWriter& out, const Long& document) {
    out.beginArray();
    for (int i = 0; i < document.entries; ++i) out.string("entry " + std::to_string(i));
    if (document.broken) out.number(std::nan(""));
    out.endArray();
}

TEST(JSONFile, WritesIntoMissingFoldersAndReadsBack) {
    test::TempFolder temp;
    const fs::path file = temp / "a/b/c/doc.json";
    JSONFile::write(Sample{.value = 60, .path = "x/y"}, file);
    EXPECT_EQ(test::readFileBytes(file), "{\n  \"path\" : \"x/y\",\n  \"value\" : 60\n}");
    EXPECT_EQ(JSONFile::read<Sample>(file).path, "x/y");
    // Nothing but the document is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(JSONFile, FailedWritesLeaveTheOldFileAndNoTemporaryFile) {
    test::TempFolder temp;
    const fs::path file = temp / "doc.json";
    JSONFile::write(Sample{.value = 1}, file);
    const std::string before = test::readFileBytes(file);

    // Encoding error: nothing written, also when most of a streamed document
    // had reached its temporary file.
    EXPECT_THROW(JSONFile::write(Sample{.value = std::nan("")}, file), JsonEncodingError);
    EXPECT_EQ(test::readFileBytes(file), before);
    EXPECT_THROW(JSONFile::write(Long{.entries = 50'000, .broken = true}, file), JsonEncodingError);
    EXPECT_EQ(test::readFileBytes(file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    JSONFile::write(Long{.entries = 50'000}, file);
    EXPECT_EQ(test::readFileBytes(file), JSONFile::encode(Long{.entries = 50'000}));
    JSONFile::write(Sample{.value = 1}, file);

    // The parent path is an ordinary file.
    EXPECT_THROW(JSONFile::write(Sample{}, file / "inner.json"), FileError);
    EXPECT_EQ(test::readFileBytes(file), before);

    // A folder stands where the file should be.
    fs::create_directory(temp / "folder.json");
    EXPECT_THROW(JSONFile::write(Sample{}, temp / "folder.json"), FileError);
    EXPECT_TRUE(fs::is_directory(temp / "folder.json"));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2);
}

TEST(JSONFile, ReadErrorsNameTheFileAndTheCause) {
    test::TempFolder temp;
    try {
        (void)JSONFile::read<Sample>(temp / "missing.json");
        FAIL();
    } catch (const FileError& error) {
        EXPECT_TRUE(error.isNotFound());
        EXPECT_NE(std::string(error.what()).find("missing.json"), std::string::npos);
    }
    test::writeFileBytes(temp / "bad.json", R"({"value": "x", "path": "p"})");
    try {
        (void)JSONFile::read<Sample>(temp / "bad.json");
        FAIL();
    } catch (const JsonDecodingError& error) {
        EXPECT_STREQ(error.what(),
                     "The file “bad.json” could not be read: The value at value must be a number, not a string.");
    }
    test::writeFileBytes(temp / "empty.json", "");
    EXPECT_THROW((void)JSONFile::read<Sample>(temp / "empty.json"), JsonDecodingError);
}

TEST(JSONFile, RefusesWhatIsNoRegularFileOrTooLargeForADocument) {
    test::TempFolder temp;
    ASSERT_EQ(::mkfifo((temp / "fifo.json").c_str(), 0600), 0);
    // Sparse: as large as it claims, without taking the disk.
    const fs::path huge = temp / "huge.json";
    test::writeFileBytes(huge, "{}");
    fs::resize_file(huge, JSONFile::kMaximumDocumentSize + 1);
    struct Case {
        fs::path file;
        std::string reason;
    };
    const Case cases[] = {
        // Opening a FIFO for reading used to wait for a writer forever.
        {temp / "fifo.json", "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {huge, "it is larger than 16 MB, more than any document holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            (void)JSONFile::readBytes(c.file);
            ADD_FAILURE() << "read";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "The file “" + c.file.string() + "” could not be read: " + c.reason + ".");
            EXPECT_FALSE(error.isNotFound());
        }
    }
    // The largest document there may be still reads.
    fs::resize_file(huge, JSONFile::kMaximumDocumentSize);
    EXPECT_EQ(JSONFile::readBytes(huge).size(), JSONFile::kMaximumDocumentSize);
}

TEST(JSONFile, WritesThroughLinksAndOnlyEverAsARegularFile) {
    test::TempFolder temp;
    fs::create_directory(temp / "real");
    const std::string encoded = JSONFile::encode(Sample{.value = 2});

    // A link is kept and the file it names replaced, also when that file does not exist yet.
    test::writeFileBytes(temp / "real/doc.json", "old");
    fs::create_symlink("real/doc.json", temp / "link.json");
    fs::create_symlink("real/new.json", temp / "dangling.json");
    JSONFile::write(Sample{.value = 2}, temp / "link.json");
    JSONFile::write(Sample{.value = 2}, temp / "dangling.json");
    for (const char* link : {"link.json", "dangling.json"}) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(fs::is_symlink(temp / link));
        EXPECT_EQ(test::readFileBytes(temp / link), encoded);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "real"), fs::directory_iterator()), 2);

    // A document is never poured into a device or a pipe: it could not be read back.
    // (The FIFO has a reader, so that writing into it cannot hang.)
    const fs::path fifo = temp / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fs::create_symlink("/dev/null", temp / "device.json");
    for (const fs::path& target : {fifo, temp / "device.json", fs::path("/dev/null")}) {
        SCOPED_TRACE(target.string());
        try {
            JSONFile::write(Sample{.value = 2}, target);
            ADD_FAILURE() << "written";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The file “" + target.string() + "” could not be written: it is not a regular file.");
        }
    }
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing arrived
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(temp / "device.json"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 5);
}

TEST(JSONFile, OutputGoesStraightIntoAPipeWithoutWaitingForAReader) {
    test::TempFolder temp;
    const std::string encoded = JSONFile::encode(Sample{.value = 2});
    const fs::path fifo = temp / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // Nothing reads: refused at once instead of waiting for a reader.
    try {
        JSONFile::writeOutput(Sample{.value = 2}, fifo);
        ADD_FAILURE() << "written";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The file “" + fifo.string() + "” could not be written: no program is reading from it.");
    }

    // A reader gets the document; the FIFO stays a FIFO.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    JSONFile::writeOutput(Sample{.value = 2}, fifo);
    EXPECT_TRUE(fs::is_fifo(fifo));
    std::string received(encoded.size() + 1, '\0');
    const ssize_t count = ::read(reader, received.data(), received.size());
    ::close(reader);
    EXPECT_EQ(received.substr(0, count > 0 ? static_cast<size_t>(count) : 0), encoded);

    // A regular file is replaced as any document is.
    JSONFile::writeOutput(Sample{.value = 2}, temp / "report.json");
    EXPECT_EQ(test::readFileBytes(temp / "report.json"), encoded);
}

TEST(JSONFile, AWriterKilledWhileWritingLeavesNoTemporaryFile) {
    test::TempFolder temp;
    const fs::path file = temp / "doc.json";
    JSONFile::write(Sample{.value = 1}, file);
    const std::string before = test::readFileBytes(file);

    // The file-size limit kills the child with SIGXFSZ in the middle of writing
    // its temporary file: a document written whole, and one streamed.
    const std::function<void()> writes[] = {
        [&] { JSONFile::write(Sample{.value = 3, .path = std::string(4096, 'x')}, file); },
        [&] { JSONFile::write(Long{.entries = 50'000}, file); },
    };
    for (const auto& write : writes) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            const rlimit small{64, 64};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::setrlimit(RLIMIT_FSIZE, &small);
            write();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        EXPECT_EQ(test::readFileBytes(file), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    }
}

TEST(JSONFile, RemoveTakesFilesOnlyNeverFolders) {
    test::TempFolder temp;
    EXPECT_FALSE(JSONFile::remove(temp / "none.json"));
    JSONFile::write(Sample{}, temp / "doc.json");
    EXPECT_TRUE(JSONFile::remove(temp / "doc.json"));
    fs::create_directories(temp / "dir/child");
    EXPECT_THROW(JSONFile::remove(temp / "dir"), FileError);
    EXPECT_TRUE(fs::exists(temp / "dir/child"));
}

}  // namespace
}  // namespace lumenta
