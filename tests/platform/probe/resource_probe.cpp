// Prints the size and the hex bytes of resource 10/1024 of its own program file, so that a test
// can check what a program reads after a resource was stored in a copy of it.
#include "platform/resource/program_resource.h"

#include <cstdio>
#include <string>

int main() {
    const std::string bytes = platform::ReadOwnResource(platform::kResourceTypeRcData, 1024);
    std::printf("%zu ", bytes.size());
    for (unsigned char c : bytes) {
        std::printf("%02x", c);
    }
    std::printf("\n");
    return 0;
}
