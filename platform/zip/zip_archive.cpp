#include "platform/zip/zip_archive.h"

#include <zip.h>

#include <memory>

namespace platform {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

ZipReadResult Refused(ZipProblem problem, std::string detail) {
    ZipReadResult result;
    result.Problem = problem;
    result.Detail = std::move(detail);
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

ZipReadResult ReadZipArchive(std::string_view bytes, const ZipLimits& limits) {
    // libzip takes no bytes at all for an empty archive; a download that brought nothing is none.
    if (bytes.empty()) {
        return Refused(ZipProblem::NotAnArchive, "no bytes");
    }
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the caller's bytes in place (freep 0) for as long as the archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return Refused(ZipProblem::NotAnArchive, "cannot read the bytes");
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        std::string detail = zip_error_strerror(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return Refused(ZipProblem::NotAnArchive, detail);
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > limits.MaxEntries) {
        return Refused(ZipProblem::TooLarge, std::to_string(count) + " entries");
    }
    ZipReadResult result;
    std::int64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            return Refused(ZipProblem::DamagedEntry, "entry " + std::to_string(i) + " has no name or size");
        }
        ZipEntry entry;
        entry.Name = stat.name;
        if (!IsSafeZipEntryName(entry.Name)) {
            return Refused(ZipProblem::UnsafeName, entry.Name);
        }
        entry.IsFolder = entry.Name.back() == '/';
        // The declared size is checked before anything is allocated, the bytes read after it.
        if (stat.size > static_cast<zip_uint64_t>(limits.MaxTotalBytes - total)) {
            return Refused(ZipProblem::TooLarge, entry.Name);
        }
        const std::int64_t size = static_cast<std::int64_t>(stat.size);
        if (!entry.IsFolder) {
            std::unique_ptr<zip_file_t, EntryCloser> file(
                zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
            if (!file) {
                return Refused(ZipProblem::DamagedEntry, entry.Name + ": " + zip_strerror(archive.get()));
            }
            entry.Bytes.resize(static_cast<size_t>(size));
            std::int64_t got = 0;
            while (got < size) {
                const zip_int64_t n =
                    zip_fread(file.get(), entry.Bytes.data() + got, static_cast<zip_uint64_t>(size - got));
                if (n <= 0) {
                    return Refused(ZipProblem::DamagedEntry,
                                   entry.Name + ": " + zip_file_strerror(file.get()));
                }
                got += n;
            }
            // Reading past the end makes libzip compare the CRC-32 of what it unpacked; an
            // entry longer than declared shows here too.
            char probe = 0;
            if (zip_fread(file.get(), &probe, 1) != 0) {
                return Refused(ZipProblem::DamagedEntry, entry.Name + ": " + zip_file_strerror(file.get()));
            }
            if (zip_fclose(file.release()) != 0) {
                return Refused(ZipProblem::DamagedEntry, entry.Name + ": checksum");
            }
        }
        total += size;
        result.Entries.push_back(std::move(entry));
    }
    return result;
}

} // namespace platform
