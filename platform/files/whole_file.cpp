#include "platform/files/whole_file.h"

#include "platform/files/atomic_file_writer.h"

#include <QFile>
#include <QFileInfo>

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

bool WriteAtomically(const QString& path, std::string_view bytes, bool executable) {
    AtomicFileWriter file(path, executable);
    return file.Append(bytes) && file.Commit();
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
