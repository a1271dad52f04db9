#include "platform/zip/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

ZipReadResult Refused(ZipProblem problem, std::string entry, std::string detail) {
    ZipReadResult result;
    result.Problem = problem;
    result.Entry = std::move(entry);
    result.Detail = std::move(detail);
    return result;
}

// libzip's reason for a failed read: a checksum that does not match is told apart from the rest.
ZipReadResult ReadFailed(zip_file_t* file, const std::string& name) {
    zip_error_t* error = zip_file_get_error(file);
    const ZipProblem problem =
        zip_error_code_zip(error) == ZIP_ER_CRC ? ZipProblem::ChecksumMismatch : ZipProblem::DamagedEntry;
    return Refused(problem, name, name + ": " + zip_error_strerror(error));
}

// Unpacks one file entry in pieces, counting as it goes; `total` is what the archive unpacked
// before it.
ZipReadResult UnpackEntry(zip_t* archive, zip_uint64_t index, const std::string& name, std::int64_t declared,
                          std::int64_t& total, std::vector<char>& piece, ZipEntrySink& sink,
                          const ZipLimits& limits) {
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        return Refused(ZipProblem::DamagedEntry, name, name + ": " + zip_strerror(archive));
    }
    std::int64_t got = 0;
    // Read on past the declared size: only the end of the stream makes libzip compare the CRC-32,
    // and an entry longer than declared shows here.
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), piece.data(), piece.size());
        if (n < 0) {
            return ReadFailed(file.get(), name);
        }
        if (n == 0) {
            break;
        }
        got += n;
        total += n;
        if (got > declared) {
            return Refused(ZipProblem::LongerThanDeclared, name,
                           name + ": unpacks to more than the declared " + std::to_string(declared) +
                               " bytes");
        }
        if (got > limits.MaxEntryBytes) {
            return Refused(ZipProblem::EntryTooLarge, name, name + ": more than the limit of one entry");
        }
        if (total > limits.MaxTotalBytes) {
            return Refused(ZipProblem::TotalTooLarge, name, name + ": more than the limit of all entries");
        }
        if (!sink.Piece(std::string_view(piece.data(), static_cast<size_t>(n)))) {
            return Refused(ZipProblem::Stopped, name, name + ": not taken");
        }
    }
    if (got != declared) {
        return Refused(ZipProblem::ChecksumMismatch, name,
                       name + ": " + std::to_string(got) + " bytes of the declared " +
                           std::to_string(declared));
    }
    if (zip_fclose(file.release()) != 0) {
        return Refused(ZipProblem::ChecksumMismatch, name, name + ": checksum");
    }
    return {};
}

// Reads `size` bytes at `offset` of the archive; false when they are not all there.
using ArchiveBytes = std::function<bool(std::uint64_t offset, size_t size, unsigned char* out)>;

std::uint64_t Little(const unsigned char* bytes, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// The most entries that any ZIP64 end record of the archive declares. libzip allocates its entry
// table for that count when it opens the archive, before any count can be checked; the plain end
// record's count has 16 bits and costs little. libzip reads the archive's last 20 + 22 + 65,536
// bytes (a locator, an end record and its room for a comment, one byte more than the longest) and
// follows the ZIP64 locator before every end record it finds there, even one whose comment does
// not fit, before it checks anything else; so the same window is searched here.
std::uint64_t DeclaredZip64Entries(std::uint64_t archiveSize, const ArchiveBytes& read) {
    constexpr std::uint64_t kEndSize = 22;
    constexpr std::uint64_t kLocatorSize = 20;
    constexpr std::uint64_t kEnd64Size = 56;
    constexpr std::uint64_t kCommentRoom = 65536;
    const std::uint64_t tailSize =
        std::min<std::uint64_t>(archiveSize, kLocatorSize + kEndSize + kCommentRoom);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    const std::uint64_t tailAt = archiveSize - tailSize;
    if (tailSize < kEndSize + kLocatorSize || !read(tailAt, tail.size(), tail.data())) {
        return 0;
    }
    std::uint64_t most = 0;
    for (std::uint64_t at = kLocatorSize; at + kEndSize <= tailSize; ++at) {
        const unsigned char* end = tail.data() + at;
        const unsigned char* locator = end - kLocatorSize;
        if (Little(end, 4) != 0x06054b50 || Little(locator, 4) != 0x07064b50) {
            continue;
        }
        unsigned char end64[kEnd64Size];
        const std::uint64_t end64At = Little(locator + 8, 8);
        if (end64At <= archiveSize - kEnd64Size && read(end64At, sizeof end64, end64) &&
            Little(end64, 4) == 0x06064b50) {
            most = std::max({most, Little(end64 + 24, 8), Little(end64 + 32, 8)});
        }
    }
    return most;
}

ZipReadResult Unpack(zip_t* archive, ZipEntrySink& sink, const ZipLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        return Refused(ZipProblem::NotAnArchive, {}, "no entry count");
    }
    if (count > limits.MaxEntries) {
        return Refused(ZipProblem::TooManyEntries, {}, std::to_string(count) + " entries");
    }
    std::vector<char> piece(static_cast<size_t>(std::max<std::int64_t>(limits.PieceBytes, 1)));
    std::int64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0) {
            return Refused(ZipProblem::DamagedEntry, {},
                           "entry " + std::to_string(i) + " has no name or size");
        }
        const std::string name = stat.name;
        if (!IsSafeZipEntryName(name)) {
            return Refused(ZipProblem::UnsafeName, name, name);
        }
        const bool isFolder = name.back() == '/';
        // The declared size is checked before anything is unpacked; the counting below holds
        // whatever the header says.
        if (stat.size > static_cast<zip_uint64_t>(limits.MaxEntryBytes)) {
            return Refused(ZipProblem::EntryTooLarge, name, name + ": declares " + std::to_string(stat.size));
        }
        const auto declared = static_cast<std::int64_t>(stat.size);
        if (declared > limits.MaxTotalBytes - total) {
            return Refused(ZipProblem::TotalTooLarge, name, name + ": declares " + std::to_string(stat.size));
        }
        if (!sink.BeginEntry(name, isFolder)) {
            return Refused(ZipProblem::Stopped, name, name + ": not taken");
        }
        if (!isFolder) {
            ZipReadResult unpacked = UnpackEntry(archive, index, name, declared, total, piece, sink, limits);
            if (!unpacked.Ok()) {
                return unpacked;
            }
        }
        if (!sink.EndEntry()) {
            return Refused(ZipProblem::Stopped, name, name + ": not taken");
        }
    }
    return {};
}

ZipReadResult TooManyDeclared(std::uint64_t declared) {
    return Refused(ZipProblem::TooManyEntries, {}, std::to_string(declared) + " entries declared");
}

ZipReadResult OpenFailed(zip_error_t* error) {
    ZipReadResult result = Refused(ZipProblem::NotAnArchive, {}, zip_error_strerror(error));
    zip_error_fini(error);
    return result;
}

} // namespace

bool IsSafeZipEntryName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
        return false;
    }
    if (name.back() == '/') {
        name.remove_suffix(1);
    }
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

ZipReadResult UnpackZipArchive(std::string_view bytes, ZipEntrySink& sink, const ZipLimits& limits) {
    // libzip takes no bytes at all for an empty archive; a download that brought nothing is none.
    if (bytes.empty()) {
        return Refused(ZipProblem::NotAnArchive, {}, "no bytes");
    }
    const std::uint64_t declared =
        DeclaredZip64Entries(bytes.size(), [bytes](std::uint64_t offset, size_t size, unsigned char* out) {
            if (offset > bytes.size() || size > bytes.size() - offset) {
                return false;
            }
            std::memcpy(out, bytes.data() + offset, size);
            return true;
        });
    if (declared > static_cast<std::uint64_t>(limits.MaxEntries)) {
        return TooManyDeclared(declared);
    }
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the caller's bytes in place (freep 0) for as long as the archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        return OpenFailed(&error);
    }
    Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_source_free(source);
        return OpenFailed(&error);
    }
    zip_error_fini(&error);
    return Unpack(archive.get(), sink, limits);
}

ZipReadResult UnpackZipFile(int fd, ZipEntrySink& sink, const ZipLimits& limits) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return Refused(ZipProblem::NotAnArchive, {}, "not a file");
    }
    const std::uint64_t declared =
        DeclaredZip64Entries(static_cast<std::uint64_t>(info.st_size), [fd](std::uint64_t offset, size_t size,
                                                                            unsigned char* out) {
            size_t got = 0;
            while (got < size) {
                const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
                if (n <= 0) {
                    return false;
                }
                got += static_cast<size_t>(n);
            }
            return true;
        });
    if (declared > static_cast<std::uint64_t>(limits.MaxEntries)) {
        return TooManyDeclared(declared);
    }
    // libzip closes the descriptor it is given along with the archive.
    const int own = ::dup(fd);
    if (own < 0) {
        return Refused(ZipProblem::NotAnArchive, {}, "cannot read the file");
    }
    int code = 0;
    Archive archive(zip_fdopen(own, ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        ::close(own);
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        return OpenFailed(&error);
    }
    return Unpack(archive.get(), sink, limits);
}

} // namespace platform
