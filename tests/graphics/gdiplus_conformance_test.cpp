// The flat API against the values Windows GDI+ gives, area by area: each table states the GDI+
// result for its case.
#include "platform/gdiplus/flat_attributes.h"
#include "platform/gdiplus/flat_font.h"
#include "platform/gdiplus/flat_graphics.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/flat_matrix.h"
#include "platform/gdiplus/flat_path.h"
#include "platform/gdiplus/flat_pen_brush.h"
#include "platform/gdiplus/flat_region.h"
#include "platform/gdiplus/flat_text.h"
#include "platform/gdiplus/stream_hglobal.h"
#include "platform/gdiplus/surface_painter.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// Holds what a path reports back: one type byte per point, at the same index as its point.
struct PathContents {
    std::vector<GpPointF> points;
    std::vector<BYTE> types;
};

// Reads the point count first, then fetches that many points and types into vectors sized to
// match. It uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
// functions that return void. When the count is zero, both reads are skipped and two empty vectors
// come back.
PathContents Contents(GpPath* path) {
    int count = 0;
    EXPECT_EQ(GdipGetPointCount(path, &count), Ok);
    PathContents c;
    c.points.resize(size_t(count));
    c.types.resize(size_t(count));
    if (count > 0) {
        EXPECT_EQ(GdipGetPathPoints(path, c.points.data(), count), Ok);
        EXPECT_EQ(GdipGetPathTypes(path, c.types.data(), count), Ok);
    }
    return c;
}

// --- paths: flattening ---

struct FlattenCase {
    const char* name;
    // Fills the fresh path a case starts from. A failing ASSERT inside the lambda only returns
    // from the lambda, and the test then goes on to flatten whatever was built.
    std::function<void(GpPath*)> build;
    // Compared exactly with EXPECT_FLOAT_EQ, so these must be the values GDI+ gives, not values
    // that are merely close.
    std::vector<GpPointF> points; // GDI+'s flattened points
    std::vector<BYTE> types;      // and their types
};

TEST(GdiplusConformance, FlattenKeepsFiguresAsGdiplusDoes) {
    const std::vector<FlattenCase> cases{
        {"rectangle: four points, the close flag on the fourth",
         [](GpPath* p) { ASSERT_EQ(GdipAddPathRectangle(p, 1, 2, 3, 4), Ok); },
         {{1, 2}, {4, 2}, {4, 6}, {1, 6}},
         {0x00, 0x01, 0x01, 0x81}},
        {"a lone point stays a figure of its own",
         [](GpPath* p) {
             // Builds a path whose first figure is a single start point, followed by a two-point
             // figure. It is appended with connect false, so the lone start point is not joined to
             // what follows.
             GpPath* made = nullptr;
             const GpPointF points[3] = {{5, 5}, {0, 0}, {10, 0}};
             const BYTE types[3] = {0x00, 0x00, 0x01};
             ASSERT_EQ(GdipCreatePath2(points, types, 3, FillModeAlternate, &made), Ok);
             ASSERT_EQ(GdipAddPathPath(p, made, false), Ok);
             GdipDeletePath(made);
         },
         {{5, 5}, {0, 0}, {10, 0}},
         {0x00, 0x00, 0x01}},
        {"markers stay on their points",
         [](GpPath* p) {
             const GpPointF points[3] = {{0, 0}, {10, 0}, {10, 10}};
             ASSERT_EQ(GdipAddPathLine2(p, points, 3), Ok);
             // Marks the last point added, so its type goes from 0x01 to 0x01 | 0x20 = 0x21.
             ASSERT_EQ(GdipSetPathMarker(p), Ok);
         },
         {{0, 0}, {10, 0}, {10, 10}},
         {0x00, 0x01, 0x21}},
    };
    for (const FlattenCase& c : cases) {
        GpPath* path = nullptr;
        ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
        c.build(path);
        // A null matrix means flattening applies no transform. 0.25 is the flatness passed to
        // every flatten and widen call in this file.
        ASSERT_EQ(GdipFlattenPath(path, nullptr, 0.25f), Ok) << c.name;
        const PathContents got = Contents(path);
        // Checks the size before the loop so that indexing c.points can never run past the end of
        // got.points.
        ASSERT_EQ(got.points.size(), c.points.size()) << c.name;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_FLOAT_EQ(got.points[i].X, c.points[i].X) << c.name << " point " << i;
            EXPECT_FLOAT_EQ(got.points[i].Y, c.points[i].Y) << c.name << " point " << i;
        }
        EXPECT_EQ(got.types, c.types) << c.name;
        GdipDeletePath(path);
    }
}

TEST(GdiplusConformance, FlattenTurnsABezierIntoLinesToItsEndAndAppliesTheMatrix) {
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    // One cubic Bézier from (0, 0) to (10, 0) with control points (0, 10) and (10, 10). Before
    // flattening it is four points: a start and three Bézier points.
    ASSERT_EQ(GdipAddPathBezier(path, 0, 0, 0, 10, 10, 10, 10, 0), Ok);
    GpMatrix* shift = nullptr;
    // A pure translation by 100 in x. After flattening, the start (0, 0) must sit at x 100 and the
    // end (10, 0) at (110, 0).
    ASSERT_EQ(GdipCreateMatrix2(1, 0, 0, 1, 100, 0, &shift), Ok);
    ASSERT_EQ(GdipFlattenPath(path, shift, 0.25f), Ok);
    const PathContents got = Contents(path);
    // More than four points shows the curve was split into line segments, not reduced to its four
    // control points.
    ASSERT_GT(got.points.size(), 4u);
    EXPECT_EQ(got.types.front(), 0x00);
    // Every point after the start must be a plain line point, with no Bézier type and no close
    // flag left on the open figure.
    for (size_t i = 1; i < got.types.size(); ++i) {
        EXPECT_EQ(got.types[i], 0x01) << i;
    }
    EXPECT_FLOAT_EQ(got.points.front().X, 100);
    EXPECT_FLOAT_EQ(got.points.back().X, 110);
    EXPECT_FLOAT_EQ(got.points.back().Y, 0);
    GdipDeleteMatrix(shift);
    GdipDeletePath(path);
}

TEST(GdiplusConformance, WidenedFiguresAreClosedWithoutARepeatedFirstPoint) {
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    ASSERT_EQ(GdipAddPathRectangle(path, 10, 10, 40, 20), Ok);
    GpPen* pen = nullptr;
    // A pen 4 wide in world units. Widening the 40 x 20 rectangle gives a frame with an outer and
    // an inner outline.
    ASSERT_EQ(GdipCreatePen1(0xFF000000, 4, UnitWorld, &pen), Ok);
    ASSERT_EQ(GdipWidenPath(path, pen, nullptr, 0.25f), Ok);
    const PathContents got = Contents(path);
    ASSERT_FALSE(got.points.empty());
    size_t start = 0;
    int figures = 0;
    // Runs one step past the end so the last figure is closed off too. A figure ends just before
    // each index whose point type is a start, or at the end of the list.
    for (size_t i = 1; i <= got.points.size(); ++i) {
        if (i == got.points.size() || (got.types[i] & PathPointTypePathTypeMask) == PathPointTypeStart) {
            const size_t last = i - 1;
            ++figures;
            // The closing point must carry the close flag, and must not be a copy of the figure's
            // first point.
            EXPECT_TRUE(got.types[last] & PathPointTypeCloseSubpath) << "figure " << figures;
            EXPECT_FALSE(got.points[last].X == got.points[start].X &&
                         got.points[last].Y == got.points[start].Y)
                << "figure " << figures << " repeats its first point";
            start = i;
        }
    }
    EXPECT_EQ(figures, 2); // the outer and the inner edge of the frame
    GdipDeletePen(pen);
    GdipDeletePath(path);
}

// --- pens: dash arrays ---

struct DashCase {
    GpDashStyle preset;
    int bufferCount;          // entries asked for after switching to the custom style
    std::vector<REAL> values; // what GDI+ returns
};

TEST(GdiplusConformance, CustomDashStyleKeepsThePresetsPatternAndShortBuffersGetItsStart) {
    // Each case switches to a preset and then to the custom style. The values give the preset's
    // pattern, or its first entries when the buffer is shorter: DashDotDot with a buffer of two
    // gets 3, 1.
    for (const DashCase& c : {DashCase{DashStyleDash, 2, {3, 1}}, DashCase{DashStyleDashDot, 4, {3, 1, 1, 1}},
                              DashCase{DashStyleDot, 2, {1, 1}}, DashCase{DashStyleDashDotDot, 2, {3, 1}}}) {
        GpPen* pen = nullptr;
        ASSERT_EQ(GdipCreatePen1(0xFF000000, 2, UnitWorld, &pen), Ok);
        ASSERT_EQ(GdipSetPenDashStyle(pen, c.preset), Ok);
        ASSERT_EQ(GdipSetPenDashStyle(pen, DashStyleCustom), Ok);
        // Filled with -1 beforehand, so any entry the call leaves unwritten shows up in the
        // comparison.
        std::vector<REAL> got(size_t(c.bufferCount), -1);
        EXPECT_EQ(GdipGetPenDashArray(pen, got.data(), c.bufferCount), Ok) << "preset " << c.preset;
        EXPECT_EQ(got, c.values) << "preset " << c.preset;
        GdipDeletePen(pen);
    }
}

// --- text measuring ---

struct LinesCase {
    const char16_t* text;
    int lines; // GDI+'s linesFilled
};

TEST(GdiplusConformance, MeasuringCountsNoLineAfterATrailingBreak) {
    GpBitmap* bitmap = nullptr;
    // A 10 x 10 bitmap, used only as a surface to get a graphics object for measuring.
    ASSERT_EQ(GdipCreateBitmapFromScan0(10, 10, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap), &graphics), Ok);
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
    GpFont* font = nullptr;
    ASSERT_EQ(GdipCreateFont(family, 16, FontStyleRegular, UnitPixel, &font), Ok);
    // A layout rectangle of zero width and height, passed to every measurement, so no width limit
    // wraps the text.
    const GpRectF layout{0, 0, 0, 0};
    GpRectF one{};
    // The height of one line of "ab". Each case's box must be that height times its line count.
    ASSERT_EQ(GdipMeasureString(graphics, u"ab", -1, font, &layout, nullptr, &one, nullptr, nullptr), Ok);
    // A trailing "\n" or "\r\n" adds no line, while "\n\n" gives two, and so does a break followed
    // by text.
    for (const LinesCase& c : {LinesCase{u"ab", 1}, LinesCase{u"ab\n", 1}, LinesCase{u"ab\r\n", 1},
                               LinesCase{u"ab\n\n", 2}, LinesCase{u"ab\ncd", 2}}) {
        GpRectF box{};
        int lines = 0;
        ASSERT_EQ(GdipMeasureString(graphics, c.text, -1, font, &layout, nullptr, &box, nullptr, &lines), Ok);
        // The failure message names the case by its length in UTF-16 units, since char16_t text
        // does not stream into gtest.
        EXPECT_EQ(lines, c.lines) << std::u16string(c.text).size();
        EXPECT_NEAR(box.Height, one.Height * c.lines, 0.01) << std::u16string(c.text).size();
    }
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

// --- compositing ---

struct CompositeCase {
    PixelFormat format;
    GpCompositingMode mode;
    ARGB background;
    ARGB colour;
    ARGB expected; // GDI+'s pixel afterwards
};

TEST(GdiplusConformance, SourceCopyOntoAPictureWithoutAlphaStoresThePremultipliedColour) {
    for (const CompositeCase& c :
         {CompositeCase{PixelFormat32bppRGB, CompositingModeSourceCopy, 0xFFFFFFFF, 0xDDA03040, 0xFF8B2A37},
          CompositeCase{PixelFormat24bppRGB, CompositingModeSourceCopy, 0xFFFFFFFF, 0xDDA03040, 0xFF8B2A37},
          CompositeCase{PixelFormat32bppRGB, CompositingModeSourceCopy, 0xFFFFFFFF, 0x00FFFFFF, 0xFF000000},
          CompositeCase{PixelFormat32bppRGB, CompositingModeSourceCopy, 0xFFFFFFFF, 0xFF102030, 0xFF102030},
          CompositeCase{PixelFormat32bppRGB, CompositingModeSourceOver, 0xFF000000, 0xFF102030,
                        0xFF102030}}) {
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, c.format, nullptr, &bitmap), Ok);
        GpGraphics* graphics = nullptr;
        ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap), &graphics), Ok);
        ASSERT_EQ(GdipGraphicsClear(graphics, c.background), Ok);
        ASSERT_EQ(GdipSetCompositingMode(graphics, c.mode), Ok);
        GpSolidFill* brush = nullptr;
        ASSERT_EQ(GdipCreateSolidFill(c.colour, &brush), Ok);
        // The rectangle at (0, 0), 1 wide and 2 high, covers column 0 only. Pixel (0, 1) is inside
        // it and (1, 1) must keep the background.
        ASSERT_EQ(GdipFillRectangle(graphics, reinterpret_cast<GpBrush*>(brush), 0, 0, 1, 2), Ok);
        ARGB got = 0;
        ASSERT_EQ(GdipBitmapGetPixel(bitmap, 0, 1, &got), Ok);
        EXPECT_EQ(got, c.expected) << std::hex << "format " << c.format << " colour " << c.colour;
        ASSERT_EQ(GdipBitmapGetPixel(bitmap, 1, 1, &got), Ok);
        EXPECT_EQ(got, c.background) << std::hex << "format " << c.format << " beside the fill";
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
    }
}

// --- line gradients ---

struct LineTransformCase {
    const char* name;
    GpPointF from, to;
    std::array<REAL, 6> elements; // what GdipGetLineTransform gives
};

TEST(GdiplusConformance, LineGradientsHoldTheirDirectionInTheirTransform) {
    for (const LineTransformCase& c :
         {LineTransformCase{"up and right", {1, 5}, {2, 3}, {1, -2, 0.8f, 0.4f, -3.2f, 5.4f}},
          LineTransformCase{"level", {0, 0}, {100, 0}, {1, 0, 0, 1, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        GpLineGradient* brush = nullptr;
        ASSERT_EQ(GdipCreateLineBrush(&c.from, &c.to, 0xFF000000, 0xFFFFFFFF, WrapModeTile, &brush), Ok);
        GpMatrix* matrix = nullptr;
        ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
        ASSERT_EQ(GdipGetLineTransform(brush, matrix), Ok);
        std::array<REAL, 6> got{};
        ASSERT_EQ(GdipGetMatrixElements(matrix, got.data()), Ok);
        for (size_t i = 0; i < got.size(); ++i) {
            // Compared within 1e-4 rather than exactly, because the expected values such as 0.8
            // and −3.2 are not exact in binary floating point.
            EXPECT_NEAR(got[i], c.elements[i], 1e-4) << "element " << i;
        }
        GdipDeleteMatrix(matrix);
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
    }
}

// The direction lives in the transform, so resetting it leaves the gradient running left to right
// across the brush's rectangle; before the reset it runs from one point to the other.
TEST(GdiplusConformance, ResettingALineGradientsTransformLeavesItLevel) {
    // Draws the same downward gradient twice, once as made and once after resetting its transform,
    // and reads two opposite corners each time.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "as made");
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(40, 40, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
        GpGraphics* graphics = nullptr;
        ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap), &graphics), Ok);
        // Downwards from (20, 0) to (20, 40): the brush's rectangle is the square 0..40 around it.
        const GpPointF from{20, 0}, to{20, 40};
        GpLineGradient* brush = nullptr;
        ASSERT_EQ(GdipCreateLineBrush(&from, &to, 0xFF000000, 0xFFFFFFFF, WrapModeTile, &brush), Ok);
        if (reset) {
            ASSERT_EQ(GdipResetLineTransform(brush), Ok);
        }
        ASSERT_EQ(GdipFillRectangle(graphics, reinterpret_cast<GpBrush*>(brush), 0, 0, 40, 40), Ok);
        ARGB topRight = 0, bottomLeft = 0;
        // (38, 1) is near the top right corner and (1, 38) near the bottom left, so each pair of
        // readings tells a vertical run from a horizontal one.
        ASSERT_EQ(GdipBitmapGetPixel(bitmap, 38, 1, &topRight), Ok);
        ASSERT_EQ(GdipBitmapGetPixel(bitmap, 1, 38, &bottomLeft), Ok);
        // Black at the start, white at the end: top dark and bottom light as made; left dark and
        // right light once reset.
        const ARGB dark = reset ? bottomLeft : topRight, light = reset ? topRight : bottomLeft;
        // Only the blue byte is tested. Between black and white the three colour channels rise
        // together.
        EXPECT_LT(dark & 0xFF, 0x20u) << std::hex << dark;
        EXPECT_GT(light & 0xFF, 0xE0u) << std::hex << light;
        GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
    }
}

// --- image flags, properties and status of decoded pictures ---

std::string Encoded(const QImage& image, const char* format) {
    // Qt writes the image in the given format into an in-memory buffer. The bytes are returned as
    // a std::string, which holds embedded zero bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

// Qt writes a pHYs chunk into every PNG; this takes it out again.
std::string WithoutPhys(std::string png) {
    const size_t type = png.find("pHYs");
    EXPECT_NE(type, std::string::npos);
    // Starts 4 bytes before the type, at the chunk's length field, and removes 4 + 4 + 9 + 4 = 21
    // bytes: the length, the type, the nine data bytes of pHYs and the CRC.
    png.erase(type - 4, 4 + 4 + 9 + 4);
    return png;
}

// Loads through a stream, as the program does.
GpStatus LoadImage(const std::string& bytes, GpImage** image) {
    IStream* stream = nullptr;
    // The stream starts from a zero-sized global memory block and grows as it is written to. true
    // asks for the block to be freed when the stream is released.
    EXPECT_TRUE(CreateStreamOnHGlobal(GlobalAlloc(GHND, 0), true, &stream));
    size_t done = 0;
    // An empty input skips the write, leaving the stream empty.
    if (!bytes.empty()) {
        EXPECT_TRUE(stream->Write(bytes.data(), bytes.size(), &done));
    }
    // Rewinds to the start so the decoder reads from the first byte written, not from the end.
    EXPECT_TRUE(stream->Seek(0, IStream::SeekSet, nullptr));
    const GpStatus status = GdipLoadImageFromStream(stream, image);
    // Released once the load has returned. Only the status is handed back to the caller.
    stream->Release();
    return status;
}

TEST(GdiplusConformance, DecodedImagesClaimRealDpiOnlyWhereTheFileStatesIt) {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // 5906 dots per metre × 0.0254 metres per inch ≈ 150.01 dpi, which is the value the resolution
    // cases expect.
    picture.setDotsPerMeterX(5906); // 150 dpi
    picture.setDotsPerMeterY(5906);
    std::string bmpWithoutResolution = Encoded(picture, "BMP");
    // Zeroes the eight bytes at offset 38. In a BMP with the 14-byte file header and an info
    // header, these are the horizontal and vertical pixels-per-metre fields.
    bmpWithoutResolution.replace(38, 8, std::string(8, '\0'));
    // The flags every decoded picture reports. Only files that state a resolution add
    // ImageFlagsHasRealDPI.
    constexpr UINT kDecoded = ImageFlagsColorSpaceRGB | ImageFlagsHasRealPixelSize | ImageFlagsReadOnly;
    struct Case {
        const char* name;
        std::string bytes;
        UINT flags;
        REAL dpi;
    } cases[] = {{"png with pHYs", Encoded(picture, "PNG"), kDecoded | ImageFlagsHasRealDPI, 150.01f},
                 {"png without pHYs", WithoutPhys(Encoded(picture, "PNG")), kDecoded, 96},
                 {"bmp with resolution", Encoded(picture, "BMP"), kDecoded | ImageFlagsHasRealDPI, 150.01f},
                 {"bmp without resolution", bmpWithoutResolution, kDecoded, 96}};
    for (const Case& c : cases) {
        GpImage* image = nullptr;
        ASSERT_EQ(LoadImage(c.bytes, &image), Ok) << c.name;
        UINT flags = 0;
        ASSERT_EQ(GdipGetImageFlags(image, &flags), Ok);
        EXPECT_EQ(flags, c.flags) << c.name << std::hex << " " << flags;
        REAL dpi = 0;
        ASSERT_EQ(GdipGetImageHorizontalResolution(image, &dpi), Ok);
        // A tolerance of 0.02 absorbs the rounding of 150.01.
        EXPECT_NEAR(dpi, c.dpi, 0.02) << c.name;
        GdipDisposeImage(image);
    }
    // Bitmaps made in memory claim neither a colour space nor a resolution.
    for (const auto& [format, flags] :
         {std::pair{PixelFormat32bppRGB, 0u}, std::pair{PixelFormat24bppRGB, 0u},
          std::pair{PixelFormat32bppARGB, UINT(ImageFlagsHasAlpha)}}) {
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, format, nullptr, &bitmap), Ok);
        // Starts at 1 so that, if the call writes nothing, the expected 0 cannot pass.
        UINT got = 1;
        ASSERT_EQ(GdipGetImageFlags(reinterpret_cast<GpImage*>(bitmap), &got), Ok);
        EXPECT_EQ(got, flags) << std::hex << format;
        GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
    }
}

TEST(GdiplusConformance, OnlyAnimatedGifsCarryDelayAndLoopProperties) {
    // One black 1 x 1 frame (Qt writes no GIF files).
    const std::string oneFrame(
        "GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 35);
    GpImage* still = nullptr;
    ASSERT_EQ(LoadImage(oneFrame, &still), Ok);
    // Starts at 7 so that the expected zero can only come from the call.
    UINT count = 7;
    ASSERT_EQ(GdipGetPropertyCount(still, &count), Ok);
    EXPECT_EQ(count, 0u);
    UINT size = 0;
    // A single-frame GIF has no frame-delay property, so asking for its size fails with
    // PropertyNotFound rather than reporting size zero.
    EXPECT_EQ(GdipGetPropertyItemSize(still, PropertyTagFrameDelay, &size), PropertyNotFound);
    GdipDisposeImage(still);
}

TEST(GdiplusConformance, UnreadablePictureBytesAreOutOfMemory) {
    // A valid 8 x 8 PNG cut to its first 40 bytes: it begins like a PNG but ends partway through.
    std::string cutPng = Encoded(QImage(8, 8, QImage::Format_RGB32), "PNG");
    cutPng.resize(40);
    for (const std::string& bytes :
         {std::string("not a picture at all"), std::string("BM\x10\0\0\0"), cutPng}) {
        // A non-null value is placed in the output beforehand. Only the status is checked.
        GpImage* image = reinterpret_cast<GpImage*>(1);
        EXPECT_EQ(LoadImage(bytes, &image), OutOfMemory) << bytes.size();
    }
}

// --- regions ---

TEST(GdiplusConformance, ARectangleAsLargeAsTheInfiniteBoundsIsInfinite) {
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap), &graphics), Ok);
    struct Case {
        GpRectF rect;
        BOOL infinite;
    } cases[] = {{{-4194304, -4194304, 8388608, 8388608}, 1},
                 {{-5000000, -5000000, 10000000, 10000000}, 1},
                 {{-4194304, -4194304, 8388608, 8388607}, 0},
                 {{0, 0, 10, 10}, 0}};
    for (const Case& c : cases) {
        GpRegion* region = nullptr;
        ASSERT_EQ(GdipCreateRegionRect(&c.rect, &region), Ok);
        // Starts at 7, which is neither TRUE nor FALSE, so an unwritten result fails both
        // expectations.
        BOOL infinite = 7;
        ASSERT_EQ(GdipIsInfiniteRegion(region, graphics, &infinite), Ok);
        EXPECT_EQ(infinite, c.infinite) << c.rect.Width << " x " << c.rect.Height;
        GdipDeleteRegion(region);
    }
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

// --- bitmaps ---

TEST(GdiplusConformance, LockedBitmapsRefusePixelAccessAndLocksNeedNoMode) {
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 1, 1, 0xFF112233), Ok);
    struct Case {
        UINT flags;
        ARGB afterUnlock; // pixel (1, 1) once the lock is undone
    };
    // Lock flags of 0 still lock the bitmap, just as ImageLockModeRead does. Neither lock writes
    // anything back, so pixel (1, 1) keeps the colour set before the lock.
    for (const Case& c : {Case{0, 0xFF112233}, Case{ImageLockModeRead, 0xFF112233}}) {
        BitmapData data{};
        const GpRect area{0, 0, 4, 4};
        ASSERT_EQ(GdipBitmapLockBits(bitmap, &area, c.flags, PixelFormat32bppARGB, &data), Ok) << c.flags;
        ARGB colour = 0;
        // While locked, both GetPixel and SetPixel fail with WrongState and leave the pixel alone.
        EXPECT_EQ(GdipBitmapGetPixel(bitmap, 1, 1, &colour), WrongState) << c.flags;
        EXPECT_EQ(GdipBitmapSetPixel(bitmap, 1, 1, 0xFF000000), WrongState) << c.flags;
        // The pixel can only be read normally again after this unlock.
        ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok) << c.flags;
        ASSERT_EQ(GdipBitmapGetPixel(bitmap, 1, 1, &colour), Ok);
        EXPECT_EQ(colour, c.afterUnlock) << c.flags;
    }
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

TEST(GdiplusConformance, SetPixelWritesEightBitIndexedBitmaps) {
    struct Case {
        PixelFormat format;
        GpStatus status;
    };
    // SetPixel writes to an 8-bit indexed bitmap but rejects a 1-bit one with InvalidParameter.
    // Both bitmaps are created the same way.
    for (const Case& c : {Case{PixelFormat8bppIndexed, Ok}, Case{PixelFormat1bppIndexed, InvalidParameter}}) {
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, c.format, nullptr, &bitmap), Ok);
        EXPECT_EQ(GdipBitmapSetPixel(bitmap, 2, 3, 0xFF808080), c.status) << std::hex << c.format;
        if (c.status == Ok) {
            ARGB colour = 0;
            ASSERT_EQ(GdipBitmapGetPixel(bitmap, 2, 3, &colour), Ok);
            // The grey is read back exactly, so it must be one of the colours in the new bitmap's
            // palette.
            EXPECT_EQ(colour, 0xFF808080u); // a colour of the bitmap's palette
        }
        GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
    }
}

// --- status order ---

TEST(GdiplusConformance, BusySurfaceAnswersBeforeTheArgumentsAreLookedAt) {
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(8, 8, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    GpImage* image = reinterpret_cast<GpImage*>(bitmap);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(image, &graphics), Ok);
    GpPen* pen = nullptr;
    ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitPixel, &pen), Ok);
    const GpPointF three[3] = {{0, 0}, {4, 4}, {8, 0}};
    struct Case {
        const char* name;
        std::function<GpStatus()> call;
        // Each call is made twice, first on an idle surface, where it must give this status, and
        // then while the surface is busy.
        GpStatus idle; // GDI+'s answer on a surface that is not busy
    };
    const std::vector<Case> cases{
        {"line without a pen", [&] { return GdipDrawLine(graphics, nullptr, 0, 0, 1, 1); }, InvalidParameter},
        {"fill without a brush", [&] { return GdipFillRectangle(graphics, nullptr, 0, 0, 1, 1); },
         InvalidParameter},
        {"image without an image", [&] { return GdipDrawImage(graphics, nullptr, 0, 0); }, InvalidParameter},
        {"Béziers from three points", [&] { return GdipDrawBeziers(graphics, pen, three, 3); }, Ok},
        {"Béziers from no points", [&] { return GdipDrawBeziers(graphics, pen, three, 0); },
         InvalidParameter},
        {"image from an empty source rectangle",
         [&] {
             // A source rectangle of zero width draws nothing, and on an idle surface the call
             // still returns Ok.
             return GdipDrawImageRectRect(graphics, image, 0, 0, 4, 4, 0, 0, 0, 4, UnitPixel, nullptr,
                                          nullptr, nullptr);
         },
         Ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.idle) << c.name;
    }
    HDC dc = nullptr;
    // Holding the graphics' DC marks the surface busy until GdipReleaseDC.
    ASSERT_EQ(GdipGetDC(graphics, &dc), Ok);
    for (const Case& c : cases) {
        // Every call, including those with a null pen, brush or image and the one with no points,
        // gives ObjectBusy. The busy check therefore comes before any argument check.
        EXPECT_EQ(c.call(), ObjectBusy) << c.name;
    }
    // Releases the DC before the pen, graphics and bitmap are deleted.
    ASSERT_EQ(GdipReleaseDC(graphics, dc), Ok);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(image);
}

} // namespace

// A picture drawn onto itself reads its pixels as they were before the drawing, copying only the
// part it draws from; drawn elsewhere it is not copied at all.
TEST(GdiplusConformance, APictureDrawnOntoItselfReadsItsOldPixelsAndCopiesOnlyItsSource) {
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(40, 10, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    for (int y = 0; y < 10; ++y) {
        // Paints through SetPixel before any graphics object exists on the bitmap, so the colours
        // are in place when drawing starts.
        for (int x = 0; x < 40; ++x) {
            // Columns 0..9 red, 10..19 green, the rest blue.
            GdipBitmapSetPixel(bitmap, x, y, x < 10 ? 0xFFFF0000 : x < 20 ? 0xFF00FF00 : 0xFF0000FF);
        }
    }
    auto* image = reinterpret_cast<GpImage*>(bitmap);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(image, &graphics), Ok);
    // The copy counter is read before and after the draw. Only the difference is tested, so
    // earlier drawing in the process does not matter.
    const std::uint64_t before = platform::gdiplus::PixelsCopiedForDrawing();
    // Columns 0..19 drawn over columns 5..24: a drawing reading what it writes would smear red.
    ASSERT_EQ(GdipDrawImageRectRectI(graphics, image, 5, 0, 20, 10, 0, 0, 20, 10, UnitPixel, nullptr, nullptr,
                                     nullptr),
              Ok);
    // The counter is read before and after, so only this draw's copying is counted.
    const std::uint64_t copied = platform::gdiplus::PixelsCopiedForDrawing() - before;
    EXPECT_GT(copied, 0u);
    // Must be more than zero but below 40 × 10 × 4 = 1600, the bound taken for the whole picture,
    // since only the 20 x 10 source should be copied.
    EXPECT_LT(copied, 40u * 10u * 4u); // the source rectangle, not the whole picture
    ARGB pixel = 0;
    const std::array<std::pair<int, ARGB>, 5> expected{
        {{2, 0xFFFF0000}, {12, 0xFFFF0000}, {17, 0xFF00FF00}, {23, 0xFF00FF00}, {30, 0xFF0000FF}}};
    for (const auto& [x, colour] : expected) {
        ASSERT_EQ(GdipBitmapGetPixel(bitmap, x, 5, &pixel), Ok);
        EXPECT_EQ(pixel, colour) << "column " << x;
    }

    GpBitmap* other = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(40, 10, 0, PixelFormat32bppARGB, nullptr, &other), Ok);
    const std::uint64_t beforeOther = platform::gdiplus::PixelsCopiedForDrawing();
    // Drawing a different, blank bitmap onto this surface must leave the copy counter exactly
    // where it was.
    ASSERT_EQ(GdipDrawImageRectRectI(graphics, reinterpret_cast<GpImage*>(other), 0, 0, 40, 10, 0, 0, 40, 10,
                                     UnitPixel, nullptr, nullptr, nullptr),
              Ok);
    EXPECT_EQ(platform::gdiplus::PixelsCopiedForDrawing(), beforeOther);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(reinterpret_cast<GpImage*>(other));
    GdipDisposeImage(image);
}

// A colour matrix that only scales alpha fades the picture as a pixel pass would, drawn without
// one; any other matrix still goes through the pass.
TEST(GdiplusConformance, AFadingMatrixDrawsWithoutAPassAndOthersWithOne) {
    for (const bool fadeOnly : {true, false}) {
        SCOPED_TRACE(fadeOnly ? "alpha scaled" : "red dropped too");
        GpBitmap* picture = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &picture), Ok);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Every pixel is the same opaque colour, so any one of them shows the result.
                GdipBitmapSetPixel(picture, x, y, 0xFFC83214);
            }
        }
        GpBitmap* surface = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &surface), Ok);
        GpGraphics* graphics = nullptr;
        ASSERT_EQ(GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(surface), &graphics), Ok);
        GpImageAttributes* attributes = nullptr;
        ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
        GpColorMatrix m{};
        // Starts from the identity on all five diagonal entries, including the translation row at
        // index 4.
        for (int i = 0; i < 5; ++i) {
            m.m[i][i] = 1;
        }
        // Halves alpha. In the second pass, the red-to-red entry is also zeroed, so the matrix
        // does more than fade.
        m.m[3][3] = 0.5f;
        if (!fadeOnly) {
            m.m[0][0] = 0;
        }
        ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, 1, &m, nullptr,
                                                    ColorMatrixFlagsDefault),
                  Ok);
        const std::uint64_t before = platform::gdiplus::PixelsCopiedForDrawing();
        ASSERT_EQ(GdipDrawImageRectRectI(graphics, reinterpret_cast<GpImage*>(picture), 0, 0, 4, 4, 0, 0, 4,
                                         4, UnitPixel, attributes, nullptr, nullptr),
                  Ok);
        // The counter stays unchanged only for the alpha-only matrix. Any other matrix copies
        // pixels for the pass.
        EXPECT_EQ(platform::gdiplus::PixelsCopiedForDrawing() == before, fadeOnly);
        ARGB pixel = 0;
        ASSERT_EQ(GdipBitmapGetPixel(surface, 1, 1, &pixel), Ok);
        // Half of the colour over a transparent surface.
        EXPECT_NEAR(static_cast<int>(pixel >> 24), 128, 1);
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), fadeOnly ? 0xC8 : 0, 2);
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0x32, 2);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x14, 2);
        GdipDisposeImageAttributes(attributes);
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(reinterpret_cast<GpImage*>(surface));
        GdipDisposeImage(reinterpret_cast<GpImage*>(picture));
    }
}
