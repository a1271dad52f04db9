#pragma once
// A file written piece by piece and put in place only when every piece is on disk: the bytes go
// to a hidden temporary file beside the target, which Commit() syncs and renames over the target.
// Until then the target is untouched; a writer dropped without Commit() (a failure, a cancel)
// removes its temporary file. For files too large to build in memory first (videos); small
// files use WriteWholeFile. An existing target the process may not write is refused, as an
// editor writing into it would be refused, and leftovers of earlier saves of the same target
// that were killed are removed.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class AtomicFileWriter {
public:
    // Creates the temporary file for `path`. A symbolic link is written through to its target;
    // a folder in the target's place and a read-only file are refused. `executable` makes the file executable
    // wherever it is readable, as WriteProgramFile does.
    explicit AtomicFileWriter(const QString& path, bool executable = false);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything failed (the temporary file could not be made, a write fell short); every
    // later call then does nothing and Commit() fails.
    bool Ok() const { return fd_ >= 0 && !failed_; }

    // Adds bytes at the end. Small pieces are gathered and written together.
    bool Append(std::string_view bytes);
    // Overwrites bytes already appended (a header whose sizes are known only at the end).
    // `offset + bytes.size()` must not pass Size().
    bool WriteAt(uint64_t offset, std::string_view bytes);
    // Bytes appended so far.
    uint64_t Size() const { return size_; }

    // Writes what is gathered, gives the file the old file's rights and syncs it, without
    // putting it in place yet: a set of files is prepared in full before any is renamed. False
    // when any step fails.
    bool Prepare();
    // Prepares the file (when not yet done) and renames it over the target. False, with the
    // target as it was, when any step fails.
    bool Commit();

    // Why the writer failed, for the log ("writing failed: No space left on device"); empty
    // while nothing failed.
    const std::string& Error() const { return error_; }
    // The system's error number behind that failure (ENOSPC, EFBIG, ...); 0 when no system call
    // failed (a folder in the target's place, a read-only file) or nothing failed.
    int ErrorNumber() const { return errorNumber_; }

private:
    bool Flush();
    bool Fail(const char* step);

    QByteArray target_;
    QByteArray temp_;
    int fd_ = -1;
    bool failed_ = false;
    bool executable_ = false;
    bool targetExists_ = false;
    bool prepared_ = false;
    unsigned targetMode_ = 0;
    unsigned targetOwner_ = 0;
    unsigned targetGroup_ = 0;
    uint64_t size_ = 0;    // appended, gathered bytes included
    uint64_t written_ = 0; // on the file
    std::string pending_;  // gathered small pieces
    std::string error_;
    int errorNumber_ = 0;
};

} // namespace platform
