/*
 * Tests userMessage, which turns whatever was caught, held as a std::exception_ptr, into one
 * sentence for the user. The project's own error types pass their text through unchanged. Standard
 * filesystem and system errors get a sentence built from their error code, quoting the path when
 * there is one. Anything without usable text falls back to one generic sentence: an empty message,
 * a thrown non-exception, or a null pointer. The last check shows userMessage also takes a
 * DisplayError value directly.
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Support/ErrorText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <system_error>

namespace lumenta {
namespace {

// Throws and catches the value so each case holds a real exception_ptr, as a catch-all block
// would, even for types such as int.
template <class E>
std::exception_ptr thrown(E error) {
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

TEST(ErrorText, EveryCaughtErrorBecomesASentence) {
    // Each expected text is compared whole, so any change in wording, capitalisation or final
    // punctuation must be made here too.
    const struct {
        const char* name;
        std::exception_ptr error;
        std::string expected;
    } cases[] = {
        {"display error", thrown(DisplayError::invalid("Choose a mode this display supports.")),
         "Choose a mode this display supports."},
        {"file error",
         thrown(FileError("The file “a.json” could not be read: Permission denied.", "a.json",
                          std::make_error_code(std::errc::permission_denied))),
         "The file “a.json” could not be read: Permission denied."},
        {"decoding error", thrown(JsonDecodingError("The key id is missing.")), "The key id is missing."},
        {"out of memory", thrown(std::bad_alloc()), "There is not enough memory to finish this operation."},
        {"file-system error with a path",
         thrown(std::filesystem::filesystem_error("create_directories", "/data/Lumenta",
                                                  std::make_error_code(std::errc::permission_denied))),
         "The file “/data/Lumenta” could not be used: permission denied."},
        {"file-system error without a path",
         thrown(std::filesystem::filesystem_error("space", std::make_error_code(std::errc::io_error))),
         "A file operation failed: input/output error."},
        {"system error", thrown(std::system_error(std::make_error_code(std::errc::no_space_on_device), "write")),
         "The operation failed: no space left on device."},
        {"empty text", thrown(std::runtime_error("")), "An unexpected error occurred."},
        {"not an exception class", thrown(42), "An unexpected error occurred."},
        {"nothing thrown", std::exception_ptr(), "An unexpected error occurred."},
    };
    for (const auto& c : cases) {
        // Labels any failed expectation with the case's name, so a failure inside the loop shows
        // which error type broke.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(userMessage(c.error), c.expected);
    }
    EXPECT_EQ(userMessage(DisplayError::backend("The display did not respond.")), "The display did not respond.");
}

}  // namespace
}  // namespace lumenta
