// Unpacking outside bytes as an update archive: no crash, and whatever reaches the receiver is
// checked here by rules of its own: names stay inside the folder they are unpacked into, no piece
// is longer than the limit, no entry and no archive unpacks to more than its limit, and a file
// entry's pieces come only between its begin and its end.
#include "platform/zip/zip_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::int64_t kPiece = 4096;
constexpr std::int64_t kEntry = 4 * 1024 * 1024;
constexpr std::int64_t kTotal = 16 * 1024 * 1024;

void Check(bool fact) {
    if (!fact) {
        std::abort();
    }
}

bool StaysInside(std::string_view name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    if (name.back() == '/') {
        name.remove_suffix(1);
    }
    for (;;) {
        const size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        name.remove_prefix(slash + 1);
    }
}

struct CheckingSink : platform::ZipEntrySink {
    bool BeginEntry(std::string_view name, bool isFolder) override {
        Check(!open && StaysInside(name) && isFolder == (name.back() == '/'));
        open = true;
        folder = isFolder;
        entry = 0;
        return true;
    }
    bool Piece(std::string_view bytes) override {
        Check(open && !folder && !bytes.empty() && static_cast<std::int64_t>(bytes.size()) <= kPiece);
        entry += static_cast<std::int64_t>(bytes.size());
        total += static_cast<std::int64_t>(bytes.size());
        Check(entry <= kEntry && total <= kTotal);
        return true;
    }
    bool EndEntry() override {
        Check(open);
        open = false;
        return true;
    }

    bool open = false;
    bool folder = false;
    std::int64_t entry = 0;
    std::int64_t total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ZipLimits limits;
    limits.MaxEntries = 200;
    limits.MaxEntryBytes = kEntry;
    limits.MaxTotalBytes = kTotal;
    limits.PieceBytes = kPiece;
    CheckingSink sink;
    const platform::ZipReadResult result =
        platform::UnpackZipArchive(std::string_view(reinterpret_cast<const char*>(data), size), sink, limits);
    Check(!result.Ok() || !sink.open); // a whole archive ends every entry it began
    return 0;
}
