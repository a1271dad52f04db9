#include "tools/export/mp3_frames.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kSearchLimit = kMp3SearchBytes;

struct FrameHeader {
    int sampleRate = 0;
    int length = 0;  // bytes, header included
    int samples = 0; // per channel
    bool stereo = false;
};

// The layer III header at `p` (4 bytes there), or a zero length when it is none.
FrameHeader ParseHeader(const unsigned char* p) {
    FrameHeader h;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) {
        return h;
    }
    const int version = (p[1] >> 3) & 3; // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
    const int layer = (p[1] >> 1) & 3;   // 1 layer III
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return h; // free-format streams have no length in their headers
    }
    static constexpr int kBitratesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int kBitratesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRatesV1[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int kbps = mpeg1 ? kBitratesV1[bitrateIndex] : kBitratesV2[bitrateIndex];
    h.sampleRate = kRatesV1[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (p[2] >> 1) & 1;
    h.samples = mpeg1 ? 1152 : 576;
    h.length = (mpeg1 ? 144000 : 72000) * kbps / h.sampleRate + padding;
    h.stereo = (p[3] >> 6) != 3;
    return h;
}

// The size of the ID3 version 2 tag at the start of `bytes`, 0 when there is none; a tag that
// claims more than there is covers everything.
size_t Id3v2Size(std::string_view bytes) {
    return std::min(Id3v2TagLength(bytes), bytes.size());
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return b.length > 0 && a.sampleRate == b.sampleRate && a.stereo == b.stereo && a.samples == b.samples;
}

} // namespace

size_t Id3v2TagLength(std::string_view head) {
    if (head.size() < 10 || head.substr(0, 3) != "ID3") {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    size_t size = 0;
    for (int i = 6; i < 10; ++i) {
        size = size << 7 | (p[i] & 0x7Fu); // syncsafe: seven bits a byte
    }
    size += 10;
    if ((p[5] & 0x10) != 0) {
        size += 10; // a footer follows
    }
    return size;
}

Mp3ReadResult ReadMp3Frames(std::string_view bytes) {
    Mp3ReadResult result;
    // Tags in front (some files carry more than one) and the 128-byte tag at the end.
    while (size_t tag = Id3v2Size(bytes)) {
        bytes.remove_prefix(tag);
    }
    if (bytes.size() >= 128 && bytes.substr(bytes.size() - 128, 3) == "TAG") {
        bytes.remove_suffix(128);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // The first header that a second one follows, so that stray sync bytes are not taken for it;
    // looked for near the start only, so that the samples of some other kind of file are not.
    size_t start = n;
    FrameHeader first;
    const size_t searchEnd = std::min(n, kSearchLimit);
    for (size_t i = 0; i + 4 <= searchEnd; ++i) {
        const FrameHeader h = ParseHeader(p + i);
        if (h.length == 0 || i + static_cast<size_t>(h.length) > n) {
            continue;
        }
        const size_t next = i + static_cast<size_t>(h.length);
        if (next == n || (next + 4 <= n && SameStream(h, ParseHeader(p + next)))) {
            start = i;
            first = h;
            break;
        }
    }
    if (start == n) {
        result.detail = "no MPEG audio layer III frame found";
        return result;
    }
    size_t end = start;
    Mp3Frames& mp3 = result.mp3;
    while (end + 4 <= n) {
        const FrameHeader h = ParseHeader(p + end);
        if (!SameStream(first, h) || end + static_cast<size_t>(h.length) > n) {
            break;
        }
        end += static_cast<size_t>(h.length);
        mp3.SampleCount += static_cast<uint32_t>(h.samples);
        ++mp3.FrameCount;
    }
    mp3.Frames.assign(bytes.substr(start, end - start));
    mp3.SampleRate = first.sampleRate;
    mp3.Stereo = first.stereo;
    result.ok = true;
    return result;
}
