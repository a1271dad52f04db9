/*
 * Adds the frame's width and height to the window's own client size, asks PlaceWindowInside where
 * that rectangle goes in the area, then takes the frame back off to get the client size and
 * minimum height.
 */
#include "tools/draw_animation/draw_window_place.h"

#include "platform/ui/window_placement.h"

#include <algorithm>

DrawWindowPlace PlaceDrawWindow(const QRect& area, const QMargins& frame) {
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect wanted(area.topLeft() + kDrawWindowOffset, kDrawWindowSize + extra);
    const QRect placed = PlaceWindowInside(wanted, area);
    DrawWindowPlace place;
    place.FramePosition = placed.topLeft();
    // On an area smaller than the frame itself the subtraction can go to zero or below, so the
    // client is kept at least one pixel each way.
    place.ClientSize = (placed.size() - extra).expandedTo(QSize(1, 1));
    place.MinimumHeight = std::min(kDrawWindowSize.height(), place.ClientSize.height());
    return place;
}
