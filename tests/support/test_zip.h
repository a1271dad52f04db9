#pragma once
// Builds small ZIP archives in memory for the tests, names taken exactly as given (libzip does
// not clean them), so that archives with unsafe names can be made too.

#include <zip.h>
#include <zlib.h>

#include <cstdint>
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

// Rewrites the unpacked size that every local and central header declares, as a damaged or
// hostile archive may; the entries' bytes stay. Returns how many headers were changed.
inline int SetDeclaredSize(std::string& bytes, unsigned size) {
    const auto put = [&bytes, size](size_t at) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
    };
    int changed = 0;
    for (size_t at = bytes.find("PK\x03\x04"); at != std::string::npos;
         at = bytes.find("PK\x03\x04", at + 4)) {
        put(at + 22);
        ++changed;
    }
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
         at = bytes.find("PK\x01\x02", at + 4)) {
        put(at + 24);
        ++changed;
    }
    return changed;
}

// An entry made of `Count` copies of `Chunk` followed by `Tail`.
struct RepeatedEntry {
    std::string Name;
    std::string Chunk;
    size_t Count = 0;
    std::string Tail;

    uint64_t Size() const { return Chunk.size() * Count + Tail.size(); }
};

// A deflated archive of large repetitive entries, made without holding or compressing them whole:
// the chunk is deflated once up to a full flush (which makes its compressed form independent of
// what came before), and that form is repeated.
inline std::string MakeRepeatedZip(const std::vector<RepeatedEntry>& entries) {
    const auto deflated = [](const std::string& bytes, int flush) {
        z_stream stream{};
        deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&stream, bytes.size()) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        deflateEnd(&stream);
        return out;
    };
    const auto put = [](std::string& out, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    std::string archive;
    std::string directory;
    for (const RepeatedEntry& entry : entries) {
        const std::string chunk = deflated(entry.Chunk, Z_FULL_FLUSH);
        const std::string tail = deflated(entry.Tail, Z_FINISH);
        uLong crc = crc32(0, nullptr, 0);
        for (size_t i = 0; i < entry.Count; ++i) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(entry.Chunk.data()),
                        static_cast<uInt>(entry.Chunk.size()));
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(entry.Tail.data()),
                    static_cast<uInt>(entry.Tail.size()));
        const uint64_t packed = chunk.size() * entry.Count + tail.size();
        std::string common; // from "version needed" to the name's length, as both headers have it
        put(common, 20, 2);
        put(common, 0, 2);
        put(common, 8, 2); // deflated
        put(common, 0, 4); // time and date
        put(common, crc, 4);
        put(common, packed, 4);
        put(common, entry.Size(), 4);
        put(common, entry.Name.size(), 2);
        put(common, 0, 2); // no extra field
        const uint64_t offset = archive.size();
        put(archive, 0x04034b50, 4);
        archive += common + entry.Name;
        for (size_t i = 0; i < entry.Count; ++i) {
            archive += chunk;
        }
        archive += tail;
        put(directory, 0x02014b50, 4);
        put(directory, 20, 2);
        directory += common;
        put(directory, 0, 2); // no comment
        put(directory, 0, 2); // disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += entry.Name;
    }
    const uint64_t directoryAt = archive.size();
    archive += directory;
    put(archive, 0x06054b50, 4);
    put(archive, 0, 4);
    put(archive, entries.size(), 2);
    put(archive, entries.size(), 2);
    put(archive, directory.size(), 4);
    put(archive, directoryAt, 4);
    put(archive, 0, 2);
    return archive;
}

// Puts a ZIP64 end record and its locator before the archive's end record, declaring `count`
// entries for the central directory that is there.
inline void DeclareZip64Entries(std::string& bytes, uint64_t count) {
    const auto get = [&bytes](size_t at, int size) {
        uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    const auto put = [](std::string& out, uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    const size_t end = bytes.rfind("PK\x05\x06");
    std::string records;
    put(records, 0x06064b50, 4);
    put(records, 44, 8); // the rest of the record
    put(records, 45, 2);
    put(records, 45, 2);
    put(records, 0, 4 + 4);
    put(records, count, 8);
    put(records, count, 8);
    put(records, get(end + 12, 4), 8); // the directory's size and offset
    put(records, get(end + 16, 4), 8);
    put(records, 0x07064b50, 4);
    put(records, 0, 4);
    put(records, end, 8);
    put(records, 1, 4);
    bytes.insert(end, records);
}

// Gives the archive's end record a comment `length` bytes long (at most 65,535), with `trailing`
// bytes more after it that no record accounts for.
inline void AppendComment(std::string& bytes, size_t length, size_t trailing = 0) {
    const size_t end = bytes.rfind("PK\x05\x06");
    bytes[end + 20] = static_cast<char>(length & 0xff);
    bytes[end + 21] = static_cast<char>((length >> 8) & 0xff);
    bytes.append(length + trailing, 'c');
}

} // namespace testzip
