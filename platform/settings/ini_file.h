#pragma once
// Settings files in the Windows profile form ("[section]" lines and "key=value" lines) over GBK
// bytes, with the semantics of GetPrivateProfileString/WritePrivateProfileString that the
// program relies on:
// - section and key names match without regard to ASCII case;
// - reading gives the default text for a missing file, section or key;
// - keys are written and found exactly as given, blanks included ("宽 " keeps its trailing
//   blank); values are written as given;
// - writing creates the file and the section when missing, replaces the key's line in place or
//   adds it at the end of its section, keeps every other line byte for byte, and replaces the
//   file atomically (a failed write leaves the old file as it was).
// Section, key and value are GBK byte strings; the path is a local file path.

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// Reads one key. Values are returned without the blanks around them (as the profile API does);
// at most `maxBytes` bytes of the value are returned.
std::string ReadIniValue(const QString& path, std::string_view section, std::string_view key,
                         std::string_view defaultText, size_t maxBytes = 65535);

// Writes one key; returns false when the file could not be written.
bool WriteIniValue(const QString& path, std::string_view section, std::string_view key,
                   std::string_view value);

// The same lookup over a file's bytes already in memory (for readers that must not touch disk).
std::string ReadIniValueFromBytes(std::string_view fileBytes, std::string_view section,
                                  std::string_view key, std::string_view defaultText,
                                  size_t maxBytes = 65535);

// The profile API's text-to-integer reading: optional blanks, optional sign, decimal digits;
// an empty or non-numeric text gives 0.
int IniTextToInt(std::string_view text);

} // namespace platform
