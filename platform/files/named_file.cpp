/*
 * Opens a file the user names and reads it whole or in part, refusing anything else with a reason
 * for the user and a detail for the log. The constructor checks the path's kind with stat before
 * opening, opens without blocking, checks the opened file again with fstat, and keeps its size and
 * time of change. Read then uses only that descriptor: it reads in blocks, checks for a stop
 * between blocks, and finally compares the size and time of change with those taken at opening.
 * ReadNamedFile and ReadNamedFilePart each build a NamedFile and call Read once.
 */
#include "platform/files/named_file.h"

#include "platform/memory/large_pages.h"
#include "platform/text/size_text.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

NamedFileRead Refused(const QString& reason, std::string detail) {
    NamedFileRead refused;
    refused.Reason = reason;
    refused.Detail = std::move(detail);
    return refused;
}

// Maps the system error to a sentence for the user; an unlisted error still shows the system's own
// text. The log detail is "step: message", for example "open: Permission denied".
NamedFileRead RefusedForError(const char* step, int error) {
    QString reason;
    switch (error) {
    case ENOENT:
        reason = QStringLiteral("文件不存在");
        break;
    case EACCES:
    case EPERM:
        reason = QStringLiteral("没有读取权限");
        break;
    case ENOTDIR:
        reason = QStringLiteral("路径中有一部分不是文件夹");
        break;
    case ENAMETOOLONG:
        reason = QStringLiteral("文件名太长");
        break;
    case ELOOP:
        reason = QStringLiteral("链接指向自身，或链接层数太多");
        break;
    case EIO:
        reason = QStringLiteral("读取磁盘时出错");
        break;
    case EAGAIN:
        reason = QStringLiteral("文件正被其他程序锁定");
        break;
    default:
        reason =
            QStringLiteral("无法读取文件（系统错误：%1）").arg(QString::fromLocal8Bit(std::strerror(error)));
        break;
    }
    return Refused(reason, std::string(step) + ": " + std::strerror(error));
}

// Anything but a regular file, by its kind.
NamedFileRead RefusedForKind(mode_t mode) {
    if (S_ISDIR(mode))
        return Refused(QStringLiteral("这是一个文件夹，不是文件"), "a folder, not a regular file");
    if (S_ISFIFO(mode))
        return Refused(QStringLiteral("这是一个命名管道，不是普通文件"), "a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Refused(QStringLiteral("这是一个设备，不是普通文件"), "a device, not a regular file");
    if (S_ISSOCK(mode))
        return Refused(QStringLiteral("这是一个套接字，不是普通文件"), "a socket, not a regular file");
    return Refused(QStringLiteral("这不是普通文件"), "not a regular file");
}

NamedFileRead ChangedWhileRead(std::string detail) {
    return Refused(QStringLiteral("文件在读取时被改动了"), "changed while it was read: " + std::move(detail));
}

NamedFileRead StoppedRead() {
    NamedFileRead stopped = Refused(QStringLiteral("读取已取消"), "stopped");
    stopped.Stopped = true;
    return stopped;
}

// Room for `count` bytes, or a refusal when the memory does not hold them. Only reserved: the
// pages are touched block by block as they are read, so a read that stops early costs what it read.
std::optional<NamedFileRead> MakeRoom(std::string& bytes, std::uint64_t count) {
    // Built once and returned from each failing path below, so the user sees the size that could
    // not be held.
    const NamedFileRead noRoom =
        Refused(QStringLiteral("内存不足，无法读入文件（%1）").arg(QString::fromStdString(SizeText(count))),
                "no memory for " + std::to_string(count) + " bytes");
    // Checked before the cast on the reserve below, which would cut a larger count short where
    // size_t is narrower than 64 bits.
    if (count > bytes.max_size())
        return noRoom;
    try {
        bytes.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return noRoom;
    } catch (const std::length_error&) {
        return noRoom;
    }
    // Asked for only when more than one block is read; a smaller read is left as reserved.
    if (count > kNamedFileBlock)
        PreferLargePages(bytes.data(), bytes.capacity());
    return std::nullopt;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

NamedFile::NamedFile(const QString& path) {
    if (path.isEmpty()) {
        refusal_ = Refused(QStringLiteral("没有给出文件名"), "no file name");
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // The kind is looked at before opening: opening a device can act by itself (a tape rewinds, a
    // line waits for its carrier), and opening a pipe waits for a writer.
    if (::stat(name.constData(), &info) != 0) {
        refusal_ = RefusedForError("stat", errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        refusal_ = RefusedForKind(info.st_mode);
        return;
    }
    // Without blocking, in case the name was given to a pipe meanwhile; what was opened is then
    // checked again, and only its size counts.
    UniqueFd file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid()) {
        refusal_ = RefusedForError("open", errno);
        return;
    }
    if (::fstat(file.Get(), &info) != 0) {
        refusal_ = RefusedForError("fstat", errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        refusal_ = RefusedForKind(info.st_mode);
        return;
    }
    // A negative size reported by fstat counts as 0, and Read clamps the later size the same way
    // so that the two compare equally.
    size_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    // Kept only for the comparison after a read, which tells a file written over in place from one
    // left alone.
    modified_ = info.st_mtim;
    file_ = std::move(file);
}

NamedFileRead NamedFile::Read(std::uint64_t offset, std::uint64_t count,
                              const NamedFileReading& reading) const {
    if (!IsOpen())
        return refusal_;
    // An offset at or past the end gives 0 bytes wanted. For example, size 10, offset 4 and count
    // 100 give available 6, so wanted is 6.
    const std::uint64_t available = offset < size_ ? size_ - offset : 0;
    const std::uint64_t wanted = std::min(count, available);
    std::string bytes;
    if (std::optional<NamedFileRead> refused = MakeRoom(bytes, wanted))
        return std::move(*refused);
    size_t have = 0;
    // When nothing is wanted, no block is read, but the change check below still runs and the
    // result is Ok with empty bytes.
    while (have < wanted) {
        if (reading.Stop.stop_requested())
            return StoppedRead();
        // For example, 10 MiB wanted gives blocks of 4, 4 and 2 MiB.
        const size_t block = static_cast<size_t>(std::min<std::uint64_t>(kNamedFileBlock, wanted - have));
        // Grows the string within the reserved room, so memory is touched only for blocks actually
        // read.
        bytes.resize(have + block);
        size_t filled = 0;
        while (filled < block) {
            // pread reads at an absolute offset and leaves the descriptor's position alone, so a
            // const Read needs no position state and repeated reads of one NamedFile do not
            // disturb each other.
            const ssize_t n = ::pread(file_.Get(), bytes.data() + have + filled, block - filled,
                                      static_cast<off_t>(offset + have + filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return RefusedForError("read", errno);
            // An end of file before the block is full means the file is now shorter than the size
            // taken at opening.
            if (n == 0) {
                return ChangedWhileRead(std::to_string(size_) + " bytes when opened, ended after " +
                                        std::to_string(offset + have + filled));
            }
            filled += static_cast<size_t>(n);
        }
        have += block;
        // The share done so far; for 10 MiB wanted it is 0.4 after the first block. A false answer
        // ends the read as stopped.
        if (!ReportWork(reading.Progress, static_cast<double>(have) / static_cast<double>(wanted)))
            return StoppedRead();
    }
    // A file grown or written over meanwhile says so in its size or its time of change.
    struct stat now {};
    // Checked only after every byte is in, so a file that grew or was written over during the read
    // is refused rather than returned half old and half new.
    if (::fstat(file_.Get(), &now) != 0)
        return RefusedForError("fstat", errno);
    if (static_cast<std::uint64_t>(std::max<off_t>(now.st_size, 0)) != size_ ||
        !SameTime(now.st_mtim, modified_)) {
        return ChangedWhileRead(std::to_string(size_) + " bytes when opened, " + std::to_string(now.st_size) +
                                " now, or written over");
    }
    NamedFileRead read;
    read.Bytes = std::move(bytes);
    return read;
}

NamedFileRead ReadNamedFile(const QString& path, std::uint64_t maxBytes, const NamedFileReading& reading) {
    const NamedFile file(path);
    if (!file.IsOpen())
        return file.Refusal();
    // Refused by the size taken at opening, before any memory is reserved or any byte is read.
    if (file.Size() > maxBytes) {
        const std::vector<std::string> words = SizesText({file.Size(), maxBytes});
        return Refused(QStringLiteral("文件太大：有 %1，最多只能读入 %2")
                           .arg(QString::fromStdString(words[0]), QString::fromStdString(words[1])),
                       std::to_string(file.Size()) + " bytes, more than " + std::to_string(maxBytes));
    }
    return file.Read(0, file.Size(), reading);
}

NamedFileRead ReadNamedFile(const QString& path, std::uint64_t maxBytes) {
    return ReadNamedFile(path, maxBytes, NamedFileReading{});
}

// No size limit applies here. An unopened file reaches Read, which returns its refusal.
NamedFileRead ReadNamedFilePart(const QString& path, std::uint64_t offset, std::uint64_t count) {
    const NamedFile file(path);
    return file.Read(offset, count);
}

} // namespace platform
