#pragma once
// The one reader for a file the user names (a picture, a draft, a sound, a GIF animation): only a
// regular file is read, a link to one included, and it is opened without blocking, its size taken
// from the opened file before the first byte is read, and read up to that size and no further.
// A named pipe, a device, a socket or a folder is refused at once, without being opened, so that
// no choice of the user can hold the program (a pipe nobody writes to, /dev/zero, the kernel's
// message log under /proc, which says it is an empty regular file and waits in every read).
// A file is read in blocks, so that a read aside can be stopped between two of them, and a file
// that changes while it is read (cut short, grown, written over) is refused rather than taken
// as whatever part of it was read.

#include "platform/files/unique_fd.h"
#include "platform/progress/work_progress.h"

#include <QString>

#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>

namespace platform {

inline constexpr std::uint64_t kNoFileSizeLimit = std::numeric_limits<std::uint64_t>::max();

// The bytes read between two looks at whether to stop.
inline constexpr std::uint64_t kNamedFileBlock = std::uint64_t{4} << 20;

struct NamedFileRead {
    // The file's bytes; nothing when it was refused. A file of size 0 gives empty bytes.
    std::optional<std::string> Bytes;
    // Why it was refused, in the user's words ("这是一个命名管道，不是普通文件"); empty when read.
    QString Reason;
    // The same for the log ("a FIFO, not a regular file", "open: Permission denied").
    std::string Detail;
    // Refused because the read was told to stop.
    bool Stopped = false;
    bool Ok() const { return Bytes.has_value(); }
};

// How a read may be ended early: a stop asked of `Stop`, or a false from `Progress` (told the
// share read after each block), ends it between two blocks, refused and Stopped.
struct NamedFileReading {
    std::stop_token Stop;
    WorkProgress Progress;
};

// A file the user named, opened once: its size is known before anything is read, and any part
// of it (the head that tells what the rest may be, then the rest) comes from what was opened.
class NamedFile {
public:
    // Opens `path` when it is a regular file; Refusal says why not.
    explicit NamedFile(const QString& path);

    bool IsOpen() const { return file_.Valid(); }
    // Why it was not opened (empty bytes and no reason while it is open).
    const NamedFileRead& Refusal() const { return refusal_; }
    // The size it had when it was opened.
    std::uint64_t Size() const { return size_; }

    // At most `count` bytes from `offset` (fewer where the file ends). Refused when the file
    // changed since it was opened, when memory does not hold them, or when `reading` stops it.
    NamedFileRead Read(std::uint64_t offset, std::uint64_t count, const NamedFileReading& reading = {}) const;

private:
    UniqueFd file_;
    std::uint64_t size_ = 0;
    timespec modified_{};
    NamedFileRead refusal_;
};

// Reads the file at `path`. A file larger than `maxBytes` is refused before anything is read.
NamedFileRead ReadNamedFile(const QString& path, std::uint64_t maxBytes = kNoFileSizeLimit);
// The same, ended early as `reading` tells.
NamedFileRead ReadNamedFile(const QString& path, std::uint64_t maxBytes, const NamedFileReading& reading);

// At most `count` bytes from `offset` of the file at `path` (fewer where the file ends), with
// the same checks: the head of a file whose kind is told by its first bytes.
NamedFileRead ReadNamedFilePart(const QString& path, std::uint64_t offset, std::uint64_t count);

} // namespace platform
