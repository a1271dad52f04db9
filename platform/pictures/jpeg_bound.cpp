#include "platform/pictures/jpeg_bound.h"

#include "platform/bytes/saturating.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {
namespace {

// A picture whose bytes fill a quarter of its blocks at the best ratio is taken: a photo cut
// short keeps most of what it shows, and what is missing is filled grey, as common readers do.
constexpr uint64_t kSlack = 4;

unsigned Byte(std::string_view b, size_t at) {
    return static_cast<unsigned char>(b[at]);
}

unsigned BigEndian16(std::string_view b, size_t at) {
    return Byte(b, at) << 8 | Byte(b, at + 1);
}

bool IsFrameHeader(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return (a + b - 1) / b;
}

// Where the entropy-coded data that starts at `at` ends: at the first marker that is neither a
// stuffed zero nor a restart, or at the end of the bytes.
size_t EntropyEnd(std::string_view b, size_t at) {
    while (at < b.size()) {
        const void* ff = std::memchr(b.data() + at, 0xFF, b.size() - at);
        if (ff == nullptr)
            return b.size();
        at = static_cast<size_t>(static_cast<const char*>(ff) - b.data());
        if (at + 1 >= b.size())
            return b.size();
        const unsigned next = Byte(b, at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
            at += 2;
        else if (next == 0xFF)
            at += 1; // fill before a marker
        else
            return at;
    }
    return b.size();
}

// A segment the library skips by its length without reading it: application data, a comment, the
// number of lines.
bool SkippedByLength(unsigned marker) {
    return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC;
}

// Blocks (or samples) of every component from the frame header's data, and of each by its
// identifier.
uint64_t CountBlocks(std::string_view frame, uint32_t width, uint32_t height, int components, bool lossless,
                     std::array<uint64_t, 256>& byIdentifier) {
    int hMax = 1;
    int vMax = 1;
    for (int i = 0; i < components; ++i) {
        const unsigned sampling = Byte(frame, 6 + 3 * static_cast<size_t>(i) + 1);
        hMax = std::max(hMax, static_cast<int>(sampling >> 4));
        vMax = std::max(vMax, static_cast<int>(sampling & 15));
    }
    uint64_t blocks = 0;
    for (int i = 0; i < components; ++i) {
        const unsigned sampling = Byte(frame, 6 + 3 * static_cast<size_t>(i) + 1);
        const uint64_t h = std::max(1u, sampling >> 4);
        const uint64_t v = std::max(1u, sampling & 15);
        const uint64_t w = CeilDiv(uint64_t{width} * h, static_cast<uint64_t>(hMax));
        const uint64_t t = CeilDiv(uint64_t{height} * v, static_cast<uint64_t>(vMax));
        const uint64_t own = lossless ? w * t : CeilDiv(w, 8) * CeilDiv(t, 8);
        byIdentifier[Byte(frame, 6 + 3 * static_cast<size_t>(i))] = own;
        blocks += own;
    }
    return blocks;
}

// The blocks a scan header's components have.
uint64_t ScanBlocks(std::string_view header, const std::array<uint64_t, 256>& byIdentifier) {
    if (header.empty())
        return 0;
    const size_t count = Byte(header, 0);
    uint64_t blocks = 0;
    for (size_t i = 0; i < count && 1 + 2 * i < header.size(); ++i)
        blocks += byIdentifier[Byte(header, 1 + 2 * i)];
    return blocks;
}

} // namespace

uint64_t JpegLayout::CoefficientBytes() const {
    if (lossless || (!progressive && scans <= 1))
        return 0;
    return blocks * 64 * sizeof(int16_t);
}

uint64_t LeastJpegBits(const JpegLayout& layout) {
    if (layout.arithmetic)
        return layout.blocks <= kJpegFreeArithmeticBlocks ? 0 : layout.blocks;
    if (layout.lossless || layout.progressive)
        return layout.blocks;
    return layout.blocks * 2; // a DC difference and an end of block
}

uint64_t MostJpegScanBlocks(const JpegLayout& layout) {
    constexpr uint64_t kPerByte = 256;
    return std::max(kJpegFreeScanBlocks, layout.entropyBytes > UINT64_MAX / kPerByte
                                             ? UINT64_MAX
                                             : layout.entropyBytes * kPerByte);
}

std::string JpegBoundProblem(std::string_view b, JpegLayout* layout) {
    JpegLayout read;
    read.wholeSegmentBytes = b.size();
    std::array<uint64_t, 256> componentBlocks{};
    bool frame = false;
    size_t at = 2;
    while (at < b.size()) {
        if (Byte(b, at) != 0xFF) {
            ++at; // stray bytes between segments: the library skips them too
            continue;
        }
        const size_t segment = at;
        while (at < b.size() && Byte(b, at) == 0xFF)
            ++at;
        if (at >= b.size())
            break;
        const unsigned marker = Byte(b, at++);
        if (marker == 0xD9)
            break;
        // No marker but a stuffed zero, which the library skips as it does stray bytes; and
        // markers without a length.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        size_t length = b.size() - at < 2 ? 0 : BigEndian16(b, at);
        if (b.size() - at < 2 || length > b.size() - at) {
            read.wholeSegmentBytes = segment; // the file ends inside this segment
            break;
        }
        if (length < 2) {
            if (!SkippedByLength(marker))
                break;  // the library refuses the picture
            length = 2; // it reads on right after the length
        }
        const std::string_view data = b.substr(at + 2, length - 2);
        if (IsFrameHeader(marker) && !frame && data.size() >= 6) {
            const int components = static_cast<int>(Byte(data, 5));
            if (components >= 1 && data.size() >= 6 + 3 * static_cast<size_t>(components)) {
                frame = true;
                read.height = BigEndian16(data, 1);
                read.width = BigEndian16(data, 3);
                read.components = components;
                read.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
                read.lossless = marker == 0xC3 || marker == 0xC7 || marker == 0xCB || marker == 0xCF;
                read.arithmetic = marker >= 0xC9;
                read.blocks =
                    CountBlocks(data, read.width, read.height, components, read.lossless, componentBlocks);
            }
        }
        at += length;
        if (marker == 0xDA) {
            ++read.scans;
            read.scanBlocks = SaturatingAdd(read.scanBlocks, ScanBlocks(data, componentBlocks));
            const size_t end = EntropyEnd(b, at);
            read.entropyBytes += end - at;
            at = end;
        }
    }
    if (layout != nullptr)
        *layout = read;
    const std::string size = "（" + std::to_string(read.width) + "×" + std::to_string(read.height) + "）";
    const uint64_t least = LeastJpegBits(read);
    if (read.entropyBytes * 8 * kSlack < least) {
        if (read.arithmetic)
            return size + "的算术编码图像数据只有 " + std::to_string(read.entropyBytes) +
                   " 字节，而这么大的图片至少应有 " + std::to_string(CeilDiv(least, 8 * kSlack)) + " 字节。";
        return size + "的图像数据只有 " + std::to_string(read.entropyBytes) + " 字节，而填满图片至少需要 " +
               std::to_string(CeilDiv(least, 8)) + " 字节。";
    }
    if (read.scanBlocks > MostJpegScanBlocks(read))
        return size + "的图像数据只有 " + std::to_string(read.entropyBytes) + " 字节，却分成 " +
               std::to_string(read.scans) + " 遍扫描，解码要逐遍处理 " + std::to_string(read.scanBlocks) +
               " 个 8×8 的块，超过这些数据所能支持的 " + std::to_string(MostJpegScanBlocks(read)) + " 个。";
    return {};
}

} // namespace platform
