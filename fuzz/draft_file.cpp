// A whole draft file as the open command reads it: packed block, then draft text.
#include "document/draft/draft_files.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DraftReadResult read = ReadDraftFile(std::string_view(reinterpret_cast<const char*>(data), size));
    // A result is either accepted or carries one of the two messages.
    if (read.Ok() != (read.Message()[0] == '\0'))
        __builtin_trap();
    return 0;
}
