#pragma once
// What the user reads when a GIF is refused for what it declares rather than for damage: the
// screen's size, the frame count or the pixels, and the limit each passed.

#include "platform/gif/gif_layout.h"

#include <string>

namespace platform {

// "<what>（W×H）的画面有 N 像素，超过了上限 L 像素。" and the like (UTF-8), for a plan refused for
// a size or a count; empty for one that may be read, is no GIF, or whose data is damaged (the
// caller's own words say that).
std::string GifRefusalText(const GifDecodePlan& plan, const std::string& what);

} // namespace platform
