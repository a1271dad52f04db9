// The GIF import after reading: every frame composed onto the logical screen and turned into
// picture bytes, with the programs' own limits (no tighter ones here).
#include "document/pictures/gif_import.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<GifImport> import =
        PrepareGifImport(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!import)
        return 0;
    // One delay per picture, and a screen the pictures were composed on.
    if (import->Pictures.empty() || import->Pictures.size() != import->Delays.size() || import->Width < 1 ||
        import->Height < 1)
        __builtin_trap();
    return 0;
}
