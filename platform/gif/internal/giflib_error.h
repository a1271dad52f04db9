#pragma once
// giflib's error codes as the text our GIF reader and writer report.

#include <gif_lib.h>

#include <string>

namespace platform::gif_internal {

inline std::string GiflibError(const char* what, int code) {
    const char* text = GifErrorString(code);
    return std::string(what) + ": " + (text ? text : "unknown giflib error");
}

} // namespace platform::gif_internal
