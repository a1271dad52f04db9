// Picture group files (".tpz") come from outside: every record must be checked before its
// picture is copied.
#include "document/pictures/picture_group.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PictureGroupLimits limits;
    limits.maxFrames = 1000;
    const PictureGroupReadResult result =
        ReadPictureGroup(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    size_t total = 0;
    for (const PictureGroupFrame& frame : result.Frames) {
        total += frame.Picture.size() + 8;
    }
    // Pictures are copied from the file: together they never exceed it.
    if (total > size) {
        __builtin_trap();
    }
    return 0;
}
