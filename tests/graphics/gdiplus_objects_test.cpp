// Object rules of the graphics library (handles, deletion, creation, move-only), and the geometry
// objects: matrices, paths and regions.

#include "graphics/brush.h"
#include "graphics/image_attributes.h"
#include "graphics/matrix.h"
#include "graphics/memory_canvas.h"
#include "graphics/path.h"
#include "graphics/pen.h"
#include "graphics/region.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/handle_registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <type_traits>
#include <utility>

namespace {

// Compile-time checks that each wrapper owns its native handle alone: the pen and gradient brush
// cannot be copied, and the canvas can still be handed over by moving.
static_assert(!std::is_copy_constructible_v<GdiplusPen> && !std::is_copy_assignable_v<GdiplusPen>);
static_assert(!std::is_copy_constructible_v<MemoryCanvas> && std::is_move_constructible_v<MemoryCanvas>);
static_assert(!std::is_copy_constructible_v<GdiplusLinearGradientBrush>);

// Default-constructed wrappers hold no native handle, so drawing with them returns false, sets the
// shared LastGdiplusStatus to InvalidParameter and leaves the canvas pixel at 0.
TEST(GdiplusHandles, EmptyObjectsDrawNothingAndReportInvalidParameter) {
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateMemoryCanvas(10, 10));
    GdiplusPen pen;
    GdiplusSolidBrush brush;
    EXPECT_EQ(pen.GetNativeHandle(), nullptr);
    EXPECT_FALSE(canvas.DrawLine(pen, 0, 0, 9, 9));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    // The status is reset between the two draws so the second expectation can only pass if
    // FillRectangle set InvalidParameter itself.
    LastGdiplusStatus = Ok;
    EXPECT_FALSE(canvas.FillRectangle(brush, 0, 0, 5, 5));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    EXPECT_EQ(platform::gdi::DCImage(canvas.GetMemoryDC())->pixel(2, 2), 0u); // nothing drawn
}

TEST(GdiplusHandles, DeletingTwiceLeavesTheStatusOfTheFirstDelete) {
    GdiplusPen pen;
    // The first delete releases the native pen and clears the handle; the wrapper is then empty
    // again.
    ASSERT_TRUE(pen.CreatePen1(0xFF000000, 1));
    EXPECT_TRUE(pen.DeletePen());
    EXPECT_EQ(pen.GetNativeHandle(), nullptr);
    LastGdiplusStatus = ValueOverflow; // a marker the second delete must not touch
    // On an empty wrapper DeletePen returns false without reaching the flat call, which is why the
    // marker survives.
    EXPECT_FALSE(pen.DeletePen());
    EXPECT_EQ(LastGdiplusStatus, ValueOverflow);
}

// Creating into a wrapper that already holds a brush deletes the old native object first, so the
// old handle becomes stale.
TEST(GdiplusHandles, CreatingIntoAFullObjectReplacesAndReleasesTheOldObject) {
    GdiplusSolidBrush brush;
    ASSERT_TRUE(brush.CreateSolidFill(0xFF112233));
    void* first = brush.GetNativeHandle();
    ASSERT_TRUE(brush.CreateSolidFill(0xFF445566));
    EXPECT_NE(brush.GetNativeHandle(), first);
    EXPECT_EQ(brush.GetSolidFillColor(), 0xFF445566u);
    ARGB colour = 0;
    // first now names a deleted object; the flat getter refuses it with InvalidParameter rather
    // than reading it.
    EXPECT_EQ(GdipGetSolidFillColor(static_cast<GpSolidFill*>(first), &colour), InvalidParameter);
}

// Each flat call checks its handle for both existence and kind: an address the library never
// created, and a brush passed where a pen is expected, are both refused.
TEST(GdiplusHandles, FlatFunctionsRefuseForeignAndWrongKindHandles) {
    int notAnObject = 0;
    REAL width = 0;
    EXPECT_EQ(GdipGetPenWidth(reinterpret_cast<GpPen*>(&notAnObject), &width), InvalidParameter);
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &brush), Ok);
    EXPECT_EQ(GdipGetPenWidth(reinterpret_cast<GpPen*>(brush), &width), InvalidParameter);
    // The refused pen delete must leave the brush alive, which the Ok on the next line proves; the
    // delete after that proves the brush is gone.
    EXPECT_EQ(GdipDeletePen(reinterpret_cast<GpPen*>(brush)), InvalidParameter);
    EXPECT_EQ(GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush)), Ok);
    EXPECT_EQ(GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush)), InvalidParameter);
}

// SetNativeHandle adopts a handle made by the flat call; from then on the wrapper owns it, so
// DeleteBrush releases it and clears the handle.
TEST(GdiplusHandles, SetNativeHandleOnABrushAddressesThatBrushEverywhere) {
    GpSolidFill* native = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &native), Ok);
    GdiplusSolidBrush brush;
    brush.SetNativeHandle(native);
    EXPECT_EQ(brush.GetNativeHandle(), native);
    EXPECT_EQ(brush.GetSolidFillColor(), 0xFF0000FFu);
    EXPECT_EQ(brush.GetBrushType(), BrushTypeSolidColor);
    EXPECT_TRUE(brush.DeleteBrush());
    EXPECT_EQ(brush.GetNativeHandle(), nullptr);
}

TEST(GdiplusHandles, MovingHandsTheNativeObjectOver) {
    GdiplusPen a;
    ASSERT_TRUE(a.CreatePen1(0xFF000000, 2.5f));
    // Moving leaves a empty, so its destructor releases nothing, and b now answers for the 2.5
    // width pen.
    GdiplusPen b(std::move(a));
    EXPECT_EQ(a.GetNativeHandle(), nullptr);
    EXPECT_FLOAT_EQ(b.GetPenWidth(), 2.5f);
    // live includes b's pen. c's create raises the count to live + 1, the move assignment releases
    // c's own pen back to live, and destroying c at the block's end releases the pen it took from
    // b, giving live − 1.
    const size_t live = platform::gdiplus::HandleRegistry::Instance().LiveCount();
    {
        GdiplusPen c;
        ASSERT_TRUE(c.CreatePen1(0xFF000000, 1));
        c = std::move(b); // c's own pen is released first
        EXPECT_EQ(platform::gdiplus::HandleRegistry::Instance().LiveCount(), live);
    }
    EXPECT_EQ(platform::gdiplus::HandleRegistry::Instance().LiveCount(), live - 1);
}

TEST(GdiplusHandles, DisposingFreshImageAttributesRecordsGdiplusAnswer) {
    GdiplusImageAttributes attributes;
    // Reset first so the expectation proves the dispose call itself recorded InvalidParameter;
    // unlike the empty pen delete above, this refusal comes from the flat call.
    LastGdiplusStatus = Ok;
    EXPECT_FALSE(attributes.DisposeImageAttributes());
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
}

// A range count of zero is refused up front: the font and format wrappers are never read, the
// regions vector keeps its two entries and the first region keeps its handle.
TEST(GdiplusHandles, MeasuringNoCharacterRangesFailsBeforeAnyFlatCall) {
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateMemoryCanvas(4, 4));
    GdiplusBase font, format; // never reached
    std::vector<GdiplusRegion> regions(2);
    ASSERT_TRUE(regions[0].CreateRegion());
    void* kept = regions[0].GetNativeHandle();
    LastGdiplusStatus = Ok;
    EXPECT_FALSE(canvas.MeasureCharacterRanges("abc", font, RectF{0, 0, 10, 10}, format, 0, regions));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].GetNativeHandle(), kept);
}

// The result holds the UTF-16 code units as little-endian byte pairs plus a two-byte zero
// terminator, so "abc" gives 3 × 2 + 2 = 8 bytes and the empty string gives 2.
TEST(GdiplusText, AnsiToWideEndsInAZeroCodeUnit) {
    EXPECT_EQ(GdipAnsiToWide("abc"), std::string("a\0b\0c\0\0\0", 8));
    EXPECT_EQ(GdipAnsiToWide(""), std::string("\0\0", 2));
    EXPECT_EQ(GdipAnsiToWide("\xD6\xD0"), std::string("\x2D\x4E\0\0", 4)); // 中 U+4E2D
}

TEST(GdiplusMatrixTest, RotateAtMapsAboutTheCentre) {
    GdiplusMatrix m;
    ASSERT_TRUE(m.CreateMatrix());
    // Rotating 90 degrees about (10, 10) takes (20, 10), 10 to the right of the centre, to (10,
    // 20), 10 below it, because Y grows downwards.
    ASSERT_TRUE(m.RotateMatrixAt(90, PointF{10, 10}));
    std::vector<PointF> pts{{20, 10}};
    ASSERT_TRUE(m.TransformMatrixPoints(pts));
    EXPECT_NEAR(pts[0].X, 10, 1e-4);
    EXPECT_NEAR(pts[0].Y, 20, 1e-4);
    EXPECT_FLOAT_EQ(GdiplusMatrix().GetMatrixElements2(), 0); // empty: 0 after the failed call
}

TEST(GdiplusMatrixTest, PrependAndAppendOrders) {
    struct Case {
        int order;
        PointF expected; // of (1, 1) after translate (10, 0) then scale (2, 3)
    };
    // Prepend applies the later scale to the point first: (1, 1) scales to (2, 3) and then
    // translates to (12, 3). Append keeps call order: (1, 1) translates to (11, 1) and then scales
    // to (22, 3).
    for (const Case& c : {Case{MatrixOrderPrepend, {12, 3}}, Case{MatrixOrderAppend, {22, 3}}}) {
        GdiplusMatrix m;
        ASSERT_TRUE(m.CreateMatrix());
        ASSERT_TRUE(m.TranslateMatrix(10, 0, c.order));
        ASSERT_TRUE(m.ScaleMatrix(2, 3, c.order));
        std::vector<PointF> pts{{1, 1}};
        ASSERT_TRUE(m.TransformMatrixPoints(pts));
        EXPECT_NEAR(pts[0].X, c.expected.X, 1e-4) << "order " << c.order;
        EXPECT_NEAR(pts[0].Y, c.expected.Y, 1e-4) << "order " << c.order;
    }
}

TEST(GdiplusMatrixTest, ElementsAndInversion) {
    GdiplusMatrix m;
    // Elements are 2, 0, 0, 4 with offset (5, 6), and GetMatrixElements3 here returns the last of
    // them, 6.
    ASSERT_TRUE(m.CreateMatrix2(2, 0, 0, 4, 5, 6));
    std::vector<REAL> e;
    ASSERT_TRUE(m.GetMatrixElements(e));
    EXPECT_EQ(e, (std::vector<REAL>{2, 0, 0, 4, 5, 6}));
    EXPECT_FLOAT_EQ(m.GetMatrixElements3(), 6);
    // The inverse undoes the offset and then the scale: (7, 10) becomes ((7 − 5) / 2, (10 − 6) /
    // 4) = (1, 1).
    ASSERT_TRUE(m.InvertMatrix());
    std::vector<PointF> pts{{7, 10}};
    m.TransformMatrixPoints(pts);
    EXPECT_NEAR(pts[0].X, 1, 1e-5);
    EXPECT_NEAR(pts[0].Y, 1, 1e-5);
    // The rows (1, 2) and (2, 4) are proportional, so the determinant is 1 × 4 − 2 × 2 = 0.
    ASSERT_TRUE(m.SetMatrixElements(1, 2, 2, 4, 0, 0)); // singular
    EXPECT_FALSE(m.IsMatrixInvertible());
    EXPECT_FALSE(m.InvertMatrix());
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
}

TEST(GdiplusPathTest, CreatePath2RefusesArraysOfDifferentLengths) {
    GdiplusGraphicsPath path;
    LastGdiplusStatus = Ok;
    // Three points with two types is refused before anything is created, so the path stays empty;
    // matching lengths of two then succeed.
    EXPECT_FALSE(path.CreatePath2({{0, 0}, {1, 1}, {2, 2}}, {0, 1}));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(path.CreatePath2({{0, 0}, {1, 1}}, {0, 1}));
    EXPECT_EQ(path.GetPointCount(), 2);
}

// On a path with no points GetPathData returns false and empties Points and Types, but Count keeps
// the 7 the caller left in it.
TEST(GdiplusPathTest, PathDataOfAnEmptyPathEmptiesTheArrays) {
    GdiplusGraphicsPath path;
    ASSERT_TRUE(path.CreatePath());
    PathData data;
    data.Count = 7;
    data.Points.resize(3);
    data.Types.resize(3);
    EXPECT_FALSE(path.GetPathData(data));
    EXPECT_EQ(data.Count, 7);
    EXPECT_TRUE(data.Points.empty());
    EXPECT_TRUE(data.Types.empty());
}

// The two lines share (10, 0), so the first figure has 3 points typed start (0), line (1) and line
// with the close flag (0x81). The ellipse adds 13 points: a start plus four Bézier segments of
// three points each.
TEST(GdiplusPathTest, FiguresKeepGdiplusPointTypes) {
    GdiplusGraphicsPath path;
    ASSERT_TRUE(path.CreatePath());
    ASSERT_TRUE(path.AddPathLine(0, 0, 10, 0));
    ASSERT_TRUE(path.AddPathLine(10, 0, 10, 10)); // joins on without repeating (10, 0)
    ASSERT_TRUE(path.ClosePathFigure());
    ASSERT_TRUE(path.AddPathEllipse(0, 0, 20, 10));
    PathData data;
    ASSERT_TRUE(path.GetPathData(data));
    ASSERT_EQ(data.Count, 3 + 13);
    EXPECT_EQ(std::vector<BYTE>(data.Types.begin(), data.Types.begin() + 4),
              (std::vector<BYTE>{0, 1, 0x81, 0}));
    EXPECT_EQ(data.Types.back(), 0x83);    // the ellipse's last Bézier point closes it
    EXPECT_FLOAT_EQ(data.Points[3].X, 20); // ellipses start at their rightmost point
    EXPECT_FLOAT_EQ(data.Points[3].Y, 5);
}

TEST(GdiplusPathTest, CurveSegmentsOutsideThePointsAreRefusedWhateverTheirSize) {
    GdiplusGraphicsPath path;
    ASSERT_TRUE(path.CreatePath());
    // With three points there are at most two segments, so offset + segments must stay within 2.
    // (3, 1), (0, 3) and (−1, 1) fall outside, and the two INT_MAX pairs would wrap if added as
    // int.
    const std::vector<PointF> points{{0, 0}, {10, 5}, {20, 0}};
    // An offset and a count whose sum overflows must not pass for a range inside the points.
    for (const auto& [offset, segments] :
         {std::pair{INT_MAX, 1}, std::pair{1, INT_MAX}, std::pair{3, 1}, std::pair{0, 3}, std::pair{-1, 1}}) {
        EXPECT_FALSE(path.AddPathCurve3(points, offset, segments, 0.5f)) << offset << ", " << segments;
        EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    }
    // The refused calls added nothing, so the path is still empty.
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_TRUE(path.AddPathCurve3(points, 1, 1, 0.5f));
    // Offset 1 with one segment adds a start point and three Bézier points, 4 in all.
    EXPECT_EQ(path.GetPointCount(), 4); // the start and one Bezier segment
}

TEST(GdiplusPathTest, RoundedRectangleClampsItsPercentage) {
    // Both 0 and 250 percent must still give a closed figure whose bounds are the full 100 × 50
    // rectangle; 250 must not push the corners past the edges.
    for (int percent : {0, 250}) {
        GdiplusGraphicsPath path;
        ASSERT_TRUE(path.CreatePath());
        ASSERT_TRUE(path.AddRoundedRectangle(0, 0, 100, 50, percent));
        std::vector<BYTE> types;
        ASSERT_TRUE(path.GetPathTypes(types));
        EXPECT_EQ(types.back() & 0x80, 0x80);
        const RectF bounds = path.GetPathWorldBounds();
        EXPECT_NEAR(bounds.Width, 100, 0.5) << percent;
        EXPECT_NEAR(bounds.Height, 50, 0.5) << percent;
    }
    // At 100 percent the corners meet: the figure is the inscribed ellipse, whose point (50, 25)
    // away from the centre along the diagonal lies outside it.
    GdiplusGraphicsPath ellipse;
    ASSERT_TRUE(ellipse.CreatePath());
    ASSERT_TRUE(ellipse.AddRoundedRectangle(0, 0, 100, 50, 100));
    EXPECT_TRUE(ellipse.IsVisiblePathPoint(50, 25));
    // (3, 3) is near a corner of the rectangle and lies outside the inscribed ellipse.
    EXPECT_FALSE(ellipse.IsVisiblePathPoint(3, 3));
}

TEST(GdiplusPathTest, WideningAPathMakesItsOutline) {
    GdiplusGraphicsPath path;
    ASSERT_TRUE(path.CreatePath());
    ASSERT_TRUE(path.AddPathLine(0, 0, 100, 0));
    GdiplusPen pen;
    ASSERT_TRUE(pen.CreatePen1(0xFF000000, 10));
    // A 10 wide pen centred on the line y = 0 covers y from −5 to 5, so (50, 4) lies on the
    // outline and (50, 6) does not.
    EXPECT_TRUE(path.IsOutlineVisiblePathPoint(50, 4, pen));
    EXPECT_FALSE(path.IsOutlineVisiblePathPoint(50, 6, pen));
    // WidenPath replaces the line with the outline the pen would draw, so the bounds become 10
    // high starting at −5 and a plain fill test now hits (50, 4).
    ASSERT_TRUE(path.WidenPath(pen));
    const RectF b = path.GetPathWorldBounds();
    EXPECT_NEAR(b.Y, -5, 0.01);
    EXPECT_NEAR(b.Height, 10, 0.01);
    EXPECT_TRUE(path.IsVisiblePathPoint(50, 4));
}

TEST(GdiplusRegionTest, CombineModesOnTwoOverlappingSquares) {
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateMemoryCanvas(4, 4));
    GdiplusMatrix identity;
    ASSERT_TRUE(identity.CreateMatrix());
    struct Case {
        std::optional<int> mode;
        int area;
        bool at15; // is (15, 15) inside?
    };
    // Squares (0,0)-(20,20) and (10,10)-(30,30), 400 pixels each, 100 shared.
    for (const Case& c : {Case{{}, 100, true}, Case{CombineModeReplace, 400, true},
                          Case{CombineModeUnion, 700, true}, Case{CombineModeXor, 600, false},
                          Case{CombineModeExclude, 300, false}, Case{CombineModeComplement, 300, false}}) {
        GdiplusRegion region;
        ASSERT_TRUE(region.CreateRegionRect(RectF{0, 0, 20, 20}));
        ASSERT_TRUE(region.CombineRegionRect(RectF{10, 10, 20, 20}, c.mode));
        std::vector<Rect> scans;
        // The identity matrix reads the scans in the region's own coordinates; the area is the sum
        // of their width × height, so overlapping scans would be counted twice.
        region.GetRegionScansI(identity, scans);
        int area = 0;
        for (const Rect& r : scans) {
            area += r.Width * r.Height;
        }
        EXPECT_EQ(area, c.area) << "mode " << c.mode.value_or(-1);
        EXPECT_EQ(region.IsVisibleRegionPoint(PointF{15, 15}), c.at15) << "mode " << c.mode.value_or(-1);
    }
}

TEST(GdiplusRegionTest, RegionDataRoundTripsAndBrokenDataIsRefused) {
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateMemoryCanvas(4, 4));
    GdiplusRegion region;
    ASSERT_TRUE(region.CreateRegionRect(RectF{1, 2, 3, 4}));
    // The size is asked for first and a buffer of that size is filled; filled must equal size for
    // the copy to hold the whole region.
    const UINT size = region.GetRegionDataSize();
    UINT filled = 0;
    const std::string data = region.GetRegionData(size, filled);
    ASSERT_EQ(filled, size);
    GdiplusRegion copy;
    ASSERT_TRUE(copy.CreateRegionRgnData(data, int(size)));
    EXPECT_TRUE(copy.IsEqualRegion(region, canvas));
    std::string broken = data;
    // Changing one byte must make the data be refused rather than read as another region.
    broken[20] ^= 0x5A;
    GdiplusRegion bad;
    EXPECT_FALSE(bad.CreateRegionRgnData(broken, int(size)));
    EXPECT_FALSE(bad.CreateRegionRgnData(data, int(size) + 10)); // a size past the bytes given
    GdiplusRegion infinite;
    ASSERT_TRUE(infinite.CreateRegion());
    EXPECT_TRUE(infinite.IsInfiniteRegion(canvas));
    // A fresh region is infinite, and its bounds have a fixed, very large width.
    EXPECT_EQ(infinite.GetRegionBounds(canvas).Width, 8388608.0f);
}

// A deleted object's handle is never given out again, so a stale handle can only fail, never act
// on a newer object that happens to sit at the same address.
TEST(GdiplusHandles, AreNeverReusedWithinARun) {
    GpPen* first = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitPixel, &first), Ok);
    ASSERT_EQ(GdipDeletePen(first), Ok);
    // The set starts with the deleted first handle, so a later pen at that same address fails the
    // insert.
    std::set<const void*> seen{first};
    for (int i = 0; i < 200; ++i) {
        GpPen* pen = nullptr;
        ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitPixel, &pen), Ok);
        EXPECT_TRUE(seen.insert(pen).second) << "handle given out twice at round " << i;
        ASSERT_EQ(GdipDeletePen(pen), Ok);
    }
    REAL width = 0;
    // After 200 further create and delete rounds, the stale first handle is still refused.
    EXPECT_EQ(GdipGetPenWidth(first, &width), InvalidParameter);

    // Icons made from bitmaps likewise.
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    std::set<const void*> icons;
    for (int i = 0; i < 50; ++i) {
        HICON icon = nullptr;
        ASSERT_EQ(GdipCreateHICONFromBitmap(bitmap, &icon), Ok);
        EXPECT_TRUE(icons.insert(icon).second) << "icon given out twice at round " << i;
        // Each icon made from the bitmap resolves to an image until it is destroyed; afterwards
        // IconImage gives null.
        ASSERT_NE(platform::gdiplus::IconImage(icon), nullptr);
        ASSERT_TRUE(platform::gdiplus::DestroyIcon(icon));
        EXPECT_EQ(platform::gdiplus::IconImage(icon), nullptr);
    }
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

} // namespace
