#include "platform/files/atomic_file_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Pieces smaller than this are gathered; a video frame goes to the file directly.
constexpr size_t kGatherBytes = 1 << 20;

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

bool WriteAllAt(int fd, uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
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
        offset += static_cast<uint64_t>(n);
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
bool SyncFolder(const QByteArray& target) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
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

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path, bool executable) : executable_(executable) {
    if (path.isEmpty()) {
        return;
    }
    // Write through a symbolic link to its target rather than replacing the link itself.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    target_ = QFile::encodeName(target);
    struct stat old {};
    targetExists_ = ::stat(target_.constData(), &old) == 0;
    if (targetExists_ && !S_ISREG(old.st_mode)) {
        return; // a folder or a device in the target's place stays as it is
    }
    targetMode_ = old.st_mode & 07777;
    fd_ = CreateTemporaryBeside(target, temp_);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.constData());
    }
}

bool AtomicFileWriter::Fail() {
    failed_ = true;
    pending_.clear();
    return false;
}

bool AtomicFileWriter::Flush() {
    if (pending_.empty()) {
        return true;
    }
    if (!WriteAll(fd_, pending_)) {
        return Fail();
    }
    written_ += pending_.size();
    pending_.clear();
    return true;
}

bool AtomicFileWriter::Append(std::string_view bytes) {
    if (!Ok()) {
        return false;
    }
    size_ += bytes.size();
    if (pending_.size() + bytes.size() <= kGatherBytes) {
        pending_.append(bytes);
        return true;
    }
    if (!Flush()) {
        return false;
    }
    if (bytes.size() < kGatherBytes) {
        pending_.append(bytes);
        return true;
    }
    if (!WriteAll(fd_, bytes)) {
        return Fail();
    }
    written_ += bytes.size();
    return true;
}

bool AtomicFileWriter::WriteAt(uint64_t offset, std::string_view bytes) {
    if (!Ok()) {
        return false;
    }
    if (offset > size_ || bytes.size() > size_ - offset) {
        return Fail();
    }
    // Bytes still gathered are patched in place; the rest on the file.
    if (offset + bytes.size() > written_) {
        if (offset >= written_) {
            pending_.replace(static_cast<size_t>(offset - written_), bytes.size(), bytes);
            return true;
        }
        if (!Flush()) {
            return false;
        }
    }
    return WriteAllAt(fd_, offset, bytes) || Fail();
}

bool AtomicFileWriter::Commit() {
    if (!Ok() || !Flush()) {
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    auto cancel = [&] {
        ::close(fd);
        ::unlink(temp_.constData());
        return false;
    };
    // The old file's rights carry over; the rights are set before the rename, so a program that
    // cannot be made executable leaves the old file in place.
    struct stat fresh {};
    if (::fstat(fd, &fresh) != 0 || static_cast<uint64_t>(fresh.st_size) != size_) {
        return cancel();
    }
    mode_t mode = targetExists_ ? static_cast<mode_t>(targetMode_) : (fresh.st_mode & 07777);
    if (executable_) {
        mode = ProgramMode(mode);
    }
    if (mode != (fresh.st_mode & 07777) && ::fchmod(fd, mode) != 0 && executable_) {
        return cancel();
    }
    // On disk before it takes the old file's name: a crash right after the save must not leave
    // an empty or partial file where the old one was. Delayed allocation can report a full disk
    // only here or at close.
    if (::fsync(fd) != 0) {
        return cancel();
    }
    if (::close(fd) != 0) {
        ::unlink(temp_.constData());
        return false;
    }
    if (::rename(temp_.constData(), target_.constData()) != 0) {
        ::unlink(temp_.constData());
        return false;
    }
    return SyncFolder(target_);
}

} // namespace platform
