#include "platform/text/size_text.h"

namespace platform {

std::string MegabytesText(std::uint64_t bytes) {
    return std::to_string((bytes >> 20) + ((bytes & ((1u << 20) - 1)) != 0 ? 1 : 0)) + " MB";
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + " 字节";
    if (bytes < (1u << 20))
        return std::to_string((bytes + 1023) >> 10) + " KB"; // below 1 MB: cannot overflow
    return MegabytesText(bytes);
}

} // namespace platform
