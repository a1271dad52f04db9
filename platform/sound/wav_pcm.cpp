/*
 * Finds the format and samples of a RIFF/WAVE file in place: the views in the result point into
 * the given bytes, which must outlive it. Chunks are walked from offset 12 by their stated sizes.
 * The first format chunk before the samples is read, and the first data chunk is taken against it.
 * A lenient read returns as soon as it has the samples. A strict one first trims the bytes to the
 * RIFF size and walks to the end, so any chunk running past it makes the file Damaged.
 */
#include "platform/sound/wav_pcm.h"

#include "platform/bytes/little_endian.h"

#include <cstdint>

namespace platform {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// The caller keeps `at` plus the width inside the bytes: the header check, the 8-byte loop test
// and the format size check do so.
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

WavReadResult ReadWavPcm(std::string_view bytes, WavCut cut) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return Problem(WavProblem::NotWav, "no RIFF/WAVE header");
    }
    const bool strict = cut == WavCut::Refuse;
    if (strict) {
        // Bytes after the RIFF chunk are not part of the file's chunks.
        const uint64_t riffEnd = 8 + static_cast<uint64_t>(U32(bytes, 4));
        if (riffEnd > bytes.size()) {
            return Problem(WavProblem::Damaged, "the RIFF size runs past the end: the file is cut");
        }
        // A size under 4 would end before "WAVE": a size of 2 gives 10.
        if (riffEnd < 12) {
            return Problem(WavProblem::Damaged, "a RIFF size shorter than its own header");
        }
        bytes = bytes.substr(0, static_cast<size_t>(riffEnd));
    }
    bool haveFormat = false;
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    std::string_view formatBody;
    WavReadResult found;
    bool haveSamples = false;
    size_t at = 12;
    // `at` never passes the end, since a step is taken only when the next chunk starts before it,
    // so the subtraction stays non-negative.
    while (bytes.size() - at >= 8) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        const uint64_t left = bytes.size() - body;
        if (strict && size > left) {
            return Problem(WavProblem::Damaged, "chunk '" + std::string(id) + "' runs past the end");
        }
        if (id == "fmt " && !haveFormat && !haveSamples) {
            if (size < 16 || size > left) {
                return Problem(WavProblem::Damaged, "a format chunk too short or past the end");
            }
            // Offsets in the format body: code 0, channels 2, rate 4, byte rate 8 (unused), block
            // align 12, bits 14.
            format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            rate = U32(bytes, body + 4);
            blockAlign = U16(bytes, body + 12);
            bits = U16(bytes, body + 14);
            // Without the 26 bytes the code stays 0xFFFE and is reported NotPcm at the data chunk.
            if (format == kFormatExtensible && size >= 26) {
                format = U16(bytes, body + 24); // the sub-format's first two bytes
            }
            formatBody = bytes.substr(body, static_cast<size_t>(size));
            haveFormat = true;
        } else if (id == "data" && !haveSamples) {
            if (!haveFormat) {
                return Problem(WavProblem::Damaged, "samples before the format");
            }
            if (format != kFormatPcm && format != kFormatFloat) {
                return Problem(WavProblem::NotPcm, "encoding " + std::to_string(format));
            }
            const bool isFloat = format == kFormatFloat;
            const bool bitsOk = isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            // The frame must be exactly the channels' bytes: 2 channels of 24 bits give 6.
            if (!bitsOk || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
                blockAlign != channels * (bits / 8)) {
                return Problem(WavProblem::Damaged, "a format out of range");
            }
            // A lenient read takes what is left of a cut data chunk; either way it ends on a whole
            // frame: 1001 bytes at 4 per frame keep 1000.
            uint64_t length = size < left ? size : left;
            length -= length % blockAlign;
            found.pcm.sampleRate = static_cast<int>(rate);
            found.pcm.channels = channels;
            found.pcm.bitsPerSample = bits;
            found.pcm.isFloat = isFloat;
            found.pcm.blockAlign = blockAlign;
            found.pcm.format = formatBody;
            found.pcm.samples = bytes.substr(body, static_cast<size_t>(length));
            haveSamples = true;
            if (!strict) {
                return found;
            }
            // A strict read goes on to the end: a chunk after the samples that runs past it shows
            // a file that was cut.
        }
        // Chunks are padded to an even length; the last one may lack its pad byte.
        const uint64_t next = size + (size & 1);
        if (next >= left) {
            break;
        }
        at = body + static_cast<size_t>(next);
    }
    if (haveSamples) {
        return found;
    }
    return Problem(WavProblem::Damaged, haveFormat ? "no samples" : "no format");
}

} // namespace platform
