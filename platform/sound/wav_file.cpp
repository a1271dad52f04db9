/*
 * Writes a 44-byte RIFF/WAVE header (a 16-byte PCM format chunk, then a data chunk header), all
 * numbers little-endian, followed by the samples.
 */
#include "platform/sound/sound_recorder.h"

#include <cstdint>

namespace platform {

std::string WavFileBytes(const std::string& samples, int sampleRate, int channels, int bitsPerSample) {
    // Bytes per frame: 1 channel of 16 bits gives 2.
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bitsPerSample / 8);
    std::string out;
    out.reserve(44 + samples.size());
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    // A whole number of sample frames.
    const size_t data = blockAlign > 0 ? samples.size() / blockAlign * blockAlign : 0;
    out += "RIFF";
    // Counts everything after these first 8 bytes. For example, 1001 sample bytes at 2 per frame
    // keep 1000, giving 36 + 1000 = 1036.
    put32(static_cast<uint32_t>(36 + data));
    out += "WAVEfmt ";
    put32(16);
    put16(1); // PCM
    put16(static_cast<uint32_t>(channels));
    put32(static_cast<uint32_t>(sampleRate));
    // Byte rate: 22050 × 2 = 44100.
    put32(static_cast<uint32_t>(sampleRate) * blockAlign);
    put16(blockAlign);
    put16(static_cast<uint32_t>(bitsPerSample));
    out += "data";
    put32(static_cast<uint32_t>(data));
    out.append(samples, 0, data);
    return out;
}

} // namespace platform
