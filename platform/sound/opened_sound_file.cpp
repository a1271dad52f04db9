/*
 * Opens a sound file by path so that what is checked and what is read are the same open file. The
 * name must first pass stat as a regular file; it is then opened without blocking, checked again
 * through fstat on the descriptor, switched back to blocking, and handed to a QFile that owns it
 * from then on. Every failure returns a result with a null File and a Detail for the log.
 * ReadSoundFilePart reads a bounded slice of such a file and leaves it at its start.
 */
#include "platform/sound/opened_sound_file.h"

#include "platform/files/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {
namespace {

OpenedSoundFile Refused(std::string detail) {
    OpenedSoundFile refused;
    refused.Detail = std::move(detail);
    return refused;
}

// Call it straight after the failing call, before anything else can change errno.
OpenedSoundFile RefusedForError(const char* step) {
    return Refused(std::string(step) + ": " + std::strerror(errno));
}

} // namespace

OpenedSoundFile OpenSoundFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // The kind is looked at before opening: opening a pipe waits for a writer, a device may act.
    if (path.isEmpty() || ::stat(name.constData(), &info) != 0)
        return path.isEmpty() ? Refused("no file name") : RefusedForError("stat");
    if (!S_ISREG(info.st_mode))
        return Refused("not a regular file");
    // O_NONBLOCK keeps open from waiting if the name became a pipe since the stat; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    UniqueFd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.Valid())
        return RefusedForError("open");
    // What was opened, in case the name was given to something else meanwhile.
    if (::fstat(fd.Get(), &info) != 0)
        return RefusedForError("fstat");
    if (!S_ISREG(info.st_mode))
        return Refused("not a regular file");
    // The non-blocking flag was needed only for the open, so it is cleared before the QFile reads.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return RefusedForError("fcntl");
    auto file = std::make_unique<QFile>();
    // On failure the UniqueFd still owns the descriptor and closes it on return.
    if (!file->open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return Refused("QFile: " + file->errorString().toStdString());
    fd.Release(); // the QFile closes it now
    OpenedSoundFile opened;
    opened.File = std::move(file);
    return opened;
}

std::string ReadSoundFilePart(QFile& file, std::uint64_t offset, std::uint64_t count) {
    std::string bytes;
    const qint64 size = file.size();
    // An offset at or past the end gives an empty string. With size 100, offset 90 and count 12,
    // left is 10 and at most 10 bytes are read.
    if (static_cast<std::uint64_t>(size) > offset && file.seek(static_cast<qint64>(offset))) {
        const std::uint64_t left = static_cast<std::uint64_t>(size) - offset;
        bytes.resize(static_cast<size_t>(std::min(count, left)));
        const qint64 got = file.read(bytes.data(), static_cast<qint64>(bytes.size()));
        // A failed read (-1) leaves the string empty.
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    // Rewound on every path, so whoever reads the file next starts at byte 0.
    file.seek(0);
    return bytes;
}

} // namespace platform
