#include "platform/files/named_file.h"

#include "platform/files/unique_fd.h"
#include "platform/memory/large_buffer.h"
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

// Opens `path` for reading when it is a regular file; a refusal otherwise. `size` is the size of
// what was opened.
std::optional<NamedFileRead> OpenRegular(const QString& path, UniqueFd& file, std::uint64_t& size) {
    if (path.isEmpty())
        return Refused(QStringLiteral("没有给出文件名"), "no file name");
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // The kind is looked at before opening: opening a device can act by itself (a tape rewinds, a
    // line waits for its carrier), and opening a pipe waits for a writer.
    if (::stat(name.constData(), &info) != 0)
        return RefusedForError("stat", errno);
    if (!S_ISREG(info.st_mode))
        return RefusedForKind(info.st_mode);
    // Without blocking, in case the name was given to a pipe meanwhile; what was opened is then
    // checked again, and only its size counts.
    file = UniqueFd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid())
        return RefusedForError("open", errno);
    if (::fstat(file.Get(), &info) != 0)
        return RefusedForError("fstat", errno);
    if (!S_ISREG(info.st_mode))
        return RefusedForKind(info.st_mode);
    size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return std::nullopt;
}

// Reads `bytes.size()` bytes from `offset`, never more; `bytes` keeps what the file still held.
std::optional<NamedFileRead> ReadInto(int fd, std::uint64_t offset, std::string& bytes) {
    size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(offset + have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return RefusedForError("read", errno);
        }
        if (n == 0)
            break; // the file shrank meanwhile
        have += static_cast<size_t>(n);
    }
    bytes.resize(have);
    return std::nullopt;
}

// `count` bytes of room, or a refusal when the memory does not hold them.
std::optional<NamedFileRead> MakeRoom(std::string& bytes, std::uint64_t count) {
    const NamedFileRead noRoom =
        Refused(QStringLiteral("内存不足，无法读入文件（%1）").arg(QString::fromStdString(SizeText(count))),
                "no memory for " + std::to_string(count) + " bytes");
    if (count > bytes.max_size())
        return noRoom;
    try {
        ResizeInLargePages(bytes, static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return noRoom;
    } catch (const std::length_error&) {
        return noRoom;
    }
    return std::nullopt;
}

} // namespace

NamedFileRead ReadNamedFile(const QString& path, std::uint64_t maxBytes) {
    UniqueFd file;
    std::uint64_t size = 0;
    if (std::optional<NamedFileRead> refused = OpenRegular(path, file, size))
        return std::move(*refused);
    if (size > maxBytes) {
        const std::vector<std::string> words = SizesText({size, maxBytes});
        return Refused(QStringLiteral("文件太大：有 %1，最多只能读入 %2")
                           .arg(QString::fromStdString(words[0]), QString::fromStdString(words[1])),
                       std::to_string(size) + " bytes, more than " + std::to_string(maxBytes));
    }
    std::string bytes;
    if (std::optional<NamedFileRead> refused = MakeRoom(bytes, size))
        return std::move(*refused);
    if (std::optional<NamedFileRead> refused = ReadInto(file.Get(), 0, bytes))
        return std::move(*refused);
    NamedFileRead read;
    read.Bytes = std::move(bytes);
    return read;
}

NamedFileRead ReadNamedFilePart(const QString& path, std::uint64_t offset, std::uint64_t count) {
    UniqueFd file;
    std::uint64_t size = 0;
    if (std::optional<NamedFileRead> refused = OpenRegular(path, file, size))
        return std::move(*refused);
    std::string bytes;
    const std::uint64_t available = offset < size ? size - offset : 0;
    if (std::optional<NamedFileRead> refused = MakeRoom(bytes, std::min(count, available)))
        return std::move(*refused);
    if (std::optional<NamedFileRead> refused = ReadInto(file.Get(), offset, bytes))
        return std::move(*refused);
    NamedFileRead read;
    read.Bytes = std::move(bytes);
    return read;
}

} // namespace platform
