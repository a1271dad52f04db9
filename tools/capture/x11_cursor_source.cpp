/*
 * Reads the current X11 cursor picture and its hot spot through the platform helper, or gives
 * nothing when it cannot be read.
 */
#include "tools/capture/x11_cursor_source.h"

#include "platform/x11/cursor_image.h"

namespace capture {

std::optional<CursorPicture> X11CursorSource::Cursor() {
    const auto image = platform::CurrentCursorImage();
    if (!image) {
        return std::nullopt;
    }
    return CursorPicture{image->Image, image->HotSpot};
}

} // namespace capture
