/*
 * Extracts MP3 audio from an FLV file by walking its tags. After the header, each tag has an
 * 11-byte header giving its type and 24-bit data size, then the data and a 4-byte previous-tag
 * size. For MP3 audio tags, the data after the first byte is appended; a filtered tag or any other
 * coding ends with NotMp3 and no sound.
 */
#include "tools/export/flv_audio.h"

#include <cstdint>
#include <string>

namespace {

// Reads `size` bytes most significant first; at most 4 fit the 32-bit result.
uint32_t BigEndian(const unsigned char* p, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        v = v << 8 | p[i];
    }
    return v;
}

constexpr int kTagAudio = 8;
constexpr int kCodingMp3 = 2;
constexpr int kCodingMp3At8k = 14;

} // namespace

FlvAudioResult ReadFlvMp3Audio(std::string_view bytes) {
    FlvAudioResult result;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 9 || bytes.substr(0, 3) != "FLV") {
        result.problem = FlvAudioResult::Problem::NotFlv;
        result.detail = "no FLV header";
        return result;
    }
    // Bytes 5 to 8 big-endian; 00 00 00 09 gives 9.
    const size_t headerSize = BigEndian(p + 5, 4);
    if (headerSize < 9 || headerSize > n) {
        result.problem = FlvAudioResult::Problem::NotFlv;
        result.detail = "the FLV header's size is out of range";
        return result;
    }
    bool anyAudio = false;
    // Each tag is preceded by the 4-byte size of the tag before it.
    size_t at = headerSize + 4;
    while (at + 11 <= n) {
        const int type = p[at] & 0x1F;
        const bool filtered = (p[at] & 0x20) != 0;
        const size_t dataSize = BigEndian(p + at + 1, 3);
        const size_t data = at + 11;
        // Written as n - data so a large size cannot overflow; the loop test keeps data <= n.
        if (dataSize > n - data) {
            break;
        }
        if (type == kTagAudio && dataSize > 0) {
            anyAudio = true;
            // The high four bits of the first data byte are the coding; 0x2F gives 2, MP3.
            const int coding = p[data] >> 4;
            if (filtered || (coding != kCodingMp3 && coding != kCodingMp3At8k)) {
                result.problem = FlvAudioResult::Problem::NotMp3;
                result.detail = filtered ? "encrypted audio" : "audio coding " + std::to_string(coding);
                result.mp3.clear();
                return result;
            }
            // The first data byte is the audio header, not sound, so it is skipped; dataSize > 0
            // keeps dataSize - 1 from wrapping.
            result.mp3.append(bytes.substr(data + 1, dataSize - 1));
        }
        at = data + dataSize + 4;
    }
    // An audio tag cut short breaks the loop unseen, so a file whose only audio is truncated also
    // counts as NoAudio.
    if (!anyAudio) {
        result.problem = FlvAudioResult::Problem::NoAudio;
        result.detail = "no audio tag";
    }
    return result;
}
