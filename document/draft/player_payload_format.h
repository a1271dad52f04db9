#pragma once
// What an exported player program carries: resource 1024 (type RCDATA, language 0) of the
// program file holds one packed block of the draft text, the marker, and optionally a
// three-letter sound tag ("MP3" or "WAV") followed by the sound file's bytes. The designer's
// writer and the player's reader share these values.

#include <cstdint>
#include <string_view>

inline constexpr uint32_t kPlayerPayloadResourceId = 1024;
inline constexpr std::string_view kPlayerPayloadMarker = "$#@*&$";
