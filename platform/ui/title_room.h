#pragma once
// Room for a window's title. The window manager shortens a title that does not fit between the
// window's icon and its buttons ("信…"), so a small box made only as wide as its text loses its
// title: such a box is made at least as wide as its title needs.

class QWidget;

namespace platform {

// The width beside the title that a window manager takes for the window's icon and its close,
// maximise and minimise buttons, with some room to spare.
inline constexpr int kTitleBarControlsWidth = 150;

// The width `window` needs for its whole title, by the window's own font.
int TitleRoomWidth(const QWidget& window);

} // namespace platform
