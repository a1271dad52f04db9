#include "platform/files/temporary_beside.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Between the target's name and the random part: a user's own ".name.backup.tmp" never has it,
// so the sweep of leftovers cannot take it for one of ours.
constexpr std::string_view kMarker = "ombrix-save-";

// ".name." + marker + letters and digits + ".tmp", as CreateTemporaryBeside names them.
bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
    constexpr std::string_view suffix = ".tmp";
    const size_t fixed = prefix.size() + kMarker.size() + suffix.size();
    if (entry.size() <= fixed || entry.substr(0, prefix.size()) != prefix ||
        entry.substr(prefix.size(), kMarker.size()) != kMarker ||
        entry.substr(entry.size() - suffix.size()) != suffix) {
        return false;
    }
    for (char c : entry.substr(prefix.size() + kMarker.size(), entry.size() - fixed)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

QByteArray FolderOf(const QByteArray& target) {
    return QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
}

} // namespace

int CreateTemporaryBeside(const QByteArray& target, QByteArray& tempPath, std::string& reason) {
    const QByteArray folder = FolderOf(target);
    const QByteArray name = QFile::encodeName(QFileInfo(QFile::decodeName(target)).fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/." + name + "." + QByteArray(kMarker.data(), kMarker.size()) +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        // Owner only while it is written: another user who opened it now would keep reading
        // through that descriptor after it took the name of a private file.
        const int fd = ::open(tempPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            reason = std::string("cannot create a temporary file beside it: ") + std::strerror(errno);
            return -1;
        }
        // Between the creation and the lock a cleaner may have taken the file for a leftover and
        // removed it; the name must still lead to this file once it is locked.
        struct stat mine {};
        struct stat named {};
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd, &mine) == 0 && ::lstat(tempPath.constData(), &named) == 0 && SameFile(mine, named)) {
            return fd;
        }
        ::close(fd);
    }
    reason = "cannot create a temporary file beside it: no free name";
    return -1;
}

int RemoveStaleTemporaries(const QByteArray& target) {
    const QByteArray folderPath = FolderOf(target);
    const int folderFd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return 0;
    }
    std::unique_ptr<DIR, FolderCloser> folder(::fdopendir(folderFd));
    if (!folder) {
        ::close(folderFd);
        return 0;
    }
    const QByteArray prefix = "." + QFile::encodeName(QFileInfo(QFile::decodeName(target)).fileName()) + ".";
    const std::string_view prefixView(prefix.constData(), static_cast<size_t>(prefix.size()));
    int removed = 0;
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!IsTemporaryOf(entry->d_name, prefixView)) {
            continue;
        }
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        // A writer that still runs holds the lock; the name must still lead to the locked file.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named) &&
            ::unlinkat(folderFd, entry->d_name, 0) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace platform
