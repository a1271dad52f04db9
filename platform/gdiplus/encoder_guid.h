#pragma once
// GUIDs as GDI+ and COM use them (class identifiers of encoders, image formats, effects), and
// their registry text form "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    bool operator==(const GUID&) const = default;
};
using CLSID = GUID;
static_assert(sizeof(GUID) == 16);

namespace platform {

// Upper-case hexadecimal with braces, 38 characters (StringFromGUID2's form).
std::string GuidToText(const GUID& guid);
// Parses the braced form (either case); nothing when the text is not a GUID (CLSIDFromString).
std::optional<GUID> TextToGuid(std::string_view text);

} // namespace platform
