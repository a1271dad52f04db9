// Reads arbitrary bytes as a WAV file: every chunk size is checked against the bytes there are,
// and the samples found lie inside them in whole frames.
#include "platform/sound/wav_pcm.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::WavReadResult read = platform::ReadWavPcm(bytes);
    if (!read.Ok())
        return 0;
    const platform::WavPcm& pcm = read.pcm;
    const size_t frame = static_cast<size_t>(pcm.channels) * static_cast<size_t>(pcm.bitsPerSample / 8);
    if (frame == 0 || pcm.samples.size() % frame != 0 || pcm.samples.data() < bytes.data() ||
        pcm.samples.data() + pcm.samples.size() > bytes.data() + bytes.size())
        __builtin_trap();
    return 0;
}
