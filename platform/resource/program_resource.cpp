/*
 * Reads and rewrites the resource table appended after a program image. ReadTable checks the
 * trailer and every directory entry through a ReadAt callback, backed either by bytes in memory or
 * by pread on an open file, so a lookup on disk reads only the trailer, the directory and one
 * resource. FindIn picks one entry from that table. WithProgramResource rebuilds everything after
 * the image from the surviving entries plus the new one, and UpdateProgramResource writes the
 * result back.
 */
#include "platform/resource/program_resource.h"

#include "platform/bytes/little_endian.h"

#include "platform/files/named_file.h"
#include "platform/files/whole_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr size_t kEntrySize = 32;
constexpr size_t kTrailerSize = 32;
constexpr uint32_t kVersion = 1;
constexpr char kMagic[8] = {'O', 'M', 'B', 'X', 'R', 'E', 'S', '\x01'};

// Callers keep at + size within bytes: the trailer and directory are read at exactly the lengths
// indexed here.
uint64_t GetLe(std::string_view bytes, size_t at, int size) {
    return LoadLittleEndian(bytes.data() + at, size);
}

void PutLe(std::string& out, uint64_t value, int size) {
    AppendLittleEndian(out, value, size);
}

struct Entry {
    uint32_t type = 0;
    uint32_t id = 0;
    uint16_t language = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct Table {
    uint64_t imageSize = 0;
    std::vector<Entry> entries;
};

// Reads `size` bytes at `offset`; nothing when they cannot be read.
using ReadAt = std::function<std::optional<std::string>(uint64_t offset, uint64_t size)>;

// The table of a file of `fileSize` bytes; nothing when there is none or it does not fit.
std::optional<Table> ReadTable(uint64_t fileSize, const ReadAt& read) {
    // A file shorter than the trailer cannot carry a table.
    if (fileSize < kTrailerSize) {
        return std::nullopt;
    }
    std::optional<std::string> trailer = read(fileSize - kTrailerSize, kTrailerSize);
    // The magic fills the trailer's last 8 bytes (24 to 31) and the version the 4 before them (20
    // to 23).
    if (!trailer || trailer->compare(24, 8, std::string_view(kMagic, 8)) != 0 ||
        GetLe(*trailer, 20, 4) != kVersion) {
        return std::nullopt;
    }
    Table table;
    table.imageSize = GetLe(*trailer, 0, 8);
    const uint64_t directoryOffset = GetLe(*trailer, 8, 8);
    const uint64_t count = GetLe(*trailer, 16, 4);
    // Example: a 1000-byte file with count 2 must have its directory at 1000 - 32 - 64 = 904, and
    // imageSize at most 904; count is at most 32 bits, so count * 32 cannot overflow.
    const uint64_t directoryEnd = fileSize - kTrailerSize;
    if (directoryOffset > directoryEnd || table.imageSize > directoryOffset ||
        (directoryEnd - directoryOffset) != count * kEntrySize) {
        return std::nullopt;
    }
    std::optional<std::string> directory = read(directoryOffset, count * kEntrySize);
    if (!directory) {
        return std::nullopt;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i * kEntrySize);
        Entry entry;
        entry.type = static_cast<uint32_t>(GetLe(*directory, at, 4));
        entry.id = static_cast<uint32_t>(GetLe(*directory, at + 4, 4));
        entry.language = static_cast<uint16_t>(GetLe(*directory, at + 8, 2));
        entry.offset = GetLe(*directory, at + 16, 8);
        entry.size = GetLe(*directory, at + 24, 8);
        // Each entry must lie in [imageSize, directoryOffset]; size is compared with
        // directoryOffset - offset, which cannot wrap once offset <= directoryOffset, instead of
        // adding offset + size.
        if (entry.offset < table.imageSize || entry.offset > directoryOffset ||
            entry.size > directoryOffset - entry.offset) {
            return std::nullopt;
        }
        table.entries.push_back(entry);
    }
    return table;
}

std::string FindIn(uint64_t fileSize, const ReadAt& read, uint32_t type, uint32_t id) {
    std::optional<Table> table = ReadTable(fileSize, read);
    if (!table) {
        return std::string();
    }
    // The language-neutral resource first, as the program stores it; else any language.
    const Entry* found = nullptr;
    for (const Entry& entry : table->entries) {
        // The first match of any language is taken until a language-0 match replaces it and ends
        // the search: languages (1033, 0) give the second entry, (1033, 2052) the first.
        if (entry.type == type && entry.id == id && (found == nullptr || entry.language == 0)) {
            found = &entry;
            if (entry.language == 0) {
                break;
            }
        }
    }
    if (found == nullptr) {
        return std::string();
    }
    std::optional<std::string> bytes = read(found->offset, found->size);
    // A resource whose bytes cannot be read gives empty, like one that is absent.
    return bytes ? std::move(*bytes) : std::string();
}

ReadAt MemoryReader(std::string_view bytes) {
    return [bytes](uint64_t offset, uint64_t size) -> std::optional<std::string> {
        // Two comparisons rather than offset + size, so a huge size cannot overflow past the
        // check.
        if (offset > bytes.size() || size > bytes.size() - offset) {
            return std::nullopt;
        }
        return std::string(bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(size)));
    };
}

std::string ReadFromFile(const QString& path, uint32_t type, uint32_t id) {
    // O_CLOEXEC keeps the descriptor from passing into programs started by exec while it is open.
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::string();
    }
    struct stat info {};
    std::string result;
    // Only a regular file is searched, since its st_size is where the trailer is looked for.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const auto fileSize = static_cast<uint64_t>(info.st_size);
        ReadAt read = [fd, fileSize](uint64_t offset, uint64_t size) -> std::optional<std::string> {
            if (offset > fileSize || size > fileSize - offset) {
                return std::nullopt;
            }
            std::string bytes(static_cast<size_t>(size), '\0');
            size_t done = 0;
            // pread may return fewer bytes than asked, so the loop continues from where it
            // stopped; EINTR retries, and 0 (the file ended early) or an error fails the read.
            while (done < bytes.size()) {
                ssize_t n =
                    ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    return std::nullopt;
                }
                done += static_cast<size_t>(n);
            }
            return bytes;
        };
        result = FindIn(fileSize, read, type, id);
    }
    ::close(fd);
    return result;
}

} // namespace

std::string FindProgramResource(std::string_view programBytes, uint32_t type, uint32_t id) {
    return FindIn(programBytes.size(), MemoryReader(programBytes), type, id);
}

std::string ReadProgramResource(const QString& programPath, uint32_t type, uint32_t id) {
    return ReadFromFile(programPath, type, id);
}

std::string ReadOwnResource(uint32_t type, uint32_t id) {
    // The Linux link to the running program's own file.
    return ReadFromFile(QStringLiteral("/proc/self/exe"), type, id);
}

std::string WithProgramResource(std::string_view program, uint32_t type, uint32_t id, uint16_t language,
                                std::string_view bytes) {
    struct Kept {
        Entry entry;
        std::string_view bytes;
    };
    std::vector<Kept> kept;
    // Without a valid table the whole input counts as the image, so a damaged or absent table's
    // bytes stay in the image and a new table follows them.
    std::string_view image = program;
    if (std::optional<Table> table = ReadTable(program.size(), MemoryReader(program))) {
        image = image.substr(0, static_cast<size_t>(table->imageSize));
        for (const Entry& entry : table->entries) {
            // The entry being stored or removed is dropped; all others keep their bytes.
            if (entry.type == type && entry.id == id && entry.language == language) {
                continue;
            }
            kept.push_back(
                {entry, program.substr(static_cast<size_t>(entry.offset), static_cast<size_t>(entry.size))});
        }
    }
    if (!bytes.empty()) {
        // Its offset is filled in as the blocks are laid out below.
        kept.push_back({Entry{type, id, language, 0, bytes.size()}, bytes});
    }

    std::string out(image);
    // With no resource left, the image is returned alone, with no trailer, so removing the last
    // resource removes the table.
    if (!kept.empty()) {
        for (Kept& k : kept) {
            // Blocks are packed back to back after the image in kept order, so any gaps in the old
            // layout disappear and every offset is recomputed.
            k.entry.offset = out.size();
            out.append(k.bytes);
        }
        const uint64_t directoryOffset = out.size();
        for (const Kept& k : kept) {
            PutLe(out, k.entry.type, 4);
            PutLe(out, k.entry.id, 4);
            PutLe(out, k.entry.language, 2);
            // The reserved u16 and u32 are zero, making each entry 4+4+2+2+4+8+8 = 32 bytes.
            PutLe(out, 0, 2);
            PutLe(out, 0, 4);
            PutLe(out, k.entry.offset, 8);
            PutLe(out, k.bytes.size(), 8);
        }
        // The trailer is 8+8+4+4+8 = 32 bytes, matching what ReadTable expects.
        PutLe(out, image.size(), 8);
        PutLe(out, directoryOffset, 8);
        PutLe(out, kept.size(), 4);
        PutLe(out, kVersion, 4);
        out.append(kMagic, sizeof kMagic);
    }
    return out;
}

bool UpdateProgramResource(const QString& programPath, uint32_t type, uint32_t id, uint16_t language,
                           std::string_view bytes) {
    // The whole file is held in memory, then again as the rewritten copy, before WriteWholeFile
    // replaces it.
    NamedFileRead file = ReadNamedFile(programPath, kProgramFileMaxBytes);
    if (!file.Ok()) {
        return false;
    }
    return WriteWholeFile(programPath, WithProgramResource(*file.Bytes, type, id, language, bytes));
}

} // namespace platform
