// Reading outside bytes as an update archive: no crash, no allocation beyond the limits, and
// whatever is accepted has only names that stay inside the folder it is unpacked into.
#include "platform/zip/zip_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ZipLimits limits;
    limits.MaxEntries = 200;
    limits.MaxTotalBytes = 16 * 1024 * 1024;
    const platform::ZipReadResult result =
        platform::ReadZipArchive(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    for (const platform::ZipEntry& entry : result.Entries) {
        if (!result.Ok() || !platform::IsSafeZipEntryName(entry.Name)) {
            std::abort();
        }
    }
    return 0;
}
