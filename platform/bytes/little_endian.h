#pragma once
// Little-endian numbers inside byte buffers, as every file format of the program stores them
// (BMP headers, packed blocks, resource tables, region data). Readers check sizes themselves
// before they call these.

#include <cstddef>
#include <cstdint>

namespace platform {

// The `size`-byte (1 to 8) little-endian number at `bytes`.
inline uint64_t LoadLittleEndian(const void* bytes, int size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | p[i];
    }
    return value;
}

// Writes the low `size` bytes of `value` at `bytes`, lowest first.
inline void StoreLittleEndian(void* bytes, uint64_t value, int size) {
    auto* p = static_cast<unsigned char*>(bytes);
    for (int i = 0; i < size; ++i) {
        p[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Appends the low `size` bytes of `value` to a byte container (std::string, std::vector).
template <class Bytes> void AppendLittleEndian(Bytes& out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<typename Bytes::value_type>(value >> (8 * i)));
    }
}

} // namespace platform
