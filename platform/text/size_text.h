#pragma once
// Sizes as the program's messages name them.

#include <cstdint>
#include <string>

namespace platform {

// Whole MiB, rounded up without overflowing (a saturated size is not said to be 0 MB): "3 MB".
std::string MegabytesText(std::uint64_t bytes);

// Bytes below 1 KB, KB below 1 MB, MB beyond (rounded up), so that a record of 1.3 KB is not
// said to need 1 MB: "900 字节", "2 KB", "3 MB".
std::string SizeText(std::uint64_t bytes);

} // namespace platform
