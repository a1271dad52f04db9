// Reading the resource table of an outside program file: every offset and size is checked,
// and storing a resource in any file makes it readable while keeping the others.
#include "platform/resource/program_resource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr uint32_t kType = platform::kResourceTypeRcData;
    const std::string before = platform::FindProgramResource(input, kType, 1024);
    const std::string other = platform::FindProgramResource(input, kType, 7);
    (void)platform::FindProgramResource(input, 3, 1);

    const std::string updated = platform::WithProgramResource(input, kType, 1024, 0, "payload");
    if (platform::FindProgramResource(updated, kType, 1024) != "payload") {
        std::abort();
    }
    // A resource of another id survives the update when the table was readable.
    if (!before.empty() || !other.empty()) {
        if (platform::FindProgramResource(updated, kType, 7) != other) {
            std::abort();
        }
    }
    return 0;
}
