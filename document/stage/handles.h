#pragma once
// Selection handles: eight squares around the selection, the rotation centre, and the two ends
// of a gradient. What is computed here is exactly what the stage editor hit-tests, and what is
// drawn on the stage. All coordinates are canvas coordinates.

#include <array>

struct HandleRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const HandleRect&, const HandleRect&) = default;
};

struct HandlePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const HandlePoint&, const HandlePoint&) = default;
};

// The handle variables the stage editor reads after each call.
struct HandleGeometry {
    HandleRect SelectionFrameRect;
    // 1 top middle, 2 top right, 3 middle right, 4 bottom right, 5 bottom middle, 6 bottom left,
    // 7 middle left, 8 top left (index 0 is handle 1).
    std::array<HandleRect, 8> HandleRects{};
    HandlePoint RotateHandlePoint; // x 0: no round handles
    HandlePoint RotateCentrePoint;
    HandleRect CentreHandleRect; // all 0 when there is none
};

// Square handles 6 x 6 one pixel outside `frame`; the centre handle spans 2 pixels around
// `centre` unless `canvasMode`; round handles as given (x 0 for none).
HandleGeometry HandlesAround(HandleRect frame, HandlePoint centre, bool canvasMode,
                             HandlePoint roundFirst = {}, HandlePoint roundSecond = {});

// Rectangle mode: the handles of (left, top, right, bottom), centred in its middle.
HandleGeometry HandlesOfRect(int left, int top, int right, int bottom, bool canvasMode);

// The frame rectangle of one element in a frame: a turned picture (kinds 12 and 13 with an
// angle above 1e-7) uses its drawn `Bounds`; an unturned picture spans Width - 1 by Height - 1;
// every other kind Width by Height.
HandleRect ElementFrameRect(int kind, float elementAngle, float boundsX, float boundsY, float boundsWidth,
                            float boundsHeight, int left, int top, int width, int height);

// Top-left corner of the bounding box of `rect` turned by `angle` degrees (clockwise) about
// `centre`. With `floatRadius` (the player's form) each corner's distance to the centre is
// measured in single precision before it is truncated.
HandlePoint RotatedElementCorners(HandleRect rect, HandlePoint centre, float angle, bool floatRadius = false);

// Single-precision distance between two points (the player's measure): the differences and
// the root are rounded to float, the squares summed in double precision.
float FloatDistance(float x1, float y1, float x2, float y2);
