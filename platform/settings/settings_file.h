#pragma once
// One settings file per program run: the file is read and parsed on first use, every key is then
// answered from memory, and a change set of keys replaces the file once (atomically, through
// WriteWholeFile). Every caller naming the same path shares one object, so start-up's many
// settings cost one read. A read first compares the file's stamp (inode, size, times) with the one
// it was parsed from: when another program has replaced or edited the file meanwhile, it is
// parsed again, as the profile API would see the edit.
// The lookup and writing rules are those of ini_file.h.

#include "platform/settings/ini_file.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What tells one state of a file from another without reading it.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Where a settings file's bytes come from and go to: the disk, or a test's stand-in.
class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;
    virtual FileStamp Stamp(const QString& path) = 0;
    // Nothing when the file cannot be read (missing, a folder, no permission).
    virtual std::optional<std::string> Read(const QString& path) = 0;
    // Replaces the file; false (the old file untouched) when the write fails.
    virtual bool Write(const QString& path, std::string_view bytes) = 0;
};

// The disk, through TryReadWholeFile and WriteWholeFile.
std::unique_ptr<SettingsStorage> DiskSettingsStorage();

struct IniChange {
    std::string section, key, value;
};

class SettingsFile {
public:
    explicit SettingsFile(QString path, std::unique_ptr<SettingsStorage> storage = DiskSettingsStorage());

    // The program run's one object for the file at `path`.
    static std::shared_ptr<SettingsFile> At(const QString& path);

    const QString& Path() const { return path_; }

    // One key, as ReadIniValue reads it.
    std::string Read(std::string_view section, std::string_view key, std::string_view defaultText,
                     size_t maxBytes = 65535);

    // Writes every key of the change set with one replacement of the file. Returns false, writing
    // nothing, when any name or value would break the file's lines (see WriteIniValue), when the
    // file exists but cannot be read, or when the write fails (the file stays as it was).
    bool Write(const std::vector<IniChange>& changes);
    bool Write(std::string_view section, std::string_view key, std::string_view value);

private:
    // Brings the parsed bytes up to the file's present state.
    void Refresh();

    QString path_;
    std::unique_ptr<SettingsStorage> storage_;
    std::mutex mutex_;
    bool loaded_ = false;
    FileStamp stamp_;
    bool readable_ = true; // false: the file exists but could not be read
    IniIndex index_;
};

} // namespace platform
