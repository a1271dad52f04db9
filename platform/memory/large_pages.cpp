#include "platform/memory/large_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void PreferLargePages(void* block, std::size_t bytes) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    // Only the whole large pages inside the block: the advice never reaches memory beside it.
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (block == nullptr || end <= first)
        return;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace platform
