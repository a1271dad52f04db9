#pragma once
// The one reader for a file the user names (a picture, a draft, a sound, a GIF animation): only a
// regular file is read, a link to one included, and it is opened without blocking, its size taken
// from the opened file before the first byte is read, and read up to that size and no further.
// A named pipe, a device, a socket or a folder is refused at once, without being opened, so that
// no choice of the user can hold the program (a pipe nobody writes to, /dev/zero, the kernel's
// message log under /proc, which says it is an empty regular file and waits in every read).

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace platform {

inline constexpr std::uint64_t kNoFileSizeLimit = std::numeric_limits<std::uint64_t>::max();

struct NamedFileRead {
    // The file's bytes; nothing when it was refused. A file of size 0 gives empty bytes.
    std::optional<std::string> Bytes;
    // Why it was refused, in the user's words ("这是一个命名管道，不是普通文件"); empty when read.
    QString Reason;
    // The same for the log ("a FIFO, not a regular file", "open: Permission denied").
    std::string Detail;
    bool Ok() const { return Bytes.has_value(); }
};

// Reads the file at `path`. A file larger than `maxBytes` is refused before anything is read.
// A file that grows while it is read is read to the size it had when opened; one that shrinks
// gives what it still holds.
NamedFileRead ReadNamedFile(const QString& path, std::uint64_t maxBytes = kNoFileSizeLimit);

// At most `count` bytes from `offset` of the file at `path` (fewer where the file ends), with
// the same checks: the head of a file whose kind is told by its first bytes.
NamedFileRead ReadNamedFilePart(const QString& path, std::uint64_t offset, std::uint64_t count);

} // namespace platform
