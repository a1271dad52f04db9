#include "platform/sound/wav_pcm.h"

#include "platform/bytes/little_endian.h"

#include <cstdint>

namespace platform {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint32_t U32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(LoadLittleEndian(bytes.data() + at, 4));
}

uint16_t U16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(LoadLittleEndian(bytes.data() + at, 2));
}

WavReadResult Problem(WavProblem problem, std::string detail) {
    WavReadResult result;
    result.problem = problem;
    result.detail = std::move(detail);
    return result;
}

} // namespace

WavReadResult ReadWavPcm(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return Problem(WavProblem::NotWav, "no RIFF/WAVE header");
    }
    bool haveFormat = false;
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        const uint64_t left = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > left) {
                return Problem(WavProblem::Damaged, "a format chunk too short or past the end");
            }
            format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            rate = U32(bytes, body + 4);
            blockAlign = U16(bytes, body + 12);
            bits = U16(bytes, body + 14);
            if (format == kFormatExtensible && size >= 26) {
                format = U16(bytes, body + 24); // the sub-format's first two bytes
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                return Problem(WavProblem::Damaged, "samples before the format");
            }
            if (format != kFormatPcm && format != kFormatFloat) {
                return Problem(WavProblem::NotPcm, "encoding " + std::to_string(format));
            }
            const bool isFloat = format == kFormatFloat;
            const bool bitsOk = isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!bitsOk || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
                blockAlign != channels * (bits / 8)) {
                return Problem(WavProblem::Damaged, "a format out of range");
            }
            uint64_t length = size < left ? size : left;
            length -= length % blockAlign;
            WavReadResult result;
            result.pcm.sampleRate = static_cast<int>(rate);
            result.pcm.channels = channels;
            result.pcm.bitsPerSample = bits;
            result.pcm.isFloat = isFloat;
            result.pcm.samples = bytes.substr(body, static_cast<size_t>(length));
            return result;
        }
        // Chunks are padded to an even length.
        const uint64_t next = size + (size & 1);
        if (next > left) {
            break;
        }
        at = body + static_cast<size_t>(next);
    }
    return Problem(WavProblem::Damaged, haveFormat ? "no samples" : "no format");
}

} // namespace platform
