#pragma once
// Reading a ZIP archive that came from outside (an update download) into memory, entry by entry,
// before anything of it is written anywhere. Every entry name must be a relative path inside the
// folder it is unpacked into, the entry count and the unpacked size are capped before and while
// reading, and every entry is read to its end so that the archive's own CRC-32 checks run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ZipLimits {
    std::int64_t MaxEntries = 10000;
    std::int64_t MaxTotalBytes = 512LL * 1024 * 1024; // all entries unpacked together
};

struct ZipEntry {
    std::string Name; // as stored, "/" separated; a folder's name ends in "/"
    bool IsFolder = false;
    std::string Bytes;
};

enum class ZipProblem {
    None,
    NotAnArchive, // the bytes are no ZIP archive (or a damaged directory)
    UnsafeName,   // an absolute name, a ".." part, a "\" or an empty part
    TooLarge,     // more entries or more unpacked bytes than the limits allow
    DamagedEntry, // an entry that cannot be read to its end or fails its CRC-32
};

struct ZipReadResult {
    ZipProblem Problem = ZipProblem::None;
    std::string Detail; // for the log: the entry and what was wrong with it
    std::vector<ZipEntry> Entries;

    bool Ok() const { return Problem == ZipProblem::None; }
};

// Whether a stored entry name stays inside the folder it is unpacked into: not empty, relative
// (no leading "/"), no "\" (a separator elsewhere), and no part that is empty, "." or "..". A
// trailing "/" marks a folder and is allowed.
bool IsSafeZipEntryName(std::string_view name);

// Reads every entry of the archive in `bytes`. Nothing is returned unless the whole archive is
// sound: one unsafe name or one damaged entry refuses all of it.
ZipReadResult ReadZipArchive(std::string_view bytes, const ZipLimits& limits = {});

} // namespace platform
