#pragma once

#include "Platform/AVService.h"
#include "Platform/SymbolSource.h"

#include <functional>
#include <optional>

namespace lumenta {

// The three private AV service functions of IOKit, found by name.
struct IOAVFunctions {
    // IOAVServiceCreateWithService: an allocator (null for the default) and a registry service.
    std::function<AVServiceSymbol::CreateWithService> create;
    // IOAVServiceReadI2C.
    std::function<AVServiceSymbol::ReadI2C> read;
    // IOAVServiceWriteI2C.
    std::function<AVServiceSymbol::WriteI2C> write;

    // Opens IOKit (lazy, local) and finds all three; nothing unless every one is
    // there. The library stays open.
    static std::optional<IOAVFunctions> load(SymbolSource& symbols);
};

}  // namespace lumenta
