// Handle geometry the stage editor hit-tests.
#include "document/stage/handles.h"

#include <gtest/gtest.h>

TEST(HandlesGeometry, ShapeAt10_20_30x40) {
    const HandleRect frame = ElementFrameRect(2, 0.0f, 0, 0, 0, 0, 10, 20, 30, 40);
    EXPECT_EQ(frame, (HandleRect{10, 20, 40, 60}));
    const HandleGeometry g = HandlesAround(frame, {10 + 5, 20 + 7}, false);
    EXPECT_EQ(g.HandleRects[0], (HandleRect{22, 13, 28, 19})); // 1 top middle
    EXPECT_EQ(g.HandleRects[1], (HandleRect{41, 13, 47, 19})); // 2 top right
    EXPECT_EQ(g.HandleRects[2], (HandleRect{41, 37, 47, 43})); // 3 middle right
    EXPECT_EQ(g.HandleRects[3], (HandleRect{41, 61, 47, 67})); // 4 bottom right
    EXPECT_EQ(g.HandleRects[4], (HandleRect{22, 61, 28, 67})); // 5 bottom middle
    EXPECT_EQ(g.HandleRects[5], (HandleRect{3, 61, 9, 67}));   // 6 bottom left
    EXPECT_EQ(g.HandleRects[6], (HandleRect{3, 37, 9, 43}));   // 7 middle left
    EXPECT_EQ(g.HandleRects[7], (HandleRect{3, 13, 9, 19}));   // 8 top left
    EXPECT_EQ(g.CentreHandleRect, (HandleRect{13, 25, 17, 29}));
    EXPECT_EQ(g.RotateHandlePoint.x, 0);
}

TEST(HandlesGeometry, PictureFrames) {
    // Unturned picture: one pixel less on the right and bottom.
    EXPECT_EQ(ElementFrameRect(12, 0.0f, 0, 0, 0, 0, 10, 20, 30, 40), (HandleRect{10, 20, 39, 59}));
    EXPECT_EQ(ElementFrameRect(13, 0.0f, 0, 0, 0, 0, 10, 20, 30, 40), (HandleRect{10, 20, 39, 59}));
    // Turned picture: the bounds it was last drawn in.
    EXPECT_EQ(ElementFrameRect(12, 30.0f, 5.7f, 6.2f, 50.9f, 40.1f, 10, 20, 30, 40),
              (HandleRect{5, 6, 55, 46}));
    // A turned shape is framed like an unturned one.
    EXPECT_EQ(ElementFrameRect(1, 30.0f, 5, 6, 50, 40, 10, 20, 30, 40), (HandleRect{10, 20, 40, 60}));
}

TEST(HandlesGeometry, CanvasHasNoCentreHandle) {
    const HandleGeometry g = HandlesOfRect(0, 0, 550, 400, true);
    EXPECT_EQ(g.SelectionFrameRect, (HandleRect{0, 0, 550, 400}));
    EXPECT_EQ(g.HandleRects[7], (HandleRect{-7, -7, -1, -1}));
    EXPECT_EQ(g.HandleRects[3], (HandleRect{551, 401, 557, 407}));
    EXPECT_EQ(g.HandleRects[0], (HandleRect{272, -7, 278, -1}));
    EXPECT_EQ(g.CentreHandleRect, (HandleRect{}));
}

TEST(HandlesGeometry, RectangleModeCentresInTheMiddle) {
    const HandleGeometry g = HandlesOfRect(10, 10, 31, 21, false);
    EXPECT_EQ(g.CentreHandleRect, (HandleRect{18, 13, 22, 17})); // centre (20, 15)
    EXPECT_EQ(g.HandleRects[2], (HandleRect{32, 12, 38, 18}));   // my = trunc(15.5 - 3)
}

TEST(HandlesGeometry, RotatedCorners) {
    // Square 10 x 10 about its centre turned 45 degrees: corners at distance 7.
    EXPECT_EQ(RotatedElementCorners({0, 0, 10, 10}, {5, 5}, 45.0f), (HandlePoint{-2, -2}));
    EXPECT_EQ(RotatedElementCorners({0, 0, 10, 10}, {5, 5}, 0.0f), (HandlePoint{0, 0}));
    EXPECT_EQ(RotatedElementCorners({0, 0, 10, 10}, {5, 5}, 45.0f, true), (HandlePoint{-2, -2}));
    // A 40 x 20 rectangle turned 90 degrees about its centre stands 20 x 40; the radius is the
    // truncated distance 22 (of 22.36), so the top lies one pixel lower than exact.
    EXPECT_EQ(RotatedElementCorners({0, 0, 40, 20}, {20, 10}, 90.0f), (HandlePoint{10, -9}));
}

TEST(HandlesGeometry, FloatDistance) {
    EXPECT_FLOAT_EQ(FloatDistance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(FloatDistance(1.5f, 0, 0, 0), 1.5f);
    EXPECT_FLOAT_EQ(FloatDistance(0, 0, 1.5f, 0), 1.5f);
    EXPECT_EQ(static_cast<int>(FloatDistance(0.5f, 0, 3.1f, 0)), 2);
}
