// Parsing an outside settings file (dravel.ini, unpave.ini): lookups never crash, and a key
// written into any file reads back as written.
#include "platform/settings/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool PlainName(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '!' || c > '~' || c == '[' || c == ']' || c == '=' || c == ';' || c == '"' || c == '\'') {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes give the lengths of a section and a key taken from the input; the
    // rest is the file.
    if (size < 2) {
        return 0;
    }
    std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t sectionLength = data[0] % 8;
    const size_t keyLength = data[1] % 8;
    if (sectionLength + keyLength > input.size()) {
        return 0;
    }
    const std::string_view section = input.substr(0, sectionLength);
    const std::string_view key = input.substr(sectionLength, keyLength);
    const std::string_view file = input.substr(sectionLength + keyLength);

    (void)platform::ReadIniValueFromBytes(file, section, key, "default");
    (void)platform::ReadIniValueFromBytes(file, "Info", "title", "", 10239);
    (void)platform::IniTextToInt(file);

    if (PlainName(section) && PlainName(key)) {
        const std::string written = platform::WriteIniValueToBytes(file, section, key, "v1");
        if (platform::ReadIniValueFromBytes(written, section, key, "") != "v1") {
            std::abort();
        }
    }
    return 0;
}
