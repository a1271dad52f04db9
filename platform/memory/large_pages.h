#pragma once
// A hint for a large block that is about to be filled: on this system the first touch of every
// 4 KiB page costs a fault, and a block of many megabytes filled at once (the records of a large
// document) spends much of its time in them. Asking for large pages lets the kernel map 2 MiB at
// a time. Only a hint: nothing changes when the kernel does not give them.

#include <cstddef>

namespace platform {

void PreferLargePages(void* block, std::size_t bytes);

} // namespace platform
