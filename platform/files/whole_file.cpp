#include "platform/files/whole_file.h"

#include "platform/files/atomic_file_writer.h"
#include "platform/memory/large_buffer.h"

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
    // The size is only a hint: files under /proc report 0 and a file may grow or shrink
    // meanwhile. The bytes it gives are read straight into place; anything beyond comes through
    // a small buffer, so that the string is never moved to grow.
    std::string bytes;
    ResizeInLargePages(bytes, static_cast<size_t>(info.st_size));
    size_t have = 0;
    char spill[65536];
    for (;;) {
        const bool inPlace = have < bytes.size();
        const ssize_t n =
            inPlace ? ::read(fd, bytes.data() + have, bytes.size() - have) : ::read(fd, spill, sizeof spill);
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
        if (!inPlace) {
            bytes.append(spill, static_cast<size_t>(n));
        }
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(have);
    return bytes;
}

std::string ReadWholeFile(const QString& path) {
    std::optional<std::string> bytes = TryReadWholeFile(path);
    return bytes ? std::move(*bytes) : std::string();
}

namespace {

bool WriteAtomically(const QString& path, std::string_view bytes, bool executable, std::string& reason) {
    int error = 0;
    {
        AtomicFileWriter file(path, executable);
        if (file.Append(bytes) && file.Commit()) {
            return true;
        }
        reason = file.Error();
        error = file.ErrorNumber();
    }
    // Removing the temporary file may have changed errno; the caller reads the write's.
    errno = error;
    return false;
}

} // namespace

bool WriteWholeFile(const QString& path, std::string_view bytes, std::string& reason) {
    return WriteAtomically(path, bytes, false, reason);
}

bool WriteWholeFile(const QString& path, std::string_view bytes) {
    std::string reason;
    return WriteAtomically(path, bytes, false, reason);
}

bool WriteProgramFile(const QString& path, std::string_view bytes, std::string& reason) {
    return WriteAtomically(path, bytes, true, reason);
}

bool WriteProgramFile(const QString& path, std::string_view bytes) {
    std::string reason;
    return WriteAtomically(path, bytes, true, reason);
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
