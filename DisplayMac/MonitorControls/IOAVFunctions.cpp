/*
 * Opens IOKit through the symbol source and binds the private AV service create, read and write
 * functions by name.
 */
#include "DisplayMac/MonitorControls/IOAVFunctions.h"

namespace lumenta {

std::optional<IOAVFunctions> IOAVFunctions::load(SymbolSource& symbols) {
    const std::optional<LibraryHandle> ioKit = symbols.open(kIOKitPath, kOpenLazyLocal);
    if (!ioKit) return std::nullopt;
    IOAVFunctions functions{
        .create = symbols.lookup<AVServiceSymbol::CreateWithService>(ioKit, AVServiceSymbol::kCreateWithService),
        .read = symbols.lookup<AVServiceSymbol::ReadI2C>(ioKit, AVServiceSymbol::kReadI2C),
        .write = symbols.lookup<AVServiceSymbol::WriteI2C>(ioKit, AVServiceSymbol::kWriteI2C),
    };
    // A partial set cannot drive a transport, so a single missing symbol gives nothing.
    if (!functions.create || !functions.read || !functions.write) return std::nullopt;
    return functions;
}

}  // namespace lumenta
