// Reads pixels of arbitrary bytes as a BMP file: every offset must stay inside the bytes.
#include "document/pictures/picture_loading.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A few pixels, including corners that a valid picture would have.
    const int points[][2] = {{0, 0}, {1, 0}, {0, 1}, {7, 3}, {1000, 1000}, {65535, 0}};
    for (const auto& p : points) {
        (void)DecodeBmp(bytes, p[0], p[1]);
    }
    return 0;
}
