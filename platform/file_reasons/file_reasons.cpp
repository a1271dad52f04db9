/*
 * Puts a failed write into the user's words. WriteProblemReason looks at the target and its folder
 * as they are now, then at the errno, the folder's write rights, the target's replace rule and
 * free space, and otherwise falls back on a reason from the errno alone. FileProblemDetail joins
 * path and reason into a message's detail.
 */
#include "platform/file_reasons/file_reasons.h"

#include "platform/files/file_rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {
namespace {

bool CanWrite(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// The writers' own rule, which also holds a file without any write bit read-only for root.
bool CanReplace(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // A target that cannot be looked at has no rights to protect, so it gives no read-only reason.
    if (::stat(name.constData(), &status) != 0) {
        return true;
    }
    std::string ignored;
    return MayReplaceFile(name.constData(), status, ignored);
}

// The reasons an errno gives by itself, whatever the folder looks like now.
QString ReasonOfDiskError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EFBIG:
        return QStringLiteral("文件超出了系统允许的大小");
    case EROFS:
        return QStringLiteral("文件所在的磁盘是只读的");
    case EIO:
        return QStringLiteral("读写磁盘时出错");
    default:
        return {};
    }
}

QString ReasonOfError(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        break;
    }
    const QString disk = ReasonOfDiskError(error);
    if (!disk.isEmpty()) {
        return disk;
    }
    // An errno without its own reason shows the system's text; errno 0 gives a general one.
    return error != 0 ? QStringLiteral("系统错误：") + QString::fromLocal8Bit(std::strerror(error))
                      : QStringLiteral("无法写入文件");
}

// Free bytes for an unprivileged writer on the file system of `folder`; -1 when unknown.
long long FreeBytes(const QString& folder) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return -1;
    }
    // f_bavail leaves out blocks kept for root, and each block counts f_frsize bytes.
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
}

} // namespace

QString WriteProblemReason(const QString& path, int error, std::uint64_t bytes) {
    const QFileInfo target(path);
    // The target and folder checks need no errno, so they come first and hold for work done on
    // another thread.
    if (target.isDir()) {
        return ReasonOfError(EISDIR);
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists()) {
        return ReasonOfError(ENOENT);
    }
    if (!folder.isDir()) {
        return ReasonOfError(ENOTDIR);
    }
    const QString disk = ReasonOfDiskError(error);
    if (!disk.isEmpty()) {
        return disk;
    }
    if (!CanWrite(folder.absoluteFilePath())) {
        return QStringLiteral("文件夹是只读的（没有写入权限）");
    }
    if (target.exists() && !CanReplace(target.absoluteFilePath())) {
        return QStringLiteral("文件是只读的");
    }
    const long long free = FreeBytes(folder.absoluteFilePath());
    // Free space is compared only when known; bytes 0 never exceeds it, while 5000 against 1000
    // free gives the full-disk reason.
    if (free >= 0 && bytes > static_cast<std::uint64_t>(free)) {
        return ReasonOfDiskError(ENOSPC);
    }
    return ReasonOfError(error);
}

QString FileProblemDetail(const QString& path, const QString& reason) {
    return QStringLiteral("文件：") + QDir::toNativeSeparators(path) + QStringLiteral("\n原因：") + reason;
}

} // namespace platform
