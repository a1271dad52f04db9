#pragma once
// What the user reads when a GIF is refused before decoding: the screen's size, the frame count
// or the pixels and the limit each passed, or what the file lacks (a whole frame, a frame on the
// screen, a colour table).

#include "platform/gif/gif_layout.h"

#include <string>

namespace platform {

// "<what>（W×H）的画面有 N 像素，超过了上限 L 像素。" and the like (UTF-8), for a refused plan;
// empty for one that may be read or is no GIF (the caller's own words say that).
std::string GifRefusalText(const GifDecodePlan& plan, const std::string& what);

// Whether the plan was refused for a size or a count beyond a limit, rather than for what the
// file lacks.
bool GifRefusedForALimit(const GifDecodePlan& plan);

} // namespace platform
