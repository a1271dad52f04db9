#include "platform/pictures/png_chunks.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF; // the format's own limit

uint32_t BigEndian32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

int Channels(int colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default: // grey and palette
        return 1;
    }
}

// A chunk type as the file names it, for the message; anything not a letter shows as '?'.
std::string TypeName(std::string_view type) {
    std::string name(type);
    for (char& c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            c = '?';
    return name;
}

} // namespace

uint64_t MostInflatedBytes(uint64_t compressed) {
    return compressed > (UINT64_MAX - 1024) / 1032 ? UINT64_MAX : compressed * 1032 + 1024;
}

uint64_t LeastPngPixelBytes(const PngLayout& layout) {
    // Sizes up to 2^32 - 1 and 64 bits a pixel can pass 2^64 bits: count whole bytes, saturating.
    const uint64_t pixels = static_cast<uint64_t>(layout.width) * layout.height;
    const auto bits = static_cast<uint64_t>(layout.bitDepth * Channels(layout.colourType));
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(pixels / 8, bits, &bytes))
        return UINT64_MAX;
    return bytes + (pixels % 8) * bits / 8;
}

std::string PngChunkProblem(std::string_view bytes, PngLayout* layout) {
    PngLayout read;
    if (bytes.substr(0, kSignature.size()) != kSignature)
        return "不是PNG图片。";
    bool header = false;
    size_t at = kSignature.size();
    // Fewer than a length and a type left: the library stops at once.
    while (bytes.size() - at >= 8) {
        const uint32_t length = BigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        const size_t left = bytes.size() - at - 8;
        if (length > kMaxChunkLength || length > left)
            return "已损坏：其中的数据块 " + TypeName(type) + " 声明有 " + std::to_string(length) +
                   " 字节，而文件只余下 " + std::to_string(left) + " 字节。";
        const std::string_view data = bytes.substr(at + 8, length);
        if (!header) {
            if (type != "IHDR" || length < 13)
                return "已损坏：缺少图像头（IHDR）。";
            header = true;
            read.width = BigEndian32(data, 0);
            read.height = BigEndian32(data, 4);
            read.bitDepth = static_cast<unsigned char>(data[8]);
            read.colourType = static_cast<unsigned char>(data[9]);
        } else if (type == "tRNS" && read.imageDataBytes == 0) {
            read.transparency = true;
        } else if (type == "IDAT") {
            read.imageDataBytes += length;
        } else if (type == "IEND") {
            break;
        }
        // The CRC may be cut off: the library then fails on its own, at no cost.
        at += 8 + static_cast<size_t>(length) + std::min<size_t>(4, left - length);
    }
    if (layout != nullptr)
        *layout = read;
    if (!header)
        return "已损坏：缺少图像头（IHDR）。";
    const uint64_t needed = LeastPngPixelBytes(read);
    const uint64_t most = MostInflatedBytes(read.imageDataBytes);
    if (needed > most)
        return "（" + std::to_string(read.width) + "×" + std::to_string(read.height) + "）的图像数据只有 " +
               std::to_string(read.imageDataBytes) + " 字节，解压后至多 " + std::to_string(most) +
               " 字节，而图片至少需要 " + std::to_string(needed) + " 字节。";
    return {};
}

} // namespace platform
