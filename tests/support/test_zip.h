#pragma once
// Builds small ZIP archives in memory for the tests, names taken exactly as given (libzip does
// not clean them), so that archives with unsafe names can be made too.

#include <zip.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace testzip {

struct Entry {
    std::string Name;
    std::string Bytes;
};

// The archive's bytes; entries are stored uncompressed when `store` is set (so that a test can
// find and change their bytes), else deflated.
inline std::string MakeZip(const std::vector<Entry>& entries, bool store = false) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const Entry& entry : entries) {
        zip_source_t* data = zip_source_buffer(archive, entry.Bytes.data(), entry.Bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.Name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (store) {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    zip_close(archive);
    std::string bytes;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace testzip
