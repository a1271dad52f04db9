#pragma once
// A byte string about to be filled with many megabytes (a packed block, an unpacked text, a file
// read whole): made in large pages where the kernel gives them, so that its first touch does not
// fault once per 4 KiB page.

#include "platform/memory/large_pages.h"

#include <cstddef>
#include <string>

namespace platform {

// Resizes `bytes` to `size` bytes; new room is zero-filled and, when it has to be allocated, asked
// for in large pages before anything touches it.
inline void ResizeInLargePages(std::string& bytes, std::size_t size) {
    if (size > bytes.capacity()) {
        bytes.reserve(size);
        PreferLargePages(bytes.data(), bytes.capacity());
    }
    bytes.resize(size);
}

} // namespace platform
