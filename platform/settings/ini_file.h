#pragma once
// Settings files in the Windows profile form ("[section]" lines and "key=value" lines) over GBK
// bytes, with the semantics of GetPrivateProfileString/WritePrivateProfileString that the
// program relies on:
// - section and key names match without regard to ASCII case (the second byte of a two-byte
//   character always matches exactly); blanks around names take no part in matching, so the
//   key "宽 " finds a line "宽 =550" as well as "宽=550";
// - reading gives the default text for a missing file, section or key; values come without the
//   blanks around them and without a pair of enclosing quotes ("..." or '...'), and end at a
//   zero byte (the profile API returns a C string);
// - lines starting with ';' are comments; lines may end in CR LF or LF;
// - keys are written exactly as given, blanks included ("宽 " keeps its trailing blank), and
//   values as given;
// - writing creates the file and the section when missing, replaces the key's line in place or
//   adds it after the last line of its section, keeps every other line byte for byte, and
//   replaces the file atomically (a failed write leaves the old file as it was). New lines end
//   in CR LF, or in LF in a file that uses bare LF. A file that exists but cannot be read is
//   never replaced.
// Section, key and value are GBK byte strings; the path is a local file path.

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// ReadIniValue and WriteIniValue go through the program run's one SettingsFile for the path
// (settings_file.h): the file is parsed once, not at every call.

// Reads one key. At most `maxBytes` bytes of the value (or of the default) are returned.
std::string ReadIniValue(const QString& path, std::string_view section, std::string_view key,
                         std::string_view defaultText, size_t maxBytes = 65535);

// Writes one key; returns false when the file could not be read or written, or when the names
// or the value would break the file's lines (an empty section or key, a line break anywhere, a
// ']' in the section, a '=' in the key, a key starting with '[' or ';').
bool WriteIniValue(const QString& path, std::string_view section, std::string_view key,
                   std::string_view value);

// The same lookup over a file's bytes already in memory (for readers that must not touch disk).
std::string ReadIniValueFromBytes(std::string_view fileBytes, std::string_view section, std::string_view key,
                                  std::string_view defaultText, size_t maxBytes = 65535);

// The file's new bytes after writing one key into `fileBytes` (no checks of the names).
std::string WriteIniValueToBytes(std::string_view fileBytes, std::string_view section, std::string_view key,
                                 std::string_view value);

// A settings file's bytes parsed once: every lookup afterwards is one hash look-up, with the same
// answers as ReadIniValueFromBytes, and every write gives the same bytes as WriteIniValueToBytes.
class IniIndex {
public:
    IniIndex() = default;
    explicit IniIndex(std::string bytes);

    const std::string& Bytes() const { return bytes_; }

    std::string Read(std::string_view section, std::string_view key, std::string_view defaultText,
                     size_t maxBytes = 65535) const;

    // Writes one key into the bytes (no checks of the names) and indexes them again.
    void Write(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Span {
        size_t start = 0;
        size_t size = 0;
    };
    void Rebuild();

    std::string bytes_;
    // Folded section and key names to the first matching value, as the file's order finds it.
    std::unordered_map<std::string, Span> values_;
};

// True when a key may be written as given: a line break, or a bracket or '=' in the wrong place,
// would change the meaning of other lines of the file.
bool IniWritable(std::string_view section, std::string_view key, std::string_view value);

// The profile API's text-to-integer reading: full-width ASCII counts as ASCII, then optional
// blanks, optional sign, decimal digits up to the first other character (wrapping around past
// 32 bits); an empty or non-numeric text gives 0.
int IniTextToInt(std::string_view text);

} // namespace platform
