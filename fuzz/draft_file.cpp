// A whole draft file as the open command reads it: packed block, then draft text. The input is
// the draft text, packed here, so that mutations reach the reader instead of breaking the zlib
// checksum; the raw bytes are read as a file too, for the envelope itself.
#include "document/draft/draft_files.h"
#include "platform/packed/packed_block.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Check(const DraftReadResult& read) {
    // A result is either accepted or carries one of the two messages.
    if (read.Ok() != (read.Message()[0] == '\0'))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(ReadDraftFile(platform::PackBlock(bytes)));
    Check(ReadDraftFile(bytes));
    return 0;
}
