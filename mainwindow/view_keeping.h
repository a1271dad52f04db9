#pragma once
// Keeping things in sight: the current frame's cell inside the timeline's view, and the floating
// panes inside the window.

#include <QPoint>
#include <QRect>

// The left edge of the timeline board inside its view (0 or below) that shows the cell spanning
// board x `cellLeft`..`cellRight`: `boardLeft` when the cell already shows; otherwise the board
// moves just far enough for the cell to show at the view's near edge, within the board's range.
int BoardLeftShowing(int boardLeft, int boardWidth, int viewWidth, int cellLeft, int cellRight);

// The scroll position (0 to 100, the timeline's percentage) nearest to a board left edge.
int TimelineScrollPercent(int boardLeft, int boardWidth, int viewWidth);

// Where a pane with geometry `pane` goes so that it lies inside `area`: unchanged when it does;
// otherwise moved back just far enough. A pane larger than the area keeps its top left corner,
// with its title bar, in the area.
QPoint PanePlaceInside(const QRect& pane, const QRect& area);
