#pragma once
// Sizes counted from what a file declares: sums and products that stop at the largest number
// rather than wrap, so that a huge declaration compares as huge against any limit.

#include <cstdint>

namespace platform {

inline uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

inline uint64_t SaturatingMul(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

} // namespace platform
