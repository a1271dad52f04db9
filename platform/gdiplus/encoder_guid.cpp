/*
 * Converts between a GUID's four fields and its 38-character braced text. Writing prints each
 * field as fixed-width upper-case hex. Reading checks the length, the braces and the dash
 * positions first, then decodes each field from fixed offsets, so a non-hex character or a
 * misplaced dash yields nothing.
 */
#include "platform/gdiplus/encoder_guid.h"

#include <cstdio>

namespace platform {

std::string GuidToText(const GUID& g) {
    // The 38 characters plus the terminating zero fit in 40.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return text;
}

std::optional<GUID> TextToGuid(std::string_view text) {
    // Checking the length first keeps every fixed index below, up to 37, inside the text.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') {
        return std::nullopt;
    }
    // Reads exactly `digits` characters starting at `at`, most significant first; any other
    // character, a sign or a space included, fails the whole parse.
    auto hex = [&](size_t at, int digits, uint64_t& out) {
        out = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = text[at + static_cast<size_t>(i)];
            int v = 0;
            if (c >= '0' && c <= '9') {
                v = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                v = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                v = c - 'A' + 10;
            } else {
                return false;
            }
            out = out * 16 + static_cast<uint64_t>(v);
        }
        return true;
    };
    if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') {
        return std::nullopt;
    }
    GUID g{};
    uint64_t v = 0;
    if (!hex(1, 8, v)) {
        return std::nullopt;
    }
    g.Data1 = static_cast<uint32_t>(v);
    if (!hex(10, 4, v)) {
        return std::nullopt;
    }
    g.Data2 = static_cast<uint16_t>(v);
    if (!hex(15, 4, v)) {
        return std::nullopt;
    }
    g.Data3 = static_cast<uint16_t>(v);
    // The dash at 24 splits Data4: bytes 0 and 1 come from characters 20–23, and bytes 2 to 7 come
    // from 25–36, just before the closing brace at 37.
    const size_t at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!hex(at[i], 2, v)) {
            return std::nullopt;
        }
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    return g;
}

} // namespace platform
