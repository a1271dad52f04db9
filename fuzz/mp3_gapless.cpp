// Reads arbitrary bytes as the start of an MP3 (an ID3v2 tag, then the first frame with its length
// tag) and trims a decoded sound by what it found: every offset stays inside the bytes there are,
// and the trimmed sound is never longer than the decoded one.
#include "platform/sound/mp3_gapless.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t id3 = std::min(platform::Id3v2Length(bytes), size);
    const platform::Mp3Gapless gapless = platform::ReadMp3Gapless(bytes.substr(id3));
    if (gapless.Known() && (gapless.delay < 0 || gapless.delay > 4095))
        __builtin_trap();
    std::string decoded(std::min<size_t>(size * 4, 1 << 16), 's');
    const size_t before = decoded.size();
    platform::TrimToGapless(decoded, 4, gapless);
    if (decoded.size() > before)
        __builtin_trap();
    return 0;
}
