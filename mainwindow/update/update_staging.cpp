/*
 * Manages the private ".update-" folder beside the program. Create or Reopen opens it by
 * descriptor and holds a non-blocking exclusive flock on it, so two programs never use one folder.
 * Files in it are reached through that descriptor without following links. StagedFileWriter writes
 * a download and syncs it. Unless Keep was called, the destructor deletes the folder's files and
 * then the folder.
 */
#include "mainwindow/update/update_staging.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace update_files {

namespace {

constexpr const char* kStagingPrefix = ".update-";

// The lock is only ever tried: a program that waited here would wait for another one's update.
bool Lock(int fd) {
    // LOCK_NB makes flock fail at once, instead of waiting, when another process holds the lock.
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// The names in the folder `fd`, but "." and "..".
std::vector<std::string> EntryNames(int fd) {
    std::vector<std::string> names;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
    // handed over and fd stays open.
    UniqueFd listing(::dup(fd));
    if (DIR* dir = listing.Valid() ? ::fdopendir(listing.Get()) : nullptr) {
        listing.Release(); // the listing owns it now
        ::rewinddir(dir);
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names.emplace_back(entry->d_name);
            }
        }
        ::closedir(dir);
    }
    return names;
}

// The plain file `name` in the folder `folder`, opened for reading; not Valid, with `error` set,
// when it cannot be opened or is anything else. Opening never waits: a FIFO opened so returns at
// once and is then refused.
UniqueFd OpenPlainFile(int folder, const QString& name, struct stat* info, int* error) {
    UniqueFd fd(::openat(folder, QFile::encodeName(name).constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    *error = fd.Valid() ? 0 : errno;
    // A file that opens but is not a regular file is closed again and reported as EINVAL.
    if (fd.Valid() && (::fstat(fd.Get(), info) != 0 || !S_ISREG(info->st_mode))) {
        *error = EINVAL;
        return UniqueFd();
    }
    return fd;
}

} // namespace

bool StagedFileWriter::Write(std::string_view bytes) {
    while (!failed_ && !bytes.empty()) {
        const ssize_t n = ::write(fd_.Get(), bytes.data(), bytes.size());
        // A write interrupted by a signal is tried again; one that writes nothing or fails marks
        // the writer failed for good, and every later Write returns false.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failed_ = true;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        written_ += n;
    }
    return !failed_;
}

bool StagedFileWriter::Finish() {
    if (!fd_.Valid()) {
        return false;
    }
    // fsync is skipped once a write has failed, but the descriptor is still closed. Afterwards fd_
    // is invalid, so a second Finish returns false.
    const bool synced = !failed_ && ::fsync(fd_.Get()) == 0;
    const int fd = fd_.Release();
    const bool closed = ::close(fd) == 0;
    failed_ = failed_ || !synced || !closed;
    return !failed_;
}

std::unique_ptr<UpdateStaging> UpdateStaging::Create(const QString& folder, QString* problem) {
    // mkdtemp replaces the six X's with random characters, giving names such as ".update-a1B2c3".
    QByteArray pattern =
        QFile::encodeName(QDir(folder).filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
    // mkdtemp makes the folder with mkdir, which fails where anything has the name already.
    if (::mkdtemp(pattern.data()) == nullptr) {
        if (problem != nullptr) {
            *problem = QString::fromLocal8Bit(std::strerror(errno));
        }
        return nullptr;
    }
    UniqueFd fd(::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The folder is removed again when it cannot be opened or locked, so a failed Create leaves
    // nothing behind.
    if (!fd.Valid() || !Lock(fd.Get())) {
        if (problem != nullptr) {
            *problem = QString::fromLocal8Bit(std::strerror(errno));
        }
        ::rmdir(pattern.constData());
        return nullptr;
    }
    return std::unique_ptr<UpdateStaging>(new UpdateStaging(QFile::decodeName(pattern), std::move(fd)));
}

std::unique_ptr<UpdateStaging> UpdateStaging::Reopen(const QString& folder, const QString& name,
                                                     bool* closed) {
    if (!IsStagingName(name)) {
        return nullptr;
    }
    const QString path = QDir(folder).filePath(name);
    UniqueFd fd(::open(QFile::encodeName(path).constData(),
                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // closed is true only when opening failed with EACCES. A folder that is locked by another
    // program gives null with closed false, which the recovery skips silently.
    if (closed != nullptr) {
        *closed = !fd.Valid() && errno == EACCES;
    }
    if (!fd.Valid() || !Lock(fd.Get())) {
        return nullptr;
    }
    return std::unique_ptr<UpdateStaging>(new UpdateStaging(path, std::move(fd)));
}

bool UpdateStaging::IsStagingName(const QString& name) {
    return name.startsWith(QLatin1String(kStagingPrefix)) && name.size() > int(std::strlen(kStagingPrefix)) &&
           !name.contains(QLatin1Char('/'));
}

UpdateStaging::~UpdateStaging() {
    // Keep leaves the folder and all its files in place, for the user to be pointed to.
    if (keep_ || !fd_.Valid()) {
        return;
    }
    // Only plain files are ever made in here; the folder itself is the last to go.
    const std::vector<std::string> names = EntryNames(fd_.Get());
    ::unlinkat(fd_.Get(), kJournalName, 0);
    ::fsync(fd_.Get());
    for (const std::string& name : names) {
        ::unlinkat(fd_.Get(), name.c_str(), 0);
    }
    // The descriptor is closed before the folder is removed by its path.
    fd_ = UniqueFd();
    ::rmdir(QFile::encodeName(path_).constData());
}

QString UpdateStaging::Name() const {
    // Everything after the last "/", or the whole path when it has none.
    return path_.mid(path_.lastIndexOf(QLatin1Char('/')) + 1);
}

QString UpdateStaging::FilePath(const QString& name) const {
    return path_ + QLatin1Char('/') + name;
}

std::unique_ptr<StagedFileWriter> UpdateStaging::CreateFile(const QString& name) const {
    // 0600: no one else opens it while its bytes arrive; installing gives it its final rights.
    UniqueFd fd(::openat(fd_.Get(), QFile::encodeName(name).constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) {
        return nullptr;
    }
    return std::make_unique<StagedFileWriter>(std::move(fd));
}

UniqueFd UpdateStaging::OpenToRead(const QString& name) const {
    struct stat info {};
    int error = 0;
    return OpenPlainFile(fd_.Get(), name, &info, &error);
}

bool UpdateStaging::Remove(const QString& name) const {
    return ::unlinkat(fd_.Get(), QFile::encodeName(name).constData(), 0) == 0;
}

bool UpdateStaging::WriteFile(const QString& name, std::string_view bytes) const {
    std::unique_ptr<StagedFileWriter> file = CreateFile(name);
    return file && file->Write(bytes) && file->Finish();
}

qint64 UpdateStaging::Size(const QString& name) const {
    struct stat info {};
    // -1 both for a missing name and for anything that is not a regular file, a link included.
    if (::fstatat(fd_.Get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
        return -1;
    }
    return info.st_size;
}

bool UpdateStaging::Exists(const QString& name) const {
    struct stat info {};
    // Links are not followed, so a link that points nowhere still counts as existing.
    return ::fstatat(fd_.Get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

QString UpdateStaging::SpecialEntry() const {
    for (const std::string& name : EntryNames(fd_.Get())) {
        struct stat info {};
        // Only the first such entry is returned. Links, folders and regular files are not
        // reported.
        if (::fstatat(fd_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode) ||
             S_ISBLK(info.st_mode))) {
            return QFile::decodeName(QByteArray::fromStdString(name));
        }
    }
    return QString();
}

} // namespace update_files
