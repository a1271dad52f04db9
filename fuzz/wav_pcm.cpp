// Reads arbitrary bytes as a WAV file, as the player takes a sound (a cut file up to its end) and
// as the video export takes one (a cut file refused): every chunk size is checked against the
// bytes there are, and the format and the samples found lie inside them, the samples in whole
// frames. Whatever the strict read accepts, the lenient one accepts with the same samples.
#include "platform/sound/wav_pcm.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool Inside(std::string_view part, std::string_view bytes) {
    return part.empty() ||
           (part.data() >= bytes.data() && part.data() + part.size() <= bytes.data() + bytes.size());
}

void Check(const platform::WavReadResult& read, std::string_view bytes) {
    if (!read.Ok())
        return;
    const platform::WavPcm& pcm = read.pcm;
    const size_t frame = static_cast<size_t>(pcm.channels) * static_cast<size_t>(pcm.bitsPerSample / 8);
    if (frame == 0 || static_cast<size_t>(pcm.blockAlign) != frame || pcm.samples.size() % frame != 0 ||
        pcm.format.size() < 16 || !Inside(pcm.samples, bytes) || !Inside(pcm.format, bytes))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::WavReadResult lenient = platform::ReadWavPcm(bytes);
    const platform::WavReadResult strict = platform::ReadWavPcm(bytes, platform::WavCut::Refuse);
    Check(lenient, bytes);
    Check(strict, bytes);
    if (strict.Ok() && (!lenient.Ok() || lenient.pcm.samples.data() != strict.pcm.samples.data() ||
                        lenient.pcm.samples.size() != strict.pcm.samples.size()))
        __builtin_trap();
    return 0;
}
