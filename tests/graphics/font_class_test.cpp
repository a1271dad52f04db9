// The font, family, collection and string-format classes, the quick drawing helper and
// images drawn with attributes.
#include "graphics/font.h"
#include "graphics/hglobal_stream.h"
#include "graphics/quick_draw.h"
#include "graphics/string_format.h"
#include "platform/files/whole_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/image_encode.h"
#include "platform/gdiplus/objects.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal to the GBK bytes that the wrapper classes take and return for names, so
// the Chinese face names below are compared as GBK byte strings.
std::string Gbk(const char* utf8) {
    return platform::Utf8ToGbk(utf8);
}

// Status checks read the shared LastGdiplusStatus, so each one must come straight after the call
// it tests; a later wrapper call would overwrite the value.
TEST(FontClasses, FamiliesAndFonts) {
    GdiplusFontCollection installed; // empty: the installed fonts
    GdiplusFontFamily family;
    ASSERT_TRUE(family.CreateFontFamilyFromName(Gbk("宋体"), &installed));
    EXPECT_EQ(family.GetFamilyName(), Gbk("宋体"));
    // Whatever the name's length, GetFamilyName2 is expected to give back exactly 64 bytes rather
    // than a string trimmed to the name.
    EXPECT_EQ(family.GetFamilyName2().size(), 64u);
    EXPECT_GT(family.GetEmHeight(0), 0);
    // Line spacing covers the descent as well as the ascent, so it must be greater than the cell
    // ascent alone.
    EXPECT_GT(family.GetLineSpacing(0), family.GetCellAscent(0));

    GdiplusFont font;
    // Style and unit are left to their defaults, which the next checks read back as 0.
    ASSERT_TRUE(font.CreateFont(family, 12)); // regular, world units
    EXPECT_EQ(font.GetFontStyle(), 0);
    EXPECT_EQ(font.GetFontUnit(), 0);
    EXPECT_FLOAT_EQ(font.GetFontSize(), 12);

    GdiplusFontFamily nowhere;
    EXPECT_FALSE(nowhere.CreateFontFamilyFromName("No Such Face Anywhere"));
    // A missing face sets FontFamilyNotFound, and the family stays empty, so its name reads back
    // as the empty string.
    EXPECT_EQ(LastGdiplusStatus, FontFamilyNotFound);
    EXPECT_EQ(nowhere.GetFamilyName(), "");
    GdiplusFont fromNothing;
    // An unresolved family cannot make a font, and the status is InvalidParameter rather than the
    // family's own not-found status.
    EXPECT_FALSE(fromNothing.CreateFont(nowhere, 12));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);

    GdiplusFont byName;
    // CreateFont2 looks the family up by name itself: an unknown name fails without any family
    // object being made first.
    EXPECT_FALSE(byName.CreateFont2("No Such Face Anywhere", 10));
    EXPECT_TRUE(byName.CreateFont2(Gbk("黑体"), 10, FontStyleBold, UnitPixel));
    GdiplusFontFamily owner;
    // GetFamily fills a separate family object, and its name matches the face the font was made
    // from.
    ASSERT_TRUE(byName.GetFamily(owner));
    EXPECT_EQ(owner.GetFamilyName(), Gbk("黑体"));

    GdiplusFont stock;
    // GetStockObject needs no earlier Create call; the stock font is expected to be 12 units.
    ASSERT_TRUE(stock.GetStockObject());
    EXPECT_FLOAT_EQ(stock.GetFontSize(), 12);

    // Aborted is seeded so that the final check proves the second DeleteFont wrote Ok itself;
    // otherwise a status left over from before would pass unnoticed.
    LastGdiplusStatus = Aborted;
    EXPECT_TRUE(font.DeleteFont());
    EXPECT_FALSE(font.DeleteFont());
    EXPECT_EQ(LastGdiplusStatus, Ok); // the second delete changed nothing
}

// The UTF-16 overloads take raw code-unit bytes in a std::string. The explicit length of 8 keeps
// the embedded zeros, and the name still reads back as GBK.
TEST(FontClasses, NamesGivenAsUtf16BytesEndAtTheirFirstZeroUnit) {
    // "黑体" as UTF-16 code-unit bytes, a terminator, then bytes that must not count.
    const std::string utf16("\xd1\x9e\x53\x4f\0\0X\0", 8);
    GdiplusFontFamily family;
    ASSERT_TRUE(family.CreateFontFamilyFromName2(utf16));
    EXPECT_EQ(family.GetFamilyName(), Gbk("黑体"));
    GdiplusFont font;
    ASSERT_TRUE(font.CreateFont3(utf16, 10, FontStyleBold, UnitPixel));
    EXPECT_EQ(font.GetFontStyle(), FontStyleBold);
    // Two ASCII letters given as UTF-16 name an unknown face. The failed call leaves the object
    // empty rather than keeping the bold font it held just before.
    EXPECT_FALSE(font.CreateFont3(std::string("N\0o\0", 4), 10));
    EXPECT_TRUE(font.IsEmpty());
}

// GetLogFont needs a graphics object, so a raw GpGraphics made on a 4 by 4 image is wrapped to
// pass it in.
TEST(FontClasses, GetLogFontNeverWritesPastItsBuffer) {
    GdiplusFont font;
    ASSERT_TRUE(font.CreateFont2("Arial", 20, 0, UnitPixel));
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    HDC dc = platform::gdi::CreateDCOnImage(&target);
    GpGraphics* surface = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &surface), Ok);
    // This wrapper exists only to give the raw surface the base-class type that GetLogFont takes;
    // the handle is still deleted by hand at the end of the test.
    struct Surface : GdiplusBase {
        explicit Surface(GpGraphics* g) { SetNativeHandle(g); }
    } graphics(surface);
    // 10 bytes is shorter than a LOGFONTA. The call still succeeds and the string keeps its size,
    // so the record is cut to fit rather than the buffer being grown.
    std::string small(10, 'x');
    ASSERT_TRUE(font.GetLogFont(graphics, small));
    EXPECT_EQ(small.size(), 10u);
    // 60 bytes is the full size of a LOGFONTA: 28 bytes of fields plus the 32-byte face name. This
    // lets the memcpy below take the whole record.
    std::string full(60, '\0');
    ASSERT_TRUE(font.GetLogFont(graphics, full));
    LOGFONTA logfont{};
    std::memcpy(&logfont, full.data(), sizeof logfont);
    // A 20-pixel font gives -20: LOGFONT's negative height means a character height rather than a
    // cell height.
    EXPECT_EQ(logfont.lfHeight, -20);
    EXPECT_STREQ(logfont.lfFaceName, "Arial");
    GdipDeleteGraphics(surface);
    DeleteDC(dc);
}

// Asking for zero families is refused with InvalidParameter and a count of 0. The vector keeps its
// two default entries instead of being resized.
TEST(FontClasses, CollectionList) {
    GdiplusFontCollection collection;
    std::vector<GdiplusFontFamily> families(2);
    // The status is reset first so that InvalidParameter can only come from the call below.
    LastGdiplusStatus = Ok;
    EXPECT_EQ(collection.GetFontCollectionFamilyList(0, families), 0);
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    EXPECT_EQ(families.size(), 2u); // left alone
}

TEST(StringFormatClass, TabStopsDigitSubstitutionAndRanges) {
    GdiplusStringFormat format;
    ASSERT_TRUE(format.CreateStringFormat());
    ASSERT_TRUE(format.SetStringFormatTabStops(4, {8, 16, 24}));
    float first = 0;
    // The vector starts with seven 1.0 entries and afterwards holds exactly the three stops, so
    // the getter resizes it to the stop count and returns that count.
    std::vector<float> stops(7, 1.0f);
    EXPECT_EQ(format.GetStringFormatTabStops(first, stops), 3);
    EXPECT_EQ(stops, (std::vector<float>{8, 16, 24}));
    EXPECT_FLOAT_EQ(first, 4);
    ASSERT_TRUE(format.SetStringFormatDigitSubstitution(StringDigitSubstituteNational));
    int substitute = -1;
    int language = -1;
    ASSERT_TRUE(format.GetStringFormatDigitSubstitution(substitute, language));
    EXPECT_EQ(substitute, StringDigitSubstituteNational);
    // No language was passed to the setter, and the language reads back as 0.
    EXPECT_EQ(language, 0);
    ASSERT_TRUE(format.SetStringFormatMeasurableCharacterRanges({{0, 2}, {3, 1}}));
    EXPECT_EQ(format.GetStringFormatMeasurableCharacterRangeCount(), 2);
    GdiplusStringFormat copy;
    // The clone has its own handle but copies the range list, so it also reports two ranges.
    ASSERT_TRUE(format.CloneStringFormat(copy));
    EXPECT_EQ(copy.GetStringFormatMeasurableCharacterRangeCount(), 2);
    GdiplusStringFormat moved(std::move(copy));
    // Moving hands over the native handle and leaves the source null; reading the moved-from
    // object here is deliberate.
    EXPECT_EQ(copy.GetNativeHandle(), nullptr);
    EXPECT_NE(moved.GetNativeHandle(), nullptr);
}

TEST(QuickDraw, PackColorAndStartUps) {
    // PackColor takes a 0xBBGGRR colour and an alpha and returns 0xAARRGGBB. Red 255 with alpha
    // 128 gives 0x80FF0000, and 16711680 (0xFF0000, blue in that order) with alpha 255 gives
    // 0xFF0000FF.
    EXPECT_EQ(GdiplusQuickDraw::PackColor(255, 128), 0x80FF0000u);
    EXPECT_EQ(GdiplusQuickDraw::PackColor(16711680, 255), 0xFF0000FFu);
    // Each live quick-draw object counts one startup. Two objects add 2, the move adds none, and
    // leaving the scope restores the count, so the moved-from object causes no extra shutdown.
    const int before = platform::gdiplus::StartupCount();
    {
        GdiplusQuickDraw one;
        GdiplusQuickDraw two;
        EXPECT_EQ(platform::gdiplus::StartupCount(), before + 2);
        GdiplusQuickDraw moved(std::move(two));
        EXPECT_EQ(platform::gdiplus::StartupCount(), before + 2);
    }
    EXPECT_EQ(platform::gdiplus::StartupCount(), before);
}

TEST(QuickDraw, DrawPictureBytesDrawsThePictureInItsOwnSize) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string bytes = platform::EncodePicture(picture, platform::EncodeFormat::Png, {});
    QImage target(100, 80, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    HDC dc = platform::gdi::CreateDCOnImage(&target);
    GdiplusQuickDraw quick;
    // Despite the two trailing arguments, the 64 by 48 picture lands at (5,6) in its own size. Its
    // last pixel is at (68,53), and both the pixel past it and the column left of its origin stay
    // white.
    ASSERT_TRUE(quick.DrawPictureBytes(dc, bytes, 5, 6, 10, 10));
    EXPECT_EQ(target.pixel(5 + 63, 6 + 47), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(5 + 64, 6 + 48), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(4, 6), qRgb(255, 255, 255));
    // Bytes that decode to no picture make the call return false.
    EXPECT_FALSE(quick.DrawPictureBytes(dc, "not a picture", 0, 0));
    EXPECT_EQ(quick.DrawTextEx(dc, "Hi", 2, 2, 0, "Arial", 12, 0), 0); // a status, 0 = Ok
    DeleteDC(dc);
}

// Without a width and height nothing is drawn: (5,5) stays white although the 8 by 8 picture at
// (2,2) would cover it. With 30 by 30, the picture is scaled to cover x and y from 2 to 31, so
// (30,30) is blue and (33,33) white.
TEST(QuickDraw, DrawPictureFileScalesIntoItsRectangleAndDrawsNothingWithoutASize) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString file = QDir::tempPath() + QStringLiteral("/h6_quick_draw.png");
    ASSERT_TRUE(
        platform::WriteWholeFile(file, platform::EncodePicture(picture, platform::EncodeFormat::Png, {})));
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    HDC dc = platform::gdi::CreateDCOnImage(&target);
    GdiplusQuickDraw quick;
    // The wrapper takes file names as GBK bytes, so the temp path is converted first.
    const std::string name = platform::QStringToGbk(file);
    ASSERT_TRUE(quick.DrawPictureFile(dc, name, 2, 2));
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));
    ASSERT_TRUE(quick.DrawPictureFile(dc, name, 2, 2, 30, 30));
    EXPECT_EQ(target.pixel(30, 30), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(33, 33), qRgb(255, 255, 255));
    EXPECT_FALSE(quick.DrawPictureFile(dc, name + "-missing", 0, 0, 10, 10));
    DeleteDC(dc);
    QFile::remove(file);
}

// A stream made from no bytes has size 0. After 1000 bytes are written, GetBytes returns exactly
// those bytes, with no rounded-up allocation tail. A second wrapper attached to the same IStream
// reads the same data.
TEST(HGlobalStreamClass, EmptyStreamTakesEncodedBytesExactly) {
    HGlobalStream stream;
    IStream* s = stream.CreateFromBytes({});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(stream.GetSize(), 0u);
    const std::string data(1000, '\x42');
    size_t done = 0;
    ASSERT_TRUE(s->Write(data.data(), data.size(), &done));
    EXPECT_EQ(stream.GetBytes(), data);
    HGlobalStream other;
    ASSERT_TRUE(other.AttachStream(s));
    EXPECT_EQ(other.GetBytes(), data);
    HGlobalStream sized;
    sized.CreateFromBytes("abc", 8); // a size past the bytes is zero-filled, not read past
    EXPECT_EQ(sized.GetBytes(), std::string("abc\0\0\0\0\0", 8));
}

// Only the magenta pixel falls in the colour-key range: it is skipped and the white target shows
// through, while the green pixels draw.
TEST(ImageAttributes, ColourKeyedPixelsAreNotDrawn) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.setPixel(1, 1, qRgb(255, 0, 255));
    GpBitmap* source = nullptr;
    {
        const std::string png = platform::EncodePicture(picture, platform::EncodeFormat::Png, {});
        HGlobalStream stream;
        ASSERT_EQ(GdipCreateBitmapFromStream(stream.CreateFromBytes(png), &source), Ok);
    }
    QImage target(4, 4, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    HDC dc = platform::gdi::CreateDCOnImage(&target);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(dc, &graphics), Ok);
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    // The low and high keys are both the exact opaque magenta set at (1,1), so the key range holds
    // that one colour.
    ASSERT_EQ(GdipSetImageAttributesColorKeys(attributes, ColorAdjustTypeDefault, 1, 0xFFFF00FF, 0xFFFF00FF),
              Ok);
    ASSERT_EQ(GdipDrawImageRectRect(graphics, source, 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel, attributes, nullptr,
                                    nullptr),
              Ok);
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgb(0, 255, 0));
    GdipDisposeImageAttributes(attributes);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(source);
    DeleteDC(dc);
}

} // namespace
