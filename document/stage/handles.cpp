/*
 * Computes, in integer pixels, the selection frame and the handle squares the stage draws around a
 * selection. HandlesAround puts eight 6-pixel squares just outside a rectangle's edges, starting
 * at the top middle and going clockwise, and adds a small centre square outside canvas mode.
 * HandlesOfRect works out the centre for it. ElementFrameRect chooses which rectangle frames an
 * element of a given kind. RotatedElementCorners gives the smallest x and y reached by a rectangle
 * turned about a centre. All sums go through Add, so positions near the int limits are clamped
 * instead of overflowing.
 */
#include "document/stage/handles.h"

#include "document/geometry.h"

#include <cmath>

namespace {

// a + b held within the int range: positions from a damaged draft reach its ends.
int Add(int a, double b) {
    // The sum is formed in double and TruncToInt brings it back to an int within range.
    return TruncToInt(a + b);
}

} // namespace

HandleGeometry HandlesAround(HandleRect r, HandlePoint centre, bool canvasMode, HandlePoint roundFirst,
                             HandlePoint roundSecond) {
    HandleGeometry g;
    g.SelectionFrameRect = r;
    // A 6-wide handle is centred on the edge's middle; e.g. left 0 and right 100 give 47, so the
    // square spans 47 to 53.
    const int mx = Add(r.left, (static_cast<double>(r.right) - r.left) / 2.0 - 3);
    const int my = Add(r.top, (static_cast<double>(r.bottom) - r.top) / 2.0 - 3);
    // Left and top handles start 7 pixels out, so the 6-pixel squares end one pixel before the
    // frame; right and bottom handles start one pixel beyond it, e.g. left 100 gives 93 to 99.
    const int left = Add(r.left, -7);
    const int top = Add(r.top, -7);
    const int right = Add(r.right, 1);
    const int bottom = Add(r.bottom, 1);
    const HandlePoint corners[8] = {
        {mx, top},    {right, top},   {right, my}, {right, bottom},
        {mx, bottom}, {left, bottom}, {left, my},  {left, top},
    };
    for (int i = 0; i < 8; ++i) {
        g.HandleRects[i] = {corners[i].x, corners[i].y, Add(corners[i].x, 6), Add(corners[i].y, 6)};
    }
    // The rotation points are copied through unchanged; only the handles are computed here.
    g.RotateHandlePoint = roundFirst;
    g.RotateCentrePoint = roundSecond;
    if (!canvasMode) {
        g.CentreHandleRect = {Add(centre.x, -2), Add(centre.y, -2), Add(centre.x, 2), Add(centre.y, 2)};
    }
    return g;
}

HandleGeometry HandlesOfRect(int left, int top, int right, int bottom, bool canvasMode) {
    const HandlePoint c{Add(left, (static_cast<double>(right) - left) / 2.0),
                        Add(top, (static_cast<double>(bottom) - top) / 2.0)};
    return HandlesAround({left, top, right, bottom}, c, canvasMode);
}

HandleRect ElementFrameRect(int kind, float elementAngle, float boundsX, float boundsY, float boundsWidth,
                            float boundsHeight, int left, int top, int width, int height) {
    const bool picture = kind == 12 || kind == 13;
    // A turned picture is framed by its rotated bounds. An unturned picture's frame ends on its
    // last pixel (width - 1); other kinds use the full width and height.
    if (picture && elementAngle > 1e-7f) {
        const int l = TruncToInt(boundsX);
        const int t = TruncToInt(boundsY);
        return {l, t, Add(l, boundsWidth), Add(t, boundsHeight)};
    }
    if (picture) {
        return {left, top, Add(left, width - 1.0), Add(top, height - 1.0)};
    }
    return {left, top, Add(left, width), Add(top, height)};
}

float FloatDistance(float x1, float y1, float x2, float y2) {
    // Differences are taken in double so that subtracting far-apart coordinates stays accurate
    // before the result is narrowed to float.
    const float dx = static_cast<float>(std::fabs(static_cast<double>(x2) - static_cast<double>(x1)));
    const float dy = static_cast<float>(std::fabs(static_cast<double>(y2) - static_cast<double>(y1)));
    const double s = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    return static_cast<float>(std::sqrt(s));
}

HandlePoint RotatedElementCorners(HandleRect rect, HandlePoint centre, float angle, bool floatRadius) {
    // Each corner is turned about the centre, and the smallest x and the smallest y are kept
    // separately, so the result need not be one of the corners.
    const HandlePoint corners[4] = {
        {rect.left, rect.bottom}, {rect.right, rect.bottom}, {rect.left, rect.top}, {rect.right, rect.top}};
    HandlePoint result;
    for (int i = 0; i < 4; ++i) {
        const HandlePoint p = corners[i];
        // floatRadius chooses a float distance truncated to int over Distance.
        const int r =
            floatRadius ? TruncToInt(FloatDistance(static_cast<float>(centre.x), static_cast<float>(centre.y),
                                                   static_cast<float>(p.x), static_cast<float>(p.y)))
                        : Distance(centre.x, centre.y, p.x, p.y);
        const float a = LineAngle(centre.x, centre.y, p.x, p.y);
        const float turned = a + angle;
        const POINT q = PointInDirection(centre.x, centre.y, r, turned);
        if (i == 0) {
            result = {q.x, q.y};
            continue;
        }
        if (q.x < result.x) {
            result.x = q.x;
        }
        if (q.y < result.y) {
            result.y = q.y;
        }
    }
    return result;
}
