/*
 * Turns caught exceptions into sentences for the user. The exception_ptr overload rethrows to
 * recover the type. The reference overload tests types from most to least specific:
 * filesystem_error derives from system_error and must be checked before it.
 */
#include "DisplayCore/Support/ErrorText.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace lumenta {

namespace {

constexpr const char* kUnknownError = "An unexpected error occurred.";

// "Permission denied" → "permission denied", keeping acronyms ("I/O error") intact.
std::string sentenceCase(std::string text) {
    // Requiring a lowercase second letter keeps acronyms: in "I/O error" the '/' stops the change.
    if (text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

std::string fileSystemMessage(const std::filesystem::filesystem_error& error) {
    const std::string cause = sentenceCase(error.code().message());
    // With no path, the sentence cannot name a file.
    if (error.path1().empty()) return "A file operation failed: " + cause + ".";
    return "The file “" + error.path1().string() + "” could not be used: " + cause + ".";
}

}  // namespace

std::string userMessage(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "There is not enough memory to finish this operation.";
    if (const auto* fileError = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        return fileSystemMessage(*fileError);
    }
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&error)) {
        return "The operation failed: " + sentenceCase(systemError->code().message()) + ".";
    }
    const std::string text = error.what();
    // An empty what() would show nothing, so the general sentence replaces it.
    return text.empty() ? kUnknownError : text;
}

std::string userMessage(std::exception_ptr error) {
    if (!error) return kUnknownError;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return userMessage(caught);
    } catch (...) {
        // Thrown values that are not std::exception have no text to show.
        return kUnknownError;
    }
}

}  // namespace lumenta
