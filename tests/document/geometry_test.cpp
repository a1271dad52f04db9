/*
 * Checks the document's geometry helpers: colour packing, guarded inverse trigonometry, integer
 * distances and points along lines and headings, arrow heads and a saturating conversion to int.
 * Headings run clockwise from straight up in screen coordinates, where y grows downward, and
 * integer results are truncated toward zero.
 */
#include "document/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Geometry, MakeArgb) {
    // The colour's low byte becomes the red byte: 0x0000FF gives 0xFFFF0000, 0x123456 with alpha
    // 128 gives 0x80563412, and the colour's top byte is dropped.
    EXPECT_EQ(MakeArgb(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(MakeArgb(0x123456, 128), 0x80563412u);
    EXPECT_EQ(MakeArgb(static_cast<int>(0x7F00FF00)), 0xFF00FF00u);
    EXPECT_EQ(MakeArgb(0x000000, 0x1FF), 0xFF000000u); // only the low byte of alpha counts
}

TEST(Geometry, InverseTrigonometryGuardsItsEnds) {
    // Arguments just past ±1 are held at the ends instead of giving NaN; the end values are the
    // constants shown, while ArcCos(0) matches 2·atan(1).
    EXPECT_DOUBLE_EQ(ArcSin(1.00000005), 1.57079632675);
    EXPECT_DOUBLE_EQ(ArcSin(-1.0), -1.57079632675);
    EXPECT_DOUBLE_EQ(ArcCos(-1.0), 3.1415926535);
    EXPECT_DOUBLE_EQ(ArcCos(1.0), 0.0);
    EXPECT_DOUBLE_EQ(ArcCos(0.0), 2.0 * std::atan(1.0));
    EXPECT_NEAR(ArcSin(0.5), std::asin(0.5), 1e-12);
    EXPECT_FALSE(std::isnan(ArcSin(1.5)));
}

TEST(Geometry, DistanceAndPointAlongLine) {
    // Distances are truncated: from (0,0) to (1,1) is √2 ≈ 1.41, so 1.
    EXPECT_EQ(Distance(0, 0, 1, 1), 1);
    EXPECT_EQ(Distance(0, 0, 3, 4), 5);
    EXPECT_EQ(Distance(3, 4, 0, 0), 5);
    const POINT a = PointAlongLine(0, 0, 3, 4, 5);
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 4);
    // Three units from (0,0) toward (-10,0) gives (-3,0).
    const POINT b = PointAlongLine(0, 0, -10, 0, 3);
    EXPECT_EQ(b.x, -3);
    EXPECT_EQ(b.y, 0);
    // No direction between equal points: the first point, never a NaN turned into an integer.
    const POINT c = PointAlongLine(7, 8, 7, 8, 20);
    EXPECT_EQ(c.x, 7);
    EXPECT_EQ(c.y, 8);
}

TEST(Geometry, PointInDirection) {
    struct Case {
        float angle;
        int x;
        int y;
    };
    // Heading 45 at distance 10 from (100,100) gives (107.07, 92.93), truncated to (107, 92).
    for (const Case& c : {Case{0, 100, 90}, Case{90, 110, 100}, Case{180, 100, 110}, Case{270, 90, 100},
                          Case{360, 100, 90}, Case{45, 107, 92}}) {
        const POINT p = PointInDirection(100, 100, 10, c.angle);
        EXPECT_EQ(p.x, c.x) << c.angle;
        EXPECT_EQ(p.y, c.y) << c.angle;
    }
}

TEST(Geometry, LineAngle) {
    struct Case {
        int x;
        int y;
        float angle;
    };
    for (const Case& c : {Case{0, -5, 0}, Case{5, 0, 90}, Case{0, 5, 180}, Case{-5, 0, 270},
                          Case{-5, -5, 315}, Case{5, -5, 45}, Case{0, 0, 0}}) {
        // A zero-length line gives angle 0.
        EXPECT_NEAR(LineAngle(0, 0, c.x, c.y), c.angle, 1e-4) << c.x << "," << c.y;
    }
}

TEST(Geometry, ArrowHeadCorners) {
    const auto down = ArrowHeadCorners(0, 0, 0, 20);
    EXPECT_EQ(down[0].x, 0);
    EXPECT_EQ(down[0].y, 20);
    // The two barbs, in either order.
    const bool order = down[1].x < down[2].x;
    const POINT left = order ? down[1] : down[2];
    const POINT right = order ? down[2] : down[1];
    EXPECT_EQ(left.x, -5);
    EXPECT_EQ(left.y, 11);
    EXPECT_EQ(right.x, 5);
    EXPECT_EQ(right.y, 11);

    // With zero third and fourth arguments the tip stays at the first point and the barbs land at
    // (+5,-5) and (-5,+5) from it, in this fixed order.
    const auto none = ArrowHeadCorners(30, 40, 0, 0);
    EXPECT_EQ(none[0].x, 30);
    EXPECT_EQ(none[0].y, 40);
    EXPECT_EQ(none[1].x, 35);
    EXPECT_EQ(none[1].y, 35);
    EXPECT_EQ(none[2].x, 25);
    EXPECT_EQ(none[2].y, 45);
}

TEST(Geometry, TruncToIntNeverLeavesTheIntRange) {
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    // Values beyond the int range clamp to its limits, and NaN gives 0.
    EXPECT_EQ(TruncToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(TruncToInt(-1e300), std::numeric_limits<int>::min());
}
