/*
 * Packs the bit fields and records of an SWF file. BitWriter shifts bits most significant first
 * into pending_ and moves each full byte into bytes_; Rect and Matrix size their fields with
 * SignedBits, write them through a BitWriter and end byte-aligned with Take. Tag headers put the
 * code in the top ten bits of a 16-bit word and a short length in the low six, or mark a long
 * 32-bit length after it.
 */
#include "tools/export/swf_tags.h"

#include "platform/bytes/little_endian.h"

#include <algorithm>

namespace swf {

void BitWriter::Unsigned(uint32_t value, int bits) {
    // Unsigned(5, 3) adds the bits 1, 0, 1; the caller must give enough bits, as higher bits of
    // value are dropped.
    for (int i = bits - 1; i >= 0; --i) {
        pending_ = pending_ << 1 | ((value >> i) & 1u);
        if (++pendingBits_ == 8) {
            bytes_.push_back(static_cast<char>(pending_ & 0xFFu));
            pending_ = 0;
            pendingBits_ = 0;
        }
    }
}

void BitWriter::Signed(int32_t value, int bits) {
    // Two's complement in `bits` bits: the low bits of the value as it stands.
    Unsigned(static_cast<uint32_t>(value), bits);
}

void BitWriter::Align() {
    if (pendingBits_ > 0) {
        Unsigned(0, 8 - pendingBits_);
    }
}

// The swap leaves the writer empty and ready to be used again.
std::string BitWriter::Take() {
    Align();
    std::string out;
    out.swap(bytes_);
    return out;
}

int UnsignedBits(uint32_t value) {
    int bits = 0;
    while (value != 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

int SignedBits(int32_t value) {
    // The magnitude's bits plus one for the sign; -2^(n-1) fits in n bits.
    const uint32_t magnitude = value < 0 ? ~static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return UnsignedBits(magnitude) + 1;
}

std::string Rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    int bits = 1;
    for (int32_t v : {xMin, xMax, yMin, yMax}) {
        bits = std::max(bits, SignedBits(v));
    }
    BitWriter w;
    // The Nbits field is five bits wide, so each coordinate must fit in at most 31 bits.
    w.Unsigned(static_cast<uint32_t>(bits), 5);
    for (int32_t v : {xMin, xMax, yMin, yMax}) {
        w.Signed(v, bits);
    }
    return w.Take();
}

std::string Matrix(int32_t scale16_16, int32_t translateX, int32_t translateY) {
    BitWriter w;
    const bool hasScale = scale16_16 != 65536;
    w.Unsigned(hasScale ? 1 : 0, 1);
    if (hasScale) {
        const int bits = SignedBits(scale16_16);
        w.Unsigned(static_cast<uint32_t>(bits), 5);
        w.Signed(scale16_16, bits);
        w.Signed(scale16_16, bits);
    }
    w.Unsigned(0, 1); // no rotation
    const int bits =
        translateX == 0 && translateY == 0 ? 0 : std::max(SignedBits(translateX), SignedBits(translateY));
    w.Unsigned(static_cast<uint32_t>(bits), 5);
    w.Signed(translateX, bits);
    w.Signed(translateY, bits);
    return w.Take();
}

void AppendTagHeader(std::string& out, int code, uint32_t bodyLength, bool longHeader) {
    // A short header holds lengths 0 to 62; 0x3F in the low six bits marks the long form. Code 1
    // with an empty body gives the word 0x0040.
    if (!longHeader && bodyLength < 0x3F) {
        platform::AppendLittleEndian(out, static_cast<uint32_t>(code) << 6 | bodyLength, 2);
        return;
    }
    platform::AppendLittleEndian(out, static_cast<uint32_t>(code) << 6 | 0x3Fu, 2);
    platform::AppendLittleEndian(out, bodyLength, 4);
}

void AppendTag(std::string& out, int code, std::string_view body, bool longHeader) {
    AppendTagHeader(out, code, static_cast<uint32_t>(body.size()), longHeader);
    out.append(body);
}

} // namespace swf
