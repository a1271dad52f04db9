#pragma once
// Unpacking a ZIP archive that came from outside (an update download), entry by entry and piece
// by piece, into a receiver that writes each piece where it belongs. No entry is ever held whole
// in memory: the bytes are counted as they are unpacked, and an entry is refused the moment it
// passes a limit or its declared size. Every entry name must be a relative path inside the folder
// it is unpacked into, and every entry is read to its end so that the archive's own CRC-32 checks
// run.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct ZipLimits {
    std::int64_t MaxEntries = 10000;
    std::int64_t MaxEntryBytes = 256LL * 1024 * 1024; // one entry unpacked
    std::int64_t MaxTotalBytes = 512LL * 1024 * 1024; // all entries unpacked together
    std::int64_t PieceBytes = 64 * 1024;              // the most handed to the receiver at once
};

// Takes an archive's entries as they are unpacked. Any false stops the unpacking at once.
class ZipEntrySink {
public:
    virtual ~ZipEntrySink() = default;
    // A new entry; a folder (its name ends in "/") gets no pieces.
    virtual bool BeginEntry(std::string_view name, bool isFolder) = 0;
    // The next piece of the current entry, at most ZipLimits::PieceBytes long.
    virtual bool Piece(std::string_view bytes) = 0;
    // The current entry is whole and passed its checks.
    virtual bool EndEntry() = 0;
};

enum class ZipProblem {
    None,
    NotAnArchive,       // the bytes are no ZIP archive (or a damaged directory)
    UnsafeName,         // an absolute name, a ".." part, a "\" or an empty part
    TooManyEntries,     // more entries than ZipLimits::MaxEntries
    EntryTooLarge,      // one entry unpacks to more than ZipLimits::MaxEntryBytes
    TotalTooLarge,      // all entries unpack to more than ZipLimits::MaxTotalBytes
    LongerThanDeclared, // an entry unpacks to more bytes than its header says
    ChecksumMismatch,   // an entry's bytes fail its CRC-32 (or end before its declared size)
    DamagedEntry,       // an entry that cannot be unpacked at all
    Stopped,            // the receiver said no (it knows why)
};

struct ZipReadResult {
    ZipProblem Problem = ZipProblem::None;
    std::string Entry;  // the entry concerned, as stored; empty when none
    std::string Detail; // for the log: what was wrong, in libzip's words where it has any

    bool Ok() const { return Problem == ZipProblem::None; }
};

// Whether a stored entry name stays inside the folder it is unpacked into: not empty, relative
// (no leading "/"), no "\" (a separator elsewhere), and no part that is empty, "." or "..". A
// trailing "/" marks a folder and is allowed.
bool IsSafeZipEntryName(std::string_view name);

// Unpacks the archive in `bytes` into `sink`, stopping at the first problem. What the sink has
// taken before a refusal is its to throw away.
ZipReadResult UnpackZipArchive(std::string_view bytes, ZipEntrySink& sink, const ZipLimits& limits = {});
// The same for the archive in the open file `fd` (read through a duplicate of it, never mapped, so
// that the archive's size costs no memory).
ZipReadResult UnpackZipFile(int fd, ZipEntrySink& sink, const ZipLimits& limits = {});

} // namespace platform
