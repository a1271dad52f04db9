#pragma once
// One settings file per program run: the file is read and parsed on first use, every key is then
// answered from memory, and a change set of keys replaces the file once (atomically, through
// WriteWholeFile). Every caller naming the same path shares one object, so start-up's many
// settings cost one read. A read first compares the file's stamp (inode, size, times) with the one
// it was parsed from: when another program has replaced or edited the file meanwhile, it is
// parsed again, as the profile API would see the edit.
// The lookup and writing rules are those of ini_file.h.
// The file is read as a file the user names is (named_file.h: a regular file only, opened
// without blocking, sized before it is read) and only up to kSettingsFileMaxBytes. A file that is
// refused (too large, a pipe, a folder, a device, unreadable) is left as it is for the rest of
// the run: every key reads its default and no setting is written, so that nothing overwrites a
// file the program could not read. The refusal is told once (TakeRefusalNotice).
// A write that fails (the file read-only, a link to a file of another user, a full disk) leaves
// the file as it was; its settings are lost for the next run, which is told once
// (TakeUnsavedNotice), with the reason of the last failure, when the program ends.

#include "platform/files/named_file.h"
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

// The largest settings file that is read. The program's own file holds a few dozen short keys
// (a few KB); 1 MiB is hundreds of times that, and is read, parsed and copied at each setting
// written in about a millisecond. A larger file is not one the program wrote, and reading it
// whole at every start (and copying it at every setting) would hold the window for seconds.
inline constexpr std::uint64_t kSettingsFileMaxBytes = std::uint64_t{1} << 20;

// Where a settings file's bytes come from and go to: the disk, or a test's stand-in.
class SettingsStorage {
public:
    virtual ~SettingsStorage() = default;
    virtual FileStamp Stamp(const QString& path) = 0;
    // The file's bytes, or why it cannot be read (missing, too large, not a regular file, no
    // permission).
    virtual NamedFileRead Read(const QString& path) = 0;
    // Replaces the file; false (the old file untouched) when the write fails, with why in
    // `reason`, in the user's words.
    virtual bool Write(const QString& path, std::string_view bytes, QString& reason) = 0;
};

// The disk, through ReadNamedFile (at most kSettingsFileMaxBytes) and WriteWholeFile.
std::unique_ptr<SettingsStorage> DiskSettingsStorage();

// What the user is told about a settings file that is not used this run, or not written.
struct SettingsRefusalNotice {
    QString Text;   // the message
    QString Detail; // which file, and why
};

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
    // file was refused, or when the write fails (the file stays as it was).
    bool Write(const std::vector<IniChange>& changes);
    bool Write(std::string_view section, std::string_view key, std::string_view value);

    // Why the file is not used this run, in the user's words; empty while it is used.
    QString Refusal();
    // The message about a refused file, the first time it is asked for; nothing after that, and
    // nothing while the file is used.
    std::optional<SettingsRefusalNotice> TakeRefusalNotice();
    // The message about settings that could not be written, the first time it is asked for after
    // a write failed; nothing after that, and nothing while every write went through.
    std::optional<SettingsRefusalNotice> TakeUnsavedNotice();

private:
    // Brings the parsed bytes up to the file's present state.
    void Refresh();

    QString path_;
    std::unique_ptr<SettingsStorage> storage_;
    std::mutex mutex_;
    bool loaded_ = false;
    FileStamp stamp_;
    // Set once for the run: the file exists but was refused, and is neither read nor written.
    QString refusal_;
    bool refusalTold_ = false;
    // Why the last write failed; empty while none has.
    QString unsaved_;
    bool unsavedTold_ = false;
    IniIndex index_;
};

} // namespace platform
