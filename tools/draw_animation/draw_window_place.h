#pragma once
// Where the draw-animation window opens: at its own place, 50 pixels in from the top-left corner
// of the screen's available area (a panel along the top or left keeps its margin), at its own
// size, moved in only as far as it must to lie wholly inside the area. On an area too small for
// it the window shrinks to the area, so that its bottom row (创建, 预览) stays on the screen.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

struct DrawWindowPlace {
    QPoint FramePosition;  // the top-left corner of the window's frame, as QWidget::move takes it
    QSize ClientSize;      // without the frame, as QWidget::resize takes it
    int MinimumHeight = 0; // the client height the window may not be made smaller than
};

inline constexpr QPoint kDrawWindowOffset{50, 50};
inline constexpr QSize kDrawWindowSize{814, 661};

// `area`: the screen's available area; `frame`: what the window system adds around a window.
DrawWindowPlace PlaceDrawWindow(const QRect& area, const QMargins& frame);
