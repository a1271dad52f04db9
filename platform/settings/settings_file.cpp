/*
 * Keeps one parsed copy of each settings file for the run and serves every read and change set
 * from it. At hands out the shared SettingsFile from a registry under its own lock; each call on
 * the object then takes the object's mutex and runs Refresh, which compares the storage's stamp
 * with the last one parsed and reads the file again only when they differ. Write checks every
 * change, applies them all to a copy of the index, and keeps that copy only after the storage
 * accepted its bytes. DiskStorage gives stamps from stat, reads through ReadNamedFile and writes
 * through WriteWholeFile.
 */
#include "platform/settings/settings_file.h"

#include "platform/file_reasons/file_reasons.h"
#include "platform/files/whole_file.h"

#include <QtGlobal>

#include <QFile>

#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace platform {
namespace {

class DiskStorage final : public SettingsStorage {
public:
    // An empty path or a failed stat gives the default stamp (exists false), so one missing file's
    // stamp equals another's and nothing is read again.
    FileStamp Stamp(const QString& path) override {
        FileStamp stamp;
        struct stat info {};
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
            return stamp;
        }
        stamp.exists = true;
        stamp.device = static_cast<std::uint64_t>(info.st_dev);
        stamp.inode = static_cast<std::uint64_t>(info.st_ino);
        stamp.size = static_cast<std::uint64_t>(info.st_size);
        // Seconds times 10^9 plus the nanosecond part, e.g. 2 s and 5 ns give 2000000005; the
        // status-change time moves on any write or rename even when the modification time is set
        // back.
        stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        stamp.changedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        return stamp;
    }
    NamedFileRead Read(const QString& path) override { return ReadNamedFile(path, kSettingsFileMaxBytes); }
    bool Write(const QString& path, std::string_view bytes, QString& reason) override {
        std::string detail;
        if (WriteWholeFile(path, bytes, detail)) {
            return true;
        }
        // errno is saved before the logging call, which may change it before WriteProblemReason
        // reads it.
        const int error = errno;
        qWarning("settings %s: %s", qUtf8Printable(path), detail.c_str());
        reason = WriteProblemReason(path, error, bytes.size());
        return false;
    }
};

} // namespace

std::unique_ptr<SettingsStorage> DiskSettingsStorage() {
    return std::make_unique<DiskStorage>();
}

SettingsFile::SettingsFile(QString path, std::unique_ptr<SettingsStorage> storage)
    : path_(std::move(path)), storage_(std::move(storage)) {}

// The first call for a path creates its object with disk storage; every later call with an equal
// QString gets that same object. The map keeps a reference, so each object lives until the program
// ends.
std::shared_ptr<SettingsFile> SettingsFile::At(const QString& path) {
    static std::mutex registryMutex;
    static std::map<QString, std::shared_ptr<SettingsFile>> registry;
    std::lock_guard lock(registryMutex);
    std::shared_ptr<SettingsFile>& file = registry[path];
    if (!file) {
        file = std::make_shared<SettingsFile>(path);
    }
    return file;
}

// Runs with mutex_ held by each caller: Refusal, TakeRefusalNotice, Read and Write.
void SettingsFile::Refresh() {
    // A refused file stays refused for the run: the defaults answer, and nothing is written.
    if (!refusal_.isEmpty()) {
        return;
    }
    // The stamp is taken before the read: a change during the read shows as a new stamp next time.
    const FileStamp stamp = storage_->Stamp(path_);
    if (loaded_ && stamp == stamp_) {
        return;
    }
    NamedFileRead read;
    // A missing file is no error: the index is built from no bytes, every key reads its default,
    // and the first write creates the file.
    if (stamp.exists) {
        read = storage_->Read(path_);
        if (!read.Ok()) {
            qWarning("settings %s: %s", qUtf8Printable(path_), read.Detail.c_str());
            refusal_ = read.Reason.isEmpty() ? QStringLiteral("无法读取文件") : read.Reason;
        }
    }
    // Without bytes (a missing file, or a read that gave none) the index is empty, so every key
    // reads its default.
    index_ = IniIndex(read.Bytes ? std::move(*read.Bytes) : std::string());
    stamp_ = stamp;
    // loaded_ makes the first call parse even for a missing file, whose stamp equals the default
    // stamp_.
    loaded_ = true;
}

QString SettingsFile::Refusal() {
    std::lock_guard lock(mutex_);
    Refresh();
    return refusal_;
}

std::optional<SettingsRefusalNotice> SettingsFile::TakeRefusalNotice() {
    std::lock_guard lock(mutex_);
    Refresh();
    // refusalTold_ stays set for the run, so the notice is handed out once.
    if (refusal_.isEmpty() || refusalTold_) {
        return std::nullopt;
    }
    refusalTold_ = true;
    return SettingsRefusalNotice{
        QStringLiteral("设置文件无法使用（%1），本次运行使用默认设置，所作的设置不会保存。").arg(refusal_),
        FileProblemDetail(path_, refusal_)};
}

std::optional<SettingsRefusalNotice> SettingsFile::TakeUnsavedNotice() {
    std::lock_guard lock(mutex_);
    // No Refresh here: unsaved_ changes only in Write.
    if (unsaved_.isEmpty() || unsavedTold_) {
        return std::nullopt;
    }
    unsavedTold_ = true;
    return SettingsRefusalNotice{QStringLiteral("本次运行所作的设置没有保存（%1）。").arg(unsaved_),
                                 FileProblemDetail(path_, unsaved_)};
}

std::string SettingsFile::Read(std::string_view section, std::string_view key, std::string_view defaultText,
                               size_t maxBytes) {
    std::lock_guard lock(mutex_);
    Refresh();
    return index_.Read(section, key, defaultText, maxBytes);
}

bool SettingsFile::Write(const std::vector<IniChange>& changes) {
    // Every change is checked before the lock and before anything is written, so one bad change
    // rejects the whole set.
    for (const IniChange& change : changes) {
        if (!IniWritable(change.section, change.key, change.value)) {
            return false;
        }
    }
    std::lock_guard lock(mutex_);
    Refresh();
    if (!refusal_.isEmpty()) {
        return false; // never replace a file that could not be read
    }
    // The changes go into a copy so that a failed write leaves index_ as the bytes last parsed; a
    // later change of the same key in the set replaces the earlier one's line.
    IniIndex changed = index_;
    for (const IniChange& change : changes) {
        changed.Write(change.section, change.key, change.value);
    }
    QString reason;
    if (!storage_->Write(path_, changed.Bytes(), reason)) {
        // unsaved_ keeps the latest failure's reason; a later write that succeeds does not clear
        // it.
        unsaved_ = reason.isEmpty() ? QStringLiteral("无法写入文件") : reason;
        return false;
    }
    index_ = std::move(changed);
    // The stamp is taken after the write, so the next Refresh finds the file it wrote unchanged
    // and does not parse it again.
    stamp_ = storage_->Stamp(path_);
    return true;
}

bool SettingsFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    return Write({IniChange{std::string(section), std::string(key), std::string(value)}});
}

std::string ReadIniValue(const QString& path, std::string_view section, std::string_view key,
                         std::string_view defaultText, size_t maxBytes) {
    // Each call takes the registry's lock to find the object, then the object's own lock to read.
    return SettingsFile::At(path)->Read(section, key, defaultText, maxBytes);
}

bool WriteIniValue(const QString& path, std::string_view section, std::string_view key,
                   std::string_view value) {
    return SettingsFile::At(path)->Write(section, key, value);
}

} // namespace platform
