/*
 * Reads whole files through ReadNamedFile and replaces whole files through AtomicFileWriter, which
 * appends the bytes and commits. The plain and program variants differ only in the executable flag
 * passed on. It also finds the running program's path and folder from /proc/self/exe.
 */
#include "platform/files/whole_file.h"

#include "platform/files/atomic_file_writer.h"
#include "platform/files/named_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> TryReadWholeFile(const QString& path) {
    return ReadNamedFile(path).Bytes;
}

std::string ReadWholeFile(const QString& path) {
    std::optional<std::string> bytes = TryReadWholeFile(path);
    // A file that cannot be read and an empty file both come back as an empty string here.
    return bytes ? std::move(*bytes) : std::string();
}

namespace {

// Commit runs only when Append succeeded. The writer lives in its own block so it is destroyed,
// with whatever cleanup that does, before errno is set back to the write's error.
bool WriteAtomically(const QString& path, std::string_view bytes, bool executable, std::string& reason) {
    int error = 0;
    {
        AtomicFileWriter file(path, executable);
        if (file.Append(bytes) && file.Commit()) {
            return true;
        }
        // Reason and error number are copied out while the writer still exists.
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
    // readlink writes no terminating NUL, so only the returned length n is used; one byte of the
    // buffer is kept spare.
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
