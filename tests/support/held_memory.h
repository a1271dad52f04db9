#pragma once
// What a user would see of the memory a piece of work takes: the bytes the process holds
// allocated once it is done (what it kept), and the most resident memory it reached meanwhile
// (what it held for a while and let go). Under AddressSanitizer the sanitizer's allocator is
// asked, as glibc's own counts then see none of the program's allocations.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRIX_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OMBRIX_TEST_ASAN 1
#endif

#ifdef OMBRIX_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace test_memory {

// Bytes the program holds allocated now (small blocks and mapped large ones alike).
inline std::int64_t AllocatedBytes() {
#ifdef OMBRIX_TEST_ASAN
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

// Starts counting the peak resident memory from now (Linux resets its high-water mark on
// writing 5 to clear_refs). False where that cannot be done.
inline bool ResetResidentPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

// Resident bytes now (VmRSS) or at most since the last reset (VmHWM).
inline std::int64_t ResidentBytes(const char* field) {
    std::int64_t kilobytes = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (std::strncmp(line, field, length) == 0) {
                kilobytes = std::strtoll(line + length, nullptr, 10);
            }
        }
        std::fclose(f);
    }
    return kilobytes * 1024;
}

// Watches one piece of work: Kept() is what it left allocated, PeakGrowth() the most resident
// memory it added at any moment.
class HeldMemory {
public:
    HeldMemory()
        : peakCounted_(ResetResidentPeak()), resident_(ResidentBytes("VmRSS:")),
          allocated_(AllocatedBytes()) {}

    bool PeakCounted() const { return peakCounted_; }
    std::int64_t Kept() const { return AllocatedBytes() - allocated_; }
    std::int64_t PeakGrowth() const { return ResidentBytes("VmHWM:") - resident_; }

private:
    bool peakCounted_;
    std::int64_t resident_;
    std::int64_t allocated_;
};

} // namespace test_memory
