// Reads arbitrary bytes as a GIF animation and composes what was read: every size and code
// stream is checked before anything is allocated or written.
#include "platform/gif/gif_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    platform::GifReadLimits limits;
    limits.maxScreenPixels = 1 << 20;
    limits.maxTotalPixels = 1 << 22;
    limits.maxFrames = 256;
    const platform::GifReadResult result = platform::ReadGifAnimation(bytes, limits);
    if (!result.ok)
        return 0;
    platform::GifCompositor compositor(result.animation);
    for (int i = 0; i < 16 && !compositor.AtEnd(); ++i)
        (void)compositor.Next();
    return 0;
}
