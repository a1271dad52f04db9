#pragma once
// The cursor of the X11 session, through XFixes.

#include "tools/capture/cursor_source.h"

namespace capture {

class X11CursorSource : public CursorSource {
public:
    std::optional<CursorPicture> Cursor() override;
};

} // namespace capture
