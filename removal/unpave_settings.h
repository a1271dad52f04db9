#pragma once
// The settings file "unpave.ini" that an installation leaves beside the removal program. It is
// only read: section "Info" names the software, its folder, its menu group and its shortcut;
// section "unreg" names a registry entry (there is no registry here, so the value is read and
// left unused); section "unpave" lists, under the keys "1", "2", ..., what the installation
// created, ending at the first empty value. Values are GBK byte strings.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kConfigValueMaxBytes = 10239;
inline constexpr char kConfigFileName[] = "unpave.ini";
// The largest settings file that is read: room for some hundred thousand listed paths.
inline constexpr std::uint64_t kUnpaveFileMaxBytes = std::uint64_t{16} << 20;

// One value of the settings file at `configPath`: at most kConfigValueMaxBytes bytes, empty when
// the file, the section or the key is missing. Leading characters 1..32 of the path, the section
// and the key are skipped; when one of them is then empty nothing is read.
std::string ReadConfigValue(const QString& configPath, std::string_view section, std::string_view key);

// The same lookup over the file's bytes already read.
std::string ReadConfigValueFromBytes(std::string_view fileBytes, std::string_view section,
                                     std::string_view key);

// True when anything (a file, a folder, a link) has the settings file's name.
bool ConfigFileExists(const QString& configPath);

// Everything the removal reads from the settings file.
struct UnpaveSettings {
    std::string title;               // [Info] title
    std::string installDir;          // [Info] InstallDir, unused: the window names the real folder
    std::string menuGroupName;       // [Info] MenuGroupName
    std::string linkFileName;        // [Info] LinkFileName
    std::string unreg;               // [unreg] 1, unused
    std::vector<std::string> listed; // [unpave] 1, 2, ... up to the first empty value
};

UnpaveSettings ParseUnpaveSettings(std::string_view fileBytes);

// The settings as read, or why the file could not be read.
struct UnpaveSettingsRead {
    UnpaveSettings Settings; // empty when the file was refused
    QString Refusal;         // why, in the user's words; empty when the file was read
    bool Ok() const { return Refusal.isEmpty(); }
};

// Reads the whole file once, before anything is deleted, so that a list naming the settings
// file itself still reads to its end. A file that cannot be read (past kUnpaveFileMaxBytes, a
// pipe, a folder, a device, no permission) is refused with the reason: its list is unknown, and
// the removal has nothing to go by.
UnpaveSettingsRead LoadUnpaveSettings(const QString& configPath);
