// Pixel facts of what the surface draws: outlines, fills, dash patterns, cardinal curves, fill
// modes, gradients, transforms, clipping, and images through image attributes.

#include "graphics/brush.h"
#include "graphics/image.h"
#include "graphics/image_attributes.h"
#include "graphics/matrix.h"
#include "graphics/memory_canvas.h"
#include "graphics/path.h"
#include "graphics/pen.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/surface_painter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ARGB values put alpha in the top byte, so both colours are fully opaque.
constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kWhite = 0xFFFFFFFF;

// Stage is a w by h memory canvas cleared to white. At reads the canvas DC's image on each call,
// so it sees everything drawn so far. Ink treats a pixel as drawn when its red is below 128, which
// any dark colour on white satisfies.
struct Stage {
    MemoryCanvas canvas;
    explicit Stage(int w, int h) {
        EXPECT_TRUE(canvas.CreateMemoryCanvas(w, h));
        EXPECT_TRUE(canvas.GraphicsClear(kWhite));
    }
    QRgb At(int x, int y) { return platform::gdi::DCImage(canvas.GetMemoryDC())->pixel(x, y); }
    bool Ink(int x, int y) { return qRed(At(x, y)) < 128; }
};

// Pen and Brush return the object even if creation fails; the failure shows only as a test failure
// recorded by EXPECT_TRUE.
GdiplusPen Pen(ARGB colour, REAL width) {
    GdiplusPen pen;
    EXPECT_TRUE(pen.CreatePen1(colour, width));
    return pen;
}

GdiplusSolidBrush Brush(ARGB colour) {
    GdiplusSolidBrush brush;
    EXPECT_TRUE(brush.CreateSolidFill(colour));
    return brush;
}

// A 1-pixel pen from x 2 with width 5 inks columns 2 through 7, six pixels, one more than the
// width.
TEST(SurfaceDrawing, RectangleOutlineCoversXToXPlusWidth) {
    Stage s(12, 12);
    ASSERT_TRUE(s.canvas.DrawRectangle(Pen(kBlack, 1), 2, 2, 5, 5));
    EXPECT_TRUE(s.Ink(2, 2));
    EXPECT_TRUE(s.Ink(7, 2));
    EXPECT_TRUE(s.Ink(7, 7));
    EXPECT_FALSE(s.Ink(8, 2));
    EXPECT_FALSE(s.Ink(1, 2));
    EXPECT_FALSE(s.Ink(4, 4)); // no fill
}

// A fill from x 2 with width 5 covers columns 2 through 6, exactly five pixels, one fewer than the
// outline above.
TEST(SurfaceDrawing, FillWithoutOutlineCoversXToXPlusWidthMinusOne) {
    Stage s(12, 12);
    ASSERT_TRUE(s.canvas.FillRectangle(Brush(kBlack), 2, 2, 5, 5));
    EXPECT_TRUE(s.Ink(2, 2));
    EXPECT_TRUE(s.Ink(6, 6));
    EXPECT_FALSE(s.Ink(7, 6));
    EXPECT_FALSE(s.Ink(6, 7));
}

// With width and height of -10, both the outline and the fill draw nothing, so every pixel stays
// white. FillEllipse with the same numbers fills the box from 10 to 20, so (15,15) is inked and
// (25,25) is not.
TEST(SurfaceDrawing, NegativeSizesDrawNoRectangleButTheMirroredEllipse) {
    Stage s(30, 30);
    ASSERT_TRUE(s.canvas.DrawRectangle(Pen(kBlack, 1), 20, 20, -10, -10));
    ASSERT_TRUE(s.canvas.FillRectangle(Brush(kBlack), 20, 20, -10, -10));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_FALSE(s.Ink(x, y)) << x << "," << y;
        }
    }
    ASSERT_TRUE(s.canvas.FillEllipse(Brush(kBlack), 20, 20, -10, -10));
    EXPECT_TRUE(s.Ink(15, 15));
    EXPECT_FALSE(s.Ink(25, 25));
}

// Lengths of the ink and gap runs along row y, from the first ink.
std::vector<int> Runs(Stage& s, int y, int from, int to) {
    std::vector<int> runs;
    bool ink = true;
    int length = 0;
    int x = from;
    // Leading background is skipped, so the first run counted is always ink.
    while (x < to && !s.Ink(x, y)) {
        ++x;
    }
    // A run is pushed only when the colour changes, so the run still open at to is dropped and
    // only complete runs come back; for example, ink 3, gap 1, then ink to the end gives {3, 1}.
    for (; x < to; ++x) {
        if (s.Ink(x, y) == ink) {
            ++length;
        } else {
            runs.push_back(length);
            ink = !ink;
            length = 1;
        }
    }
    return runs;
}

// GDI+ dash patterns are in units of the pen width: Dash is 3 on and 1 off, so at width 3 the
// expected runs are 9 and 3. Two full repetitions of each pattern are checked, each run within one
// pixel.
TEST(SurfaceDrawing, DashStylesScaleGdiplusPatternsByTheWidth) {
    struct Case {
        int style;
        std::vector<int> pattern;
    };
    for (const Case& c :
         {Case{DashStyleDash, {3, 1}}, Case{DashStyleDot, {1, 1}}, Case{DashStyleDashDot, {3, 1, 1, 1}},
          Case{DashStyleDashDotDot, {3, 1, 1, 1, 1, 1}}}) {
        for (int width : {1, 3}) {
            Stage s(80, 11);
            GdiplusPen pen = Pen(kBlack, REAL(width));
            ASSERT_TRUE(pen.SetPenDashStyle(c.style));
            ASSERT_TRUE(s.canvas.DrawLine(pen, 0, 5, 80, 5));
            const std::vector<int> runs = Runs(s, 5, 0, 80);
            ASSERT_GE(runs.size(), c.pattern.size() * 2) << "style " << c.style << " width " << width;
            for (size_t i = 0; i < c.pattern.size() * 2; ++i) {
                // The index modulo the pattern size repeats the pattern; for example, run 5 of
                // DashDot at width 3 expects 1 * 3 = 3.
                EXPECT_NEAR(runs[i], c.pattern[i % c.pattern.size()] * width, 1)
                    << "style " << c.style << " width " << width << " run " << i;
            }
        }
    }
}

// The array {4, 2} at width 2 gives 8 ink and 4 gap. Setting an array switches the style to
// DashStyleCustom. GetPenDashArray returns the entry count and fills values, and for a solid pen
// it returns 0 and leaves values empty.
TEST(SurfaceDrawing, CustomDashArrayAndItsGetter) {
    Stage s(80, 11);
    GdiplusPen pen = Pen(kBlack, 2);
    ASSERT_TRUE(pen.SetPenDashArray({4, 2}));
    EXPECT_EQ(pen.GetPenDashStyle(), DashStyleCustom);
    ASSERT_TRUE(s.canvas.DrawLine(pen, 0, 5, 80, 5));
    const std::vector<int> runs = Runs(s, 5, 0, 80);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_NEAR(runs[0], 8, 1);
    EXPECT_NEAR(runs[1], 4, 1);
    std::vector<REAL> values;
    EXPECT_EQ(pen.GetPenDashArray(values), 2);
    EXPECT_EQ(values, (std::vector<REAL>{4, 2}));
    GdiplusPen solid = Pen(kBlack, 1);
    EXPECT_EQ(solid.GetPenDashArray(values), 0);
    EXPECT_TRUE(values.empty());
}

TEST(SurfaceDrawing, PenDefaultsAreGdiplusOnes) {
    GdiplusPen pen = Pen(kBlack, 1);
    EXPECT_EQ(pen.GetPenStartCap(), LineCapFlat);
    EXPECT_EQ(pen.GetPenEndCap(), LineCapFlat);
    EXPECT_EQ(pen.GetPenLineJoin(), LineJoinMiter);
    EXPECT_FLOAT_EQ(pen.GetPenMiterLimit(), 10);
    // A unit of 2.9 reads back as UnitPixel, whose GDI+ value is 2, which fits the fraction being
    // dropped.
    EXPECT_TRUE(pen.SetPenUnit(2.9f));
    EXPECT_EQ(pen.GetPenUnit(), UnitPixel);
}

// With width 8, the round end cap reaches 4 past x 40, so 42 is inked and 46 is not. The flat
// start leaves 8 blank. (43,6) is 3 right of and 4 above the end, 5 away, which is outside the
// round cap but inside a square one.
TEST(SurfaceDrawing, StartAndEndCapsAreDrawnEachAtItsEnd) {
    Stage s(60, 21);
    GdiplusPen pen = Pen(kBlack, 8);
    ASSERT_TRUE(pen.SetPenLineCap(LineCapFlat, LineCapRound, DashCapFlat));
    ASSERT_TRUE(s.canvas.DrawLine(pen, 10, 10, 40, 10));
    EXPECT_FALSE(s.Ink(8, 10)); // a flat start ends at the start point
    EXPECT_TRUE(s.Ink(42, 10)); // a round end reaches half the width past the end
    EXPECT_FALSE(s.Ink(46, 10));
    EXPECT_FALSE(s.Ink(43, 6)); // and is round, not square
}

// A width-6 pen centred on the edge at x 10 covers 7 to 13, so (8,15) is inked. An inset pen keeps
// its whole width inside 10 to 16, so 8 stays blank while 10 and 12 are inked.
TEST(SurfaceDrawing, InsetPenStaysInsideTheShape) {
    Stage centred(30, 30), inset(30, 30);
    GdiplusPen pen = Pen(kBlack, 6);
    GdiplusPen insetPen = Pen(kBlack, 6);
    ASSERT_TRUE(insetPen.SetPenMode(PenAlignmentInset));
    ASSERT_TRUE(centred.canvas.DrawRectangle(pen, 10, 10, 10, 10));
    ASSERT_TRUE(inset.canvas.DrawRectangle(insetPen, 10, 10, 10, 10));
    EXPECT_TRUE(centred.Ink(8, 15));
    EXPECT_FALSE(inset.Ink(8, 15));
    EXPECT_TRUE(inset.Ink(10, 15));
    EXPECT_TRUE(inset.Ink(15, 12));
}

// Scaling the nib by 1 and 4 makes it tall. The horizontal line's thickness is the count of inked
// rows in column 15, about 8, and the vertical line's is the count of inked columns in row 30,
// about 2.
TEST(SurfaceDrawing, PenTransformShapesTheNib) {
    Stage s(40, 40);
    GdiplusPen pen = Pen(kBlack, 2);
    ASSERT_TRUE(pen.ScalePenTransform(1, 4)); // the nib is 2 wide and 8 high
    ASSERT_TRUE(s.canvas.DrawLine(pen, 5, 10, 35, 10));
    ASSERT_TRUE(s.canvas.DrawLine(pen, 20, 20, 20, 38));
    int rows = 0, columns = 0;
    for (int y = 0; y < 20; ++y) {
        rows += s.Ink(15, y);
    }
    for (int x = 10; x < 30; ++x) {
        columns += s.Ink(x, 30);
    }
    EXPECT_NEAR(rows, 8, 1);
    EXPECT_NEAR(columns, 2, 1);
}

TEST(SurfaceDrawing, CardinalCurvePassesThroughItsPoints) {
    Stage s(100, 100);
    const std::vector<PointF> points{{10, 50}, {30, 20}, {60, 80}, {90, 40}};
    ASSERT_TRUE(s.canvas.DrawCurve(Pen(kBlack, 1), points));
    // A 3 by 3 neighbourhood is searched around each point, so rounding the curve onto pixels
    // cannot miss a point it passes through.
    for (const PointF& p : points) {
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                near = near || s.Ink(int(p.X) + dx, int(p.Y) + dy);
            }
        }
        EXPECT_TRUE(near) << p.X << "," << p.Y;
    }
    // A curve is not the polyline: halfway between the first two points it bulges away.
    EXPECT_FALSE(s.Ink(20, 35));
    const GdiplusPen pen = Pen(kBlack, 1);
    // LastGdiplusStatus is reset first, so InvalidParameter can only come from the single-point
    // DrawCurve call, which must also return false.
    LastGdiplusStatus = Ok;
    EXPECT_FALSE(s.canvas.DrawCurve(pen, {{1, 1}}));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
}

TEST(SurfaceDrawing, WindingAndAlternateFillOfAStar) {
    std::vector<PointF> star;
    for (int i = 0; i < 5; ++i) {
        // The angle steps by 4π/5 (144 degrees), so each edge skips a vertex and the outline
        // crosses itself. The central pentagon is then wound twice: the alternate fill leaves it
        // empty and the winding fill fills it. The first vertex is at -π/2, the top tip (50,10),
        // and (50,15) lies inside that tip.
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back({REAL(50 + 40 * std::cos(a)), REAL(50 + 40 * std::sin(a))});
    }
    Stage alternate(100, 100), winding(100, 100);
    ASSERT_TRUE(alternate.canvas.FillPolygon(Brush(kBlack), star));
    ASSERT_TRUE(winding.canvas.FillPolygon(Brush(kBlack), star, FillModeWinding));
    EXPECT_FALSE(alternate.Ink(50, 50));
    EXPECT_TRUE(winding.Ink(50, 50));
    EXPECT_TRUE(alternate.Ink(50, 15)); // a point of the star
}

TEST(SurfaceDrawing, LinearGradientEndsAndTiling) {
    Stage s(200, 4);
    GdiplusLinearGradientBrush brush;
    ASSERT_TRUE(brush.CreateLineBrush(PointF{0, 0}, PointF{100, 0}, 0xFFFF0000, 0xFF0000FF));
    EXPECT_EQ(brush.GetBrushType(), BrushTypeLinearGradient);
    EXPECT_EQ(brush.GetLineWrapMode(), WrapModeTile);
    ASSERT_TRUE(s.canvas.FillRectangle(brush, 0, 0, 200, 4));
    // Only red and blue are compared, since green is 0 at both ends of the gradient.
    auto near = [](QRgb a, QRgb b, int tol) {
        return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qBlue(a) - qBlue(b)) <= tol;
    };
    EXPECT_TRUE(near(s.At(0, 1), qRgb(255, 0, 0), 4));
    EXPECT_TRUE(near(s.At(99, 1), qRgb(0, 0, 255), 6));
    // Pixel 50 is halfway along the 0 to 100 gradient, so red and blue both sit near 128.
    EXPECT_TRUE(near(s.At(50, 1), qRgb(128, 0, 128), 6));
    // Pixel 100 sits on the tiles' seam; the next tile starts over from red.
    EXPECT_TRUE(near(s.At(101, 1), qRgb(255, 0, 0), 6));
}

// GDI+ puts pixel centres on whole coordinates: a gradient from x 0 to x 19 shows its start colour
// in pixel 0 and its end colour in pixel 19, drawn aliased or smoothed.
TEST(SurfaceDrawing, GradientEndPixelsShowTheEndColours) {
    for (int mode : {SmoothingModeNone, SmoothingModeAntiAlias}) {
        Stage s(20, 2);
        ASSERT_TRUE(s.canvas.SetSmoothingMode(mode));
        GdiplusLinearGradientBrush brush;
        ASSERT_TRUE(brush.CreateLineBrush(PointF{0, 0}, PointF{19, 0}, 0xFFFF0000, 0xFF0000FF));
        // The rectangle runs from -5 to 25, so its edges fall off the surface and only the
        // gradient, not edge coverage, colours the checked pixels.
        ASSERT_TRUE(s.canvas.FillRectangle(brush, -5, -5, 30, 12)); // edges off the surface
        EXPECT_EQ(s.At(0, 1), qRgb(255, 0, 0)) << "smoothing " << mode;
        EXPECT_EQ(s.At(19, 1), qRgb(0, 0, 255)) << "smoothing " << mode;
        // Pixel 9 is 9/19 of the way along, so blue is 255 * 9 / 19 = 120, within 2.
        EXPECT_NEAR(qBlue(s.At(9, 1)), 255 * 9 / 19, 2) << "smoothing " << mode;
    }
}

TEST(SurfaceDrawing, GammaCorrectedGradientBlendsInLinearLight) {
    Stage plain(100, 2), corrected(100, 2);
    for (Stage* s : {&plain, &corrected}) {
        GdiplusLinearGradientBrush brush;
        ASSERT_TRUE(brush.CreateLineBrushFromRect(RectF{0, 0, 100, 2}, kBlack, kWhite));
        ASSERT_TRUE(brush.SetLineGammaCorrection(s == &corrected));
        ASSERT_TRUE(s->canvas.FillRectangle(brush, 0, 0, 100, 2));
    }
    EXPECT_NEAR(qRed(plain.At(50, 0)), 128, 4);
    // Without correction the midpoint is 0.5 of 255, about 128. With correction, 0.5 in linear
    // light becomes 0.5^(1/2.2), about 0.73, which is about 186.
    EXPECT_NEAR(qRed(corrected.At(50, 0)), 186, 6); // 0.5 in linear light is 0.73 in gamma 2.2
}

// Images map their pixels' edges onto whole coordinates: drawn 1:1, a picture lands on the
// surface's pixels unchanged, whatever the smoothing.
TEST(SurfaceDrawing, ImageDrawnOneToOneIsUnchangedWithSmoothing) {
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(6, 5, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    // A black and yellow checker makes every neighbouring pixel differ, so any blending or
    // one-pixel shift under smoothing changes at least one pixel.
    auto checker = [](int x, int y) {
        return (x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFF00u;
    };
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(GdipBitmapSetPixel(bitmap, x, y, checker(x, y)), Ok);
        }
    }
    GdiplusBitmap picture;
    picture.SetNativeHandle(bitmap);
    for (int mode : {SmoothingModeNone, SmoothingModeAntiAlias, SmoothingModeHighQuality}) {
        Stage s(10, 10);
        ASSERT_TRUE(s.canvas.SetSmoothingMode(mode));
        ASSERT_TRUE(s.canvas.DrawImageI(picture, 2, 3));
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                ASSERT_EQ(s.At(x + 2, y + 3), checker(x, y))
                    << "smoothing " << mode << " at " << x << "," << y;
            }
        }
        // The picture spans x 2 to 7 and y 3 to 7, so (1,3) is just left of it and (8,7) just
        // right of its last pixel; both must stay white.
        EXPECT_EQ(s.At(1, 3), 0xFFFFFFFFu); // nothing beside it
        EXPECT_EQ(s.At(8, 7), 0xFFFFFFFFu);
    }
}

TEST(SurfaceDrawing, TextureWrapModes) {
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 0, 0, 0xFFFF0000), Ok);
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 1, 0, 0xFF00FF00), Ok);
    struct Case {
        GpWrapMode wrap;
        const char* expected; // r red, g green, w white, along the row
    };
    // The 2-pixel texture covers 8 pixels. Tile repeats red and green. TileFlipX mirrors every
    // other copy, giving rg gr rg gr. Clamp shows the texture once and leaves the white background
    // after it.
    for (const Case& c : {Case{WrapModeTile, "rgrgrgrg"}, Case{WrapModeTileFlipX, "rggrrggr"},
                          Case{WrapModeClamp, "rgwwwwww"}}) {
        GpTexture* texture = nullptr;
        ASSERT_EQ(GdipCreateTexture(reinterpret_cast<GpImage*>(bitmap), c.wrap, &texture), Ok);
        GdiplusSolidBrush brush;
        brush.SetNativeHandle(texture);
        Stage s(8, 1);
        ASSERT_TRUE(s.canvas.FillRectangle(brush, 0, 0, 8, 1));
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const QRgb p = s.At(x, 0);
            // A pixel with both red and green high is the white background; anything else
            // unexpected becomes '?', so it fails as a mismatch in the row.
            row += qRed(p) > 128 && qGreen(p) > 128 ? 'w' : qRed(p) > 128 ? 'r' : qGreen(p) > 128 ? 'g' : '?';
        }
        EXPECT_EQ(row, c.expected) << "wrap " << c.wrap;
    }
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

TEST(SurfaceDrawing, WorldTransformRotatesAboutACentre) {
    Stage s(30, 30);
    // Rotating 90 degrees about (10,10) turns the offset (10,0) into (0,10) with y pointing down,
    // so world (20,10) maps to device (10,20), and the square filled around (20,10) lands there.
    ASSERT_TRUE(s.canvas.RotateWorldTransformAt(90, PointF{10, 10}));
    std::vector<PointF> pts{{20, 10}};
    ASSERT_TRUE(s.canvas.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, pts));
    EXPECT_NEAR(pts[0].X, 10, 1e-4);
    EXPECT_NEAR(pts[0].Y, 20, 1e-4);
    ASSERT_TRUE(s.canvas.FillRectangle(Brush(kBlack), 19, 9, 3, 3)); // around (20, 10)
    EXPECT_TRUE(s.Ink(10, 20));
    EXPECT_FALSE(s.Ink(20, 10));
}

TEST(SurfaceDrawing, ClipAndContainers) {
    Stage s(20, 20);
    // The clip first covers x 0 to 10. The intersect narrows it to 5, and restoring the saved
    // state brings back the 10-wide clip.
    ASSERT_TRUE(s.canvas.SetClipRect(0, 0, 10, 20));
    const GraphicsState saved = s.canvas.SaveGraphics();
    ASSERT_TRUE(s.canvas.SetClipRect(0, 0, 5, 5, CombineModeIntersect));
    EXPECT_NEAR(s.canvas.GetClipBounds().Width, 5, 1e-4);
    ASSERT_TRUE(s.canvas.RestoreGraphics(saved));
    EXPECT_NEAR(s.canvas.GetClipBounds().Width, 10, 1e-4);
    const GraphicsContainer c = s.canvas.BeginContainer2();
    // Inside the container, the translation moves the fill to x 5 to 25, but the outer clip still
    // cuts it at 10, so only columns 5 to 9 are inked. After EndContainer, IsVisiblePoint again
    // sees the 10-wide clip.
    ASSERT_TRUE(s.canvas.TranslateWorldTransform(5, 0));
    ASSERT_TRUE(s.canvas.FillRectangle(Brush(kBlack), 0, 0, 20, 20));
    ASSERT_TRUE(s.canvas.EndContainer(c));
    EXPECT_FALSE(s.Ink(4, 4));
    EXPECT_TRUE(s.Ink(9, 4));
    EXPECT_FALSE(s.Ink(10, 4)); // the outer clip held inside the container
    EXPECT_TRUE(s.canvas.IsVisiblePoint(9, 0));
    EXPECT_FALSE(s.canvas.IsVisiblePoint(12, 0));
}

TEST(SurfaceDrawing, AntialiasingOnlyWhenAsked) {
    Stage aliased(20, 20), smooth(20, 20);
    ASSERT_TRUE(smooth.canvas.SetSmoothingMode(SmoothingModeAntiAlias));
    for (Stage* s : {&aliased, &smooth}) {
        ASSERT_TRUE(s->canvas.FillEllipse(Brush(kBlack), 2, 2, 15, 15));
    }
    auto greys = [](Stage& s) {
        int count = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const int r = qRed(s.At(x, y));
                // Pixels with red strictly between 10 and 245 are partly covered. Aliased filling
                // must produce none of them, while antialiasing must produce some along the
                // ellipse's rim.
                count += r > 10 && r < 245;
            }
        }
        return count;
    };
    EXPECT_EQ(greys(aliased), 0);
    EXPECT_GT(greys(smooth), 0);
}

// Image attributes act on pictures in one pixel pass (tested on the pass itself: drawing
// pictures belongs to the image functions).
TEST(ImageAttributesPass, ColourKeyMakesThatColourTransparent) {
    GdiplusImageAttributes attributes;
    ASSERT_TRUE(attributes.CreateImageAttributes());
    // The key range is exactly opaque red, so only the red pixel gets alpha 0 and the green one
    // comes out unchanged.
    ASSERT_TRUE(attributes.SetImageAttributesColorKeys(0xFFFF0000, 0xFFFF0000));
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    // Find looks up the native attributes object behind the handle, which lets the pixel pass run
    // without drawing.
    auto* native = platform::gdiplus::Find<GpImageAttributes>(attributes.GetNativeHandle());
    ASSERT_NE(native, nullptr);
    const QImage out = platform::gdiplus::ApplyImageAttributes(*native, picture, &picture);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(out.pixel(1, 0), qRgb(0, 255, 0));
}

TEST(ImageAttributesPass, HalfAlphaMatrixAndTheCache) {
    GdiplusImageAttributes attributes;
    ASSERT_TRUE(attributes.CreateImageAttributes());
    std::vector<REAL> m(25, 0);
    // The 5 by 5 matrix is row-major. Entries 0, 6, 12 and 24 make it the identity, and entry 18
    // (row 3, column 3) scales alpha, so 0.5 turns 255 into about 128.
    m[0] = m[6] = m[12] = m[24] = 1;
    m[18] = 0.5f;
    ASSERT_TRUE(attributes.SetImageAttributesColorMatrix(m));
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 200, 30));
    auto* native = platform::gdiplus::Find<GpImageAttributes>(attributes.GetNativeHandle());
    const QImage first = platform::gdiplus::ApplyImageAttributes(*native, picture, &picture);
    EXPECT_NEAR(qAlpha(first.pixel(0, 0)), 128, 1);
    // The same attributes and picture give back an image with the same cacheKey, so the second
    // call returns the cached result rather than a new one.
    EXPECT_EQ(platform::gdiplus::ApplyImageAttributes(*native, picture, &picture).cacheKey(),
              first.cacheKey());
    ASSERT_TRUE(attributes.SetImageAttributesColorMatrix3()); // switched off: the cache is stale
    EXPECT_EQ(qAlpha(platform::gdiplus::ApplyImageAttributes(*native, picture, &picture).pixel(0, 0)), 255);
    // A matrix must have 25 entries, so 24 is refused with InvalidParameter.
    EXPECT_FALSE(attributes.SetImageAttributesColorMatrix(std::vector<REAL>(24, 1))); // too short
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
}

// Keys and matrices that leave colours alone or only fade take a shorter way through the pass:
// it must give the very numbers of the general one (reached here by a gamma of 1, which changes
// nothing but takes every pixel through all channels), for every alpha and colour.
TEST(ImageAttributesPass, KeysAndFadesGiveTheGeneralPassesNumbers) {
    // Each row holds one colour and each column one alpha from 0 to 255, so every alpha is tried
    // for every colour.
    QImage picture(256, 4, QImage::Format_ARGB32);
    const QRgb colours[4] = {qRgb(200, 100, 37), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(1, 2, 3)};
    for (int y = 0; y < 4; ++y) {
        for (int a = 0; a < 256; ++a) {
            picture.setPixel(a, y, (colours[y] & 0xFFFFFFu) | (QRgb(a) << 24));
        }
    }
    const struct {
        const char* name;
        float alpha; // the matrix's alpha scale; negative: no matrix
        bool key;
        ARGB keyLow; // the key's range
        ARGB keyHigh;
    } cases[] = {
        {"identity matrix with a key", 1.0f, true, 0xFF0000FF, 0xFF0000FF},
        {"identity matrix alone", 1.0f, false, 0, 0},
        {"fade with a key", 0.6f, true, 0xFF0000FF, 0xFF0000FF},
        {"fade alone", 0.37f, false, 0, 0},
        {"faded out", 0.0f, false, 0, 0},
        {"key alone", -1.0f, true, 0xFF0000FF, 0xFF0000FF},
        {"key of a range of colours", -1.0f, true, 0xFF000000, 0xFF0203FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // pass builds fresh attributes for each run. The general variant adds a gamma of 1 to
        // force the full path, and AdjustColors then runs straight over each ARGB32 scan line of a
        // copy.
        const auto pass = [&](bool general) {
            GdiplusImageAttributes attributes;
            EXPECT_TRUE(attributes.CreateImageAttributes());
            if (c.alpha >= 0) {
                std::vector<REAL> m(25, 0);
                m[0] = m[6] = m[12] = m[24] = 1;
                m[18] = c.alpha;
                EXPECT_TRUE(attributes.SetImageAttributesColorMatrix(m));
            }
            if (c.key) {
                EXPECT_TRUE(attributes.SetImageAttributesColorKeys(c.keyLow, c.keyHigh));
            }
            if (general) {
                EXPECT_TRUE(attributes.SetImageAttributesGamma(1.0f));
            }
            auto* native = platform::gdiplus::Find<GpImageAttributes>(attributes.GetNativeHandle());
            QImage out = picture.copy();
            for (int y = 0; y < out.height(); ++y) {
                platform::gdiplus::AdjustColors(native->adjust[ColorAdjustTypeDefault],
                                                reinterpret_cast<QRgb*>(out.scanLine(y)),
                                                size_t(out.width()));
            }
            return out;
        };
        const QImage shortWay = pass(false);
        const QImage general = pass(true);
        for (int y = 0; y < 4; ++y) {
            for (int a = 0; a < 256; ++a) {
                ASSERT_EQ(shortWay.pixel(a, y), general.pixel(a, y)) << a << ", " << y;
            }
        }
        // Row 0's colour (200,100,37) matches none of the keys used, so with an identity matrix
        // its pixels must come out bit for bit unchanged.
        if (c.alpha == 1.0f) {
            // Nothing but the key changes: every other pixel is bit for bit the picture's.
            for (int a = 0; a < 256; ++a) {
                EXPECT_EQ(shortWay.pixel(a, 0), picture.pixel(a, 0));
            }
        }
    }
}

} // namespace
