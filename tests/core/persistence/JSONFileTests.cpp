#include "DisplayCore/Model/DisplayOrigin.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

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

    // Encoding error: nothing written.
    EXPECT_THROW(JSONFile::write(Sample{.value = std::nan("")}, file), JsonEncodingError);
    EXPECT_EQ(test::readFileBytes(file), before);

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
