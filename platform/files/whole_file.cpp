#include "platform/files/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> TryReadWholeFile(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray encoded = QFile::encodeName(path);
    int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // The size is only a hint: files under /proc report 0 and a file may grow meanwhile.
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string ReadWholeFile(const QString& path) {
    std::optional<std::string> bytes = TryReadWholeFile(path);
    return bytes ? std::move(*bytes) : std::string();
}

namespace {

// write() until every byte is down; a short count is retried, so a full disk shows as an error
// (ENOSPC, EFBIG) on the next call rather than being mistaken for success.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A new, empty file beside the target, named after it and hidden; created with 0666 so the
// umask applies as it would to any new file.
int CreateTemporaryBeside(const QString& target, QByteArray& tempPath) {
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/." + name + "." +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The rename is only durable once the folder holding the name is on disk too. Some file systems
// cannot sync a folder (EINVAL); the rename has happened there all the same.
bool SyncFolder(const QString& target) {
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true; // a folder we may enter but not read: nothing more can be done
    }
    bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

mode_t ProgramMode(mode_t mode) {
    // Execute only where reading is allowed, as a freshly built program is.
    mode |= S_IXUSR;
    if (mode & S_IRGRP) {
        mode |= S_IXGRP;
    }
    if (mode & S_IROTH) {
        mode |= S_IXOTH;
    }
    return mode;
}

bool WriteAtomically(const QString& path, std::string_view bytes, bool executable) {
    if (path.isEmpty()) {
        return false;
    }
    // Write through a symbolic link to its target rather than replacing the link itself.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QByteArray targetPath = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        return false; // a folder or a device in the target's place stays as it is
    }

    QByteArray tempPath;
    int fd = CreateTemporaryBeside(target, tempPath);
    if (fd < 0) {
        return false;
    }
    auto cancel = [&] {
        ::close(fd);
        ::unlink(tempPath.constData());
        return false;
    };
    if (!WriteAll(fd, bytes)) {
        return cancel();
    }
    // The old file's rights carry over; the rights are set before the rename, so a program that
    // cannot be made executable leaves the old file in place.
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0 || fresh.st_size != static_cast<off_t>(bytes.size())) {
        return cancel();
    }
    mode_t mode = (exists ? old.st_mode : fresh.st_mode) & 07777;
    if (executable) {
        mode = ProgramMode(mode);
    }
    if (mode != (fresh.st_mode & 07777) && ::fchmod(fd, mode) != 0 && executable) {
        return cancel();
    }
    // On disk before it takes the old file's name: a crash right after the save must not leave
    // an empty or partial file where the old one was. Delayed allocation can report a full disk
    // only here or at close.
    if (::fsync(fd) != 0) {
        return cancel();
    }
    if (::close(fd) != 0) {
        ::unlink(tempPath.constData());
        return false;
    }
    if (::rename(tempPath.constData(), targetPath.constData()) != 0) {
        ::unlink(tempPath.constData());
        return false;
    }
    return SyncFolder(target);
}

} // namespace

bool WriteWholeFile(const QString& path, std::string_view bytes) {
    return WriteAtomically(path, bytes, false);
}

bool WriteProgramFile(const QString& path, std::string_view bytes) {
    return WriteAtomically(path, bytes, true);
}

QString RunProgramPath() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return QString();
    }
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(n));
}

QString RunFolder() {
    QString program = RunProgramPath();
    if (program.isEmpty()) {
        return QString();
    }
    return QFileInfo(program).absolutePath();
}

} // namespace platform
