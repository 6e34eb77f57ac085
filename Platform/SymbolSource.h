#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumenta {

// An opened library; only meaningful to the symbol source that opened it.
struct LibraryHandle {
    uint64_t reference = 0;
    friend bool operator==(const LibraryHandle&, const LibraryHandle&) = default;
};

// Lazy binding, symbols kept local: the mode the display layer opens frameworks with.
inline constexpr int kOpenLazyLocal = 5;

// Functions looked up by name at run time: the window server's private calls and
// others that no public header offers. A found symbol is a typed function; a name
// that is not there is simply absent, and so is a symbol looked up with a
// signature other than its own.
class SymbolSource {
public:
    virtual ~SymbolSource() = default;

    // Opens the library at the path; absent when it does not open.
    virtual std::optional<LibraryHandle> open(const std::string& path, int mode) = 0;
    virtual void close(LibraryHandle library) = 0;

    // In the library, or in the process-wide default namespace when no library is
    // given. Holds a std::function of the symbol's signature, or nothing.
    virtual std::any find(std::optional<LibraryHandle> library, std::string_view name) = 0;

    template <class Signature>
    std::function<Signature> lookup(std::optional<LibraryHandle> library, std::string_view name) {
        std::any symbol = find(library, name);
        if (auto* function = std::any_cast<std::function<Signature>>(&symbol)) return *function;
        return {};
    }
};

}  // namespace lumenta
