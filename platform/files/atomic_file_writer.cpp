#include "platform/files/atomic_file_writer.h"

#include "platform/files/file_rights.h"
#include "platform/files/temporary_beside.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path, bool executable) : executable_(executable) {
    if (path.isEmpty()) {
        error_ = "no file name";
        return;
    }
    // Write through a symbolic link to its target rather than replacing the link itself.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    target_ = QFile::encodeName(target);
    struct stat old {};
    targetExists_ = ::stat(target_.constData(), &old) == 0;
    if (targetExists_ && !S_ISREG(old.st_mode)) {
        error_ = "not a regular file"; // a folder or a device in the target's place stays as it is
        return;
    }
    if (targetExists_ && !MayReplaceFile(target_.constData(), old, error_)) {
        return;
    }
    targetMode_ = old.st_mode & 07777;
    targetOwner_ = old.st_uid;
    targetGroup_ = old.st_gid;
    // Leftovers of saves that were killed are of no use to anyone; they may hold the room this
    // save needs.
    RemoveStaleTemporaries(target_);
    fd_ = CreateTemporaryBeside(target_, temp_, error_);
    if (fd_ < 0) {
        errorNumber_ = errno;
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) {
        // Removed while still locked, so no cleaner takes it for a leftover meanwhile.
        ::unlink(temp_.constData());
        ::close(fd_);
    }
}

bool AtomicFileWriter::Fail(const char* step) {
    if (error_.empty()) {
        error_ = std::string(step) + ": " + std::strerror(errno);
        errorNumber_ = errno;
    }
    failed_ = true;
    pending_.clear();
    return false;
}

bool AtomicFileWriter::Flush() {
    if (pending_.empty()) {
        return true;
    }
    if (!WriteAll(fd_, pending_)) {
        return Fail("writing failed");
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
        return Fail("writing failed");
    }
    written_ += bytes.size();
    return true;
}

bool AtomicFileWriter::WriteAt(uint64_t offset, std::string_view bytes) {
    if (!Ok()) {
        return false;
    }
    if (offset > size_ || bytes.size() > size_ - offset) {
        errno = EINVAL;
        return Fail("writing past the end");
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
    return WriteAllAt(fd_, offset, bytes) || Fail("writing failed");
}

bool AtomicFileWriter::Prepare() {
    if (prepared_) {
        return true;
    }
    if (!Ok() || !Flush()) {
        return false;
    }
    // The old file's rights carry over; the rights are set before the rename, so a program that
    // cannot be made executable leaves the old file in place.
    struct stat fresh {};
    if (::fstat(fd_, &fresh) != 0) {
        return Fail("checking the written file failed");
    }
    if (static_cast<uint64_t>(fresh.st_size) != size_) {
        errno = EIO;
        return Fail("the written file has another size");
    }
    // Who owned the old file keeps it, where this process may say so (root, or a group of its
    // own); elsewhere the new file is the writer's, as any new file is. Before the rights, as a
    // change of owner clears set-user and set-group bits.
    if (targetExists_ && (fresh.st_uid != targetOwner_ || fresh.st_gid != targetGroup_)) {
        if (::fchown(fd_, targetOwner_, targetGroup_) != 0 && fresh.st_gid != targetGroup_) {
            [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), targetGroup_);
        }
    }
    // The temporary file was made 0600 so that no one else could open it while the bytes went
    // in; only now, just before it takes the target's name, does it get the rights it will keep.
    mode_t mode = targetExists_ ? static_cast<mode_t>(targetMode_) : NewFileMode();
    if (executable_) {
        mode = ProgramMode(mode);
    }
    if (mode != (fresh.st_mode & 07777) && ::fchmod(fd_, mode) != 0 && executable_) {
        return Fail("making the file executable failed");
    }
    // On disk before it takes the old file's name: a crash right after the save must not leave
    // an empty or partial file where the old one was. Delayed allocation can report a full disk
    // only here or at close.
    if (::fsync(fd_) != 0) {
        return Fail("writing to disk failed");
    }
    prepared_ = true;
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!Prepare()) {
        return false;
    }
    // The lock stays on a second descriptor until the rename, so no cleaner removes the file
    // between its close and the rename.
    const int lock = ::dup(fd_);
    if (lock < 0) {
        return Fail("keeping the temporary file failed");
    }
    const int fd = fd_;
    fd_ = -1;
    auto cancel = [&](const char* step) {
        error_ = std::string(step) + ": " + std::strerror(errno);
        errorNumber_ = errno;
        ::unlink(temp_.constData());
        ::close(lock);
        return false;
    };
    if (::close(fd) != 0) {
        return cancel("writing to disk failed");
    }
    if (::rename(temp_.constData(), target_.constData()) != 0) {
        return cancel("putting the file in place failed");
    }
    ::close(lock);
    if (!SyncFolder(target_)) {
        error_ = std::string("writing the folder to disk failed: ") + std::strerror(errno);
        errorNumber_ = errno;
        return false;
    }
    return true;
}

} // namespace platform
