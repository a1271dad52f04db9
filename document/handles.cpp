/*
 * Computes where a selection's frame and grab handles are drawn, and the top-left reach of a
 * rotated element. HandlesAround lays out eight 6x6 squares just outside a rectangle, clockwise
 * from top-middle, plus a centre square outside canvas mode; HandlesOfRect supplies the
 * rectangle's centre. ElementFrameRect picks the frame by kind, and RotatedElementCorners turns
 * corners about a centre with the geometry helpers.
 */
#include "document/handles.h"

#include "document/geometry.h"

#include <cmath>

HandleGeometry HandlesAround(HandleRect r, HandlePoint centre, bool canvasMode, HandlePoint roundFirst,
                             HandlePoint roundSecond) {
    HandleGeometry g;
    g.SelectionFrameRect = r;
    // -3 centres a 6-pixel handle on the middle: left 0, right 100 gives mx 47, a handle spanning
    // 47..53.
    const int mx = static_cast<int>(std::trunc(r.left + (r.right - r.left) / 2.0 - 3));
    const int my = static_cast<int>(std::trunc(r.top + (r.bottom - r.top) / 2.0 - 3));
    // Handles start 7 pixels before the left and top edges and 1 past the right and bottom, so
    // each 6-pixel square clears the frame by one pixel.
    const HandlePoint corners[8] = {
        {mx, r.top - 7},    {r.right + 1, r.top - 7},   {r.right + 1, my}, {r.right + 1, r.bottom + 1},
        {mx, r.bottom + 1}, {r.left - 7, r.bottom + 1}, {r.left - 7, my},  {r.left - 7, r.top - 7},
    };
    for (int i = 0; i < 8; ++i) {
        g.HandleRects[i] = {corners[i].x, corners[i].y, corners[i].x + 6, corners[i].y + 6};
    }
    g.RotateHandlePoint = roundFirst;
    g.RotateCentrePoint = roundSecond;
    // In canvas mode CentreHandleRect is not set.
    if (!canvasMode) {
        g.CentreHandleRect = {centre.x - 2, centre.y - 2, centre.x + 2, centre.y + 2};
    }
    return g;
}

HandleGeometry HandlesOfRect(int left, int top, int right, int bottom, bool canvasMode) {
    const HandlePoint c{static_cast<int>(std::trunc(left + (right - left) / 2.0)),
                        static_cast<int>(std::trunc(top + (bottom - top) / 2.0))};
    return HandlesAround({left, top, right, bottom}, c, canvasMode);
}

HandleRect ElementFrameRect(int kind, float elementAngle, float boundsX, float boundsY, float boundsWidth,
                            float boundsHeight, int left, int top, int width, int height) {
    // Kinds 12 and 13 rotated past 1e-7 use their float bounds truncated; unrotated they take an
    // inclusive right and bottom edge (left + width - 1); other kinds use left + width.
    const bool picture = kind == 12 || kind == 13;
    if (picture && elementAngle > 1e-7f) {
        const int l = static_cast<int>(std::trunc(boundsX));
        const int t = static_cast<int>(std::trunc(boundsY));
        return {l, t, static_cast<int>(std::trunc(l + boundsWidth)),
                static_cast<int>(std::trunc(t + boundsHeight))};
    }
    if (picture) {
        return {left, top, left + width - 1, top + height - 1};
    }
    return {left, top, left + width, top + height};
}

float FloatDistance(float x1, float y1, float x2, float y2) {
    const float dx = static_cast<float>(std::fabs(static_cast<double>(x2) - static_cast<double>(x1)));
    const float dy = static_cast<float>(std::fabs(static_cast<double>(y2) - static_cast<double>(y1)));
    const double s = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    return static_cast<float>(std::sqrt(s));
}

// Returns the smallest x and smallest y over the four turned corners, which may come from
// different corners; floatRadius picks the float distance over the integer one.
HandlePoint RotatedElementCorners(HandleRect rect, HandlePoint centre, float angle, bool floatRadius) {
    const HandlePoint corners[4] = {
        {rect.left, rect.bottom}, {rect.right, rect.bottom}, {rect.left, rect.top}, {rect.right, rect.top}};
    HandlePoint result;
    for (int i = 0; i < 4; ++i) {
        const HandlePoint p = corners[i];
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
