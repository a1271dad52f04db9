// Unpacking outside bytes as a packed block (draft files, player payloads): no crash, no
// allocation beyond the cap, and whatever unpacks packs and unpacks back to itself.
#include "platform/packed/packed_block.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string unpacked = platform::UnpackBlock(input);
    if (!unpacked.empty() && platform::UnpackBlock(platform::PackBlock(unpacked)) != unpacked) {
        std::abort();
    }
    // The input as data: packing must round-trip any bytes.
    if (platform::UnpackBlock(platform::PackBlock(input)) != input) {
        std::abort();
    }
    return 0;
}
