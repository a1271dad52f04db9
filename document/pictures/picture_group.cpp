/*
 * Parses a group of records, each an 8-byte header of two little-endian 32-bit values (picture
 * length, then delay) followed by that many picture bytes, into frames in file order. A file over
 * maxFileBytes, a tail shorter than a header, a record past maxFrames, or a length past the end
 * refuses the whole group with kPictureGroupReadError and an English detail. Ok is set only when
 * the loop ends without refusal. A zero-length record ends the group, and any bytes after it are
 * ignored.
 */
#include "document/pictures/picture_group.h"

namespace {

// Least significant byte first: bytes 10 00 00 00 read as 16.
uint32_t ReadLe32(std::string_view bytes, size_t at) {
    const auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

PictureGroupReadResult Refuse(std::string detail) {
    PictureGroupReadResult result;
    result.Message = kPictureGroupReadError;
    result.Detail = std::move(detail);
    return result;
}

} // namespace

PictureGroupReadResult ReadPictureGroup(std::string_view bytes, const PictureGroupLimits& limits) {
    if (static_cast<int64_t>(bytes.size()) > limits.maxFileBytes) {
        return Refuse("file larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    }
    PictureGroupReadResult result;
    size_t p = 0;
    while (p < bytes.size()) {
        const size_t remaining = bytes.size() - p;
        if (remaining < 8) {
            return Refuse("record at " + std::to_string(p) + ": " + std::to_string(remaining) +
                          " bytes left, a record header needs 8");
        }
        // Tested before each further header: exactly maxFrames records pass, and a further header
        // is refused.
        if (result.Frames.size() >= limits.maxFrames) {
            return Refuse("more than " + std::to_string(limits.maxFrames) + " frames");
        }
        const uint32_t length = ReadLe32(bytes, p);
        // The delay is taken as signed: FF FF FF FF reads as -1.
        const int delay = static_cast<int32_t>(ReadLe32(bytes, p + 4));
        p += 8;
        // Compared against what remains, not as p + length, so a length near 2^32 cannot overflow
        // the sum.
        if (length > bytes.size() - p) {
            return Refuse("record at " + std::to_string(p - 8) + " claims " + std::to_string(length) +
                          " picture bytes, " + std::to_string(bytes.size() - p) + " remain");
        }
        // The frame is added before the zero-length test, so the ending record stays as a last
        // frame with an empty picture.
        PictureGroupFrame& frame = result.Frames.emplace_back();
        frame.Delay = delay;
        frame.Picture.assign(bytes.substr(p, length));
        p += length;
        // The writer never writes an empty picture: a zero length is where the group ends.
        if (length == 0) {
            break;
        }
    }
    result.Ok = true;
    return result;
}
