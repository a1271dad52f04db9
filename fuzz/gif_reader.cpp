// Reads arbitrary bytes as a GIF animation and composes what was read, with the limits the
// programs read with: every size and code stream is checked before anything is allocated or
// written.
#include "platform/gif/gif_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::GifReadResult result = platform::ReadGifAnimation(bytes);
    if (!result.ok)
        return 0;
    // Each frame only touches its own rectangle, so composing every one stays cheap.
    platform::GifCompositor compositor(result.animation);
    while (!compositor.AtEnd())
        (void)compositor.Next();
    return 0;
}
