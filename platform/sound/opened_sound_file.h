#pragma once
// A sound file opened once for the multimedia backend: what is looked at before the backend gets
// it (its kind, its head) and what the backend decodes or plays are one open file, so that a name
// given meanwhile to a pipe, a device or another file changes nothing. As the named-file reader
// does, only a regular file is opened (a link to one included), and without blocking.

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct OpenedSoundFile {
    std::unique_ptr<QFile> File; // open for reading at its start; null when refused
    std::string Detail;          // why it was refused, for the log
    bool Ok() const { return File != nullptr; }
};

OpenedSoundFile OpenSoundFile(const QString& path);

// At most `count` bytes from `offset` of the open file (fewer where it ends); the file is left at
// its start again.
std::string ReadSoundFilePart(QFile& file, std::uint64_t offset, std::uint64_t count);

} // namespace platform
