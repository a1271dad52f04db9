#include "platform/sound/mp3_gapless.h"

#include <algorithm>

namespace platform {

namespace {

uint32_t Byte(std::string_view b, size_t at) {
    return static_cast<unsigned char>(b[at]);
}

uint32_t BigEndian32(std::string_view b, size_t at) {
    return Byte(b, at) << 24 | Byte(b, at + 1) << 16 | Byte(b, at + 2) << 8 | Byte(b, at + 3);
}

} // namespace

size_t Id3v2Length(std::string_view head) {
    if (head.size() < 10 || head.substr(0, 3) != "ID3") {
        return 0;
    }
    // A synchsafe size: seven bits to a byte, the header's ten bytes not counted.
    const size_t size = Byte(head, 6) << 21 | Byte(head, 7) << 14 | Byte(head, 8) << 7 | Byte(head, 9);
    return 10 + size;
}

Mp3Gapless ReadMp3Gapless(std::string_view frame) {
    if (frame.size() < 4 || Byte(frame, 0) != 0xFF || (Byte(frame, 1) & 0xE0) != 0xE0) {
        return {};
    }
    const uint32_t version = (Byte(frame, 1) >> 3) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const uint32_t layer = (Byte(frame, 1) >> 1) & 3;   // 1: layer III
    if (version == 1 || layer != 1) {
        return {};
    }
    const bool mpeg1 = version == 3;
    const bool mono = (Byte(frame, 3) >> 6) == 3;
    const size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    size_t at = 4 + sideInfo;
    if (frame.size() < at + 8 || (frame.substr(at, 4) != "Xing" && frame.substr(at, 4) != "Info")) {
        return {};
    }
    const uint32_t flags = BigEndian32(frame, at + 4);
    at += 8;
    if ((flags & 1) == 0 || frame.size() < at + 4) {
        return {}; // no frame count
    }
    const int64_t frames = BigEndian32(frame, at);
    at += 4;
    at += (flags & 2) != 0 ? 4 : 0;   // byte count
    at += (flags & 4) != 0 ? 100 : 0; // seek table
    at += (flags & 8) != 0 ? 4 : 0;   // quality
    // The encoder's extension: 9 bytes of its name and version, then 12 bytes of settings, then
    // the delay and the padding, 12 bits each.
    if (frame.size() < at + 24) {
        return {};
    }
    const int delay = static_cast<int>(Byte(frame, at + 21) << 4 | Byte(frame, at + 22) >> 4);
    const int padding = static_cast<int>((Byte(frame, at + 22) & 0x0F) << 8 | Byte(frame, at + 23));
    const int64_t samplesPerFrame = mpeg1 ? 1152 : 576;
    Mp3Gapless gapless;
    gapless.samples = frames * samplesPerFrame - delay - padding;
    gapless.delay = delay;
    gapless.padding = padding;
    return gapless.Known() ? gapless : Mp3Gapless{};
}

void TrimToGapless(std::string& samples, int frameBytes, const Mp3Gapless& gapless) {
    if (!gapless.Known() || frameBytes <= 0) {
        return;
    }
    const auto bytes = static_cast<size_t>(frameBytes);
    const size_t decoded = samples.size() / bytes;
    const auto wanted = static_cast<size_t>(gapless.samples);
    if (decoded <= wanted) {
        return;
    }
    const int64_t framed = gapless.samples + gapless.delay + gapless.padding;
    const int64_t before = gapless.delay + kMp3DecoderDelay + (static_cast<int64_t>(decoded) - framed);
    // An encoder that padded less than the decoder's delay cut the end of the sound: what is left
    // of it is kept, from its right start.
    const size_t first = std::min(static_cast<size_t>(std::max<int64_t>(before, 0)), decoded);
    samples = samples.substr(first * bytes, std::min(wanted, decoded - first) * bytes);
}

} // namespace platform
