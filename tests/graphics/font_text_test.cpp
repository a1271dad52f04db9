// Font families through the alias table, and text drawn and measured on a surface.
#include "platform/gdiplus/flat_font.h"
#include "platform/gdiplus/flat_graphics.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/flat_path.h"
#include "platform/gdiplus/flat_text.h"
#include "platform/gdiplus/font_aliases.h"
#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/text_layout.h"
#include "support/bold_ink.h"
#include "support/test_fonts.h"

#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::gdiplus::Find;

// The installed family that really draws the first character of `text` with this font.
QString FaceDrawing(const QFont& font, const QString& text) {
    // Lays out one line so that glyph runs exist. The first run's raw font names the family Qt
    // actually used, which may differ from the family requested. Empty text gives no runs and an
    // empty name.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.front().rawFont().familyName();
}

struct FamilyCase {
    const char16_t* name;
    GpStatus status;
    // The empty default is only for the not-found cases, which return before this field is read.
    const char* drawsChinese = ""; // the installed family that draws 汉 in this face
};

class FontFamilyTable : public testing::TestWithParam<FamilyCase> {};

// For a found face, the family must report the name asked for, not the installed family behind it.
// A 24-pixel font made from it must draw 汉 with the expected installed family.
TEST_P(FontFamilyTable, ResolvesOrReportsNotFound) {
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(GetParam().name, nullptr, &family), GetParam().status);
    if (GetParam().status != Ok) {
        // A failed lookup must leave the out pointer null, not half-made.
        EXPECT_EQ(family, nullptr);
        return;
    }
    char16_t name[LF_FACESIZE];
    ASSERT_EQ(GdipGetFamilyName(family, name, 0), Ok);
    EXPECT_EQ(std::u16string(name), std::u16string(GetParam().name)); // the name asked for
    GpFont* font = nullptr;
    ASSERT_EQ(GdipCreateFont(family, 24, FontStyleRegular, UnitPixel, &font), Ok);
    const QString face = FaceDrawing(Find<GpFont>(font)->ToQFont(96), QStringLiteral("汉"));
    EXPECT_EQ(face, QString::fromUtf8(GetParam().drawsChinese));
    EXPECT_EQ(GdipDeleteFont(font), Ok);
    EXPECT_EQ(GdipDeleteFontFamily(family), Ok);
}

// Each Chinese face maps to its own installed family, although 宋体 and 仿宋 share one. Unknown and
// empty names both report FontFamilyNotFound.
INSTANTIATE_TEST_SUITE_P(Names, FontFamilyTable,
                         testing::Values(FamilyCase{u"宋体", Ok, "AR PL SungtiL GB"},
                                         FamilyCase{u"黑体", Ok, "WenQuanYi Micro Hei"},
                                         FamilyCase{u"微软雅黑", Ok, "WenQuanYi Zen Hei"},
                                         FamilyCase{u"楷体", Ok, "AR PL KaitiM GB"},
                                         FamilyCase{u"仿宋", Ok, "AR PL SungtiL GB"},
                                         // Latin faces fall back to the Simplified Chinese sans.
                                         FamilyCase{u"Arial", Ok, "Noto Sans CJK SC"},
                                         FamilyCase{u"DejaVu Sans", Ok, "Noto Sans CJK SC"},
                                         FamilyCase{u"Webdings", Ok, "Noto Sans CJK SC"},
                                         FamilyCase{u"Qwzx Nonsense Face", FontFamilyNotFound},
                                         FamilyCase{u"", FontFamilyNotFound}));

// The family keeps the name "Arial" for callers, while its installed field holds the family that
// really draws.
TEST(Fonts, LatinFacesResolveToMetricallyCompatibleFonts) {
    GpFontFamily* arial = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &arial), Ok);
    EXPECT_EQ(Find<GpFontFamily>(arial)->installed, QStringLiteral("Liberation Sans"));
    GdipDeleteFontFamily(arial);
}

// A zero size and UnitDisplay are refused, while UnitWorld is accepted and read back unchanged.
TEST(Fonts, StaleHandlesAndBadSizesAreRefused) {
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
    GpFont* font = nullptr;
    EXPECT_EQ(GdipCreateFont(family, 0, 0, UnitPixel, &font), InvalidParameter);
    EXPECT_EQ(GdipCreateFont(family, 12, 0, UnitDisplay, &font), InvalidParameter);
    ASSERT_EQ(GdipCreateFont(family, 12, 0, UnitWorld, &font), Ok);
    REAL size = 0;
    GpUnit unit = UnitPixel;
    EXPECT_EQ(GdipGetFontSize(font, &size), Ok);
    EXPECT_EQ(GdipGetFontUnit(font, &unit), Ok);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(unit, UnitWorld);
    ASSERT_EQ(GdipDeleteFontFamily(family), Ok);
    // The first delete removes the handle, so a second delete of the same pointer is refused
    // instead of acting on freed state.
    EXPECT_EQ(GdipDeleteFontFamily(family), InvalidParameter);
    // The font keeps its own family.
    GpFontFamily* copy = nullptr;
    ASSERT_EQ(GdipGetFamily(font, &copy), Ok);
    char16_t name[LF_FACESIZE];
    ASSERT_EQ(GdipGetFamilyName(copy, name, 0), Ok);
    EXPECT_EQ(std::u16string(name), u"Arial");
    GdipDeleteFontFamily(copy);
    GdipDeleteFont(font);
    // Once deleted, a font handle is refused by the getters.
    EXPECT_EQ(GdipGetFontSize(font, &size), InvalidParameter);
}

TEST(Fonts, LogFontFillsExactlyOneRecordWithAWholeCharacterFace) {
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"微软雅黑", nullptr, &family), Ok);
    GpFont* font = nullptr;
    ASSERT_EQ(GdipCreateFont(family, 16, FontStyleBold, UnitPixel, &font), Ok);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    // Eight guard bytes sit right after the record, so any write past one LOGFONTA would change
    // them.
    struct {
        LOGFONTA logfont;
        char guard[8];
    } buffer;
    // Every byte is set to 0x5A first, so the guard check below sees any byte GdipGetLogFontA
    // touched.
    std::memset(&buffer, 0x5A, sizeof buffer);
    ASSERT_EQ(GdipGetLogFontA(font, graphics, &buffer.logfont), Ok);
    for (char c : buffer.guard) {
        EXPECT_EQ(c, 0x5A);
    }
    EXPECT_EQ(buffer.logfont.lfHeight, -16);
    // Bold is reported as weight 700, the usual bold weight in a LOGFONT.
    EXPECT_EQ(buffer.logfont.lfWeight, 700);
    EXPECT_STREQ(buffer.logfont.lfFaceName, "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"); // 微软雅黑 in GBK
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
    GdipDisposeImage(bitmap);
}

// A white bitmap with a surface and black text tools.
struct TextSurface {
    GpBitmap* bitmap = nullptr;
    GpGraphics* graphics = nullptr;
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    GpSolidFill* brush = nullptr;

    TextSurface(int width, int height, const char16_t* face = u"Arial", REAL size = 16) {
        EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
        // The image is filled white before anything draws, so Ink and InkBands count only what the
        // test itself drew.
        Find<GpBitmap>(bitmap)->image.fill(Qt::white);
        EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
        EXPECT_EQ(GdipCreateFontFamilyFromName(face, nullptr, &family), Ok);
        EXPECT_EQ(GdipCreateFont(family, size, 0, UnitPixel, &font), Ok);
        auto fill = std::make_unique<GpSolidFill>();
        fill->color = 0xFF000000;
        brush = platform::gdiplus::Register(std::move(fill));
    }
    ~TextSurface() {
        platform::gdiplus::Unregister<GpGraphics>(graphics);
        platform::gdiplus::Unregister<GpBrush>(brush);
        GdipDeleteFont(font);
        GdipDeleteFontFamily(family);
        GdipDisposeImage(bitmap);
    }
    // Converting to RGB32 drops alpha, so qGray reads the visible colour of each pixel.
    QImage Pixels() const { return Find<GpBitmap>(bitmap)->image.convertToFormat(QImage::Format_RGB32); }
    // The box of the ink (pixels darker than mid-grey), empty when none.
    QRect Ink() const {
        // Every pixel with grey below 128 is united into the box; uniting with an empty QRect
        // yields the pixel's own 1 by 1 rectangle, so the first hit starts the box.
        const QImage image = Pixels();
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    box = box.united(QRect(x, y, 1, 1));
                }
            }
        }
        return box;
    }
    // The number of separate bands of rows that hold ink.
    int InkBands() const {
        const QImage image = Pixels();
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x) {
                ink = qGray(image.pixel(x, y)) < 128;
            }
            if (ink && !inBand) {
                ++bands;
            }
            inBand = ink;
        }
        return bands;
    }
};

// A family that fontconfig lists under two foundries (as the URW fonts that Ghostscript brings):
// Qt names each version with its foundry, while the font lists and documents use the plain name.
TEST(Fonts, AFamilyOfTwoFoundriesResolvesByItsPlainNameAndDraws) {
    // Qt must list the test font under exactly two names, each of which reduces back to the plain
    // family name.
    TestFonts installed;
    const QStringList versions = TestFonts::QtNames(TestFonts::Twin());
    ASSERT_EQ(versions.size(), 2) << versions.join(u',').toStdString();
    for (const QString& version : versions) {
        EXPECT_EQ(platform::PlainFontFamilyName(version), TestFonts::Twin());
    }
    {
        // Drawing by the plain name must resolve, and the family must report that plain name
        // rather than either Qt name.
        TextSurface s(200, 60, u"Ombrix Twin", 20);
        ASSERT_NE(s.font, nullptr);
        char16_t name[LF_FACESIZE];
        ASSERT_EQ(GdipGetFamilyName(s.family, name, 0), Ok);
        EXPECT_EQ(std::u16string(name), u"Ombrix Twin");
        const GpRectF layout{10, 10, 180, 40};
        ASSERT_EQ(GdipDrawString(s.graphics, u"AB", -1, s.font, &layout, nullptr, s.brush), Ok);
        // Each letter of the family is a filled box: two of them, about 12 by 14 pixels each.
        const QRect ink = s.Ink();
        EXPECT_GE(ink.width(), 20);
        EXPECT_GE(ink.height(), 10);
    }
    // The installed collection names the family once, by the name it is looked up by.
    GpFontCollection* collection = nullptr;
    ASSERT_EQ(GdipNewInstalledFontCollection(&collection), Ok);
    int count = 0;
    ASSERT_EQ(GdipGetFontCollectionFamilyCount(collection, &count), Ok);
    // The vector is sized from the reported count. Each listed family is a new handle, deleted
    // after its name is read.
    std::vector<GpFontFamily*> families(static_cast<size_t>(count), nullptr);
    int found = 0;
    ASSERT_EQ(GdipGetFontCollectionFamilyList(collection, count, families.data(), &found), Ok);
    int twins = 0;
    for (GpFontFamily* family : families) {
        char16_t name[LF_FACESIZE];
        ASSERT_EQ(GdipGetFamilyName(family, name, 0), Ok);
        // startsWith also counts names with a foundry added, so listing both versions separately
        // would make twins 2.
        twins += QString::fromStdU16String(name).startsWith(TestFonts::Twin());
        GdipDeleteFontFamily(family);
    }
    EXPECT_EQ(twins, 1);
}

// A family with only an italic face (Z003 and other script faces): the font lists offer it, so its
// upright text draws in that face instead of vanishing; the family still tells what it has.
TEST(Fonts, AFamilyWithoutAnUprightFaceDrawsItsUprightTextSlanted) {
    TestFonts installed;
    ASSERT_EQ(TestFonts::QtNames(TestFonts::Slant()).size(), 1);
    TextSurface s(200, 60, u"Ombrix Slant", 20);
    ASSERT_NE(s.font, nullptr);
    // Seeded with 1 so that the expected 0 must really be written by the call.
    BOOL available = 1;
    ASSERT_EQ(GdipIsStyleAvailable(s.family, FontStyleRegular, &available), Ok);
    EXPECT_EQ(available, 0);
    ASSERT_EQ(GdipIsStyleAvailable(s.family, FontStyleItalic, &available), Ok);
    EXPECT_EQ(available, 1);
    const GpRectF layout{10, 10, 180, 40};
    ASSERT_EQ(GdipDrawString(s.graphics, u"AB", -1, s.font, &layout, nullptr, s.brush), Ok);
    // Regular style is unavailable, yet upright text still leaves at least 20 pixels of ink rather
    // than vanishing.
    EXPECT_GE(s.Ink().width(), 20);
}

// A family with an upright face only draws bold emboldened and italic slanted, never plain.
TEST(Fonts, AFamilyWithoutBoldOrItalicFacesDrawsThemEmboldenedAndSlanted) {
    TestFonts installed;
    struct Drawn {
        QRect ink;
        int topLeft = -1;    // the first inked column of the ink's top row
        int bottomLeft = -1; // and of its bottom row
    };
    // Replaces the surface's regular font with one of the given style, draws "I", and records the
    // leftmost inked column of the ink's top and bottom rows.
    const auto draw = [](int style) {
        TextSurface s(200, 60, u"Ombrix Twin", 30);
        // The font is nulled before it is recreated, so if creation fails the destructor has no
        // deleted handle to delete again.
        GdipDeleteFont(s.font);
        s.font = nullptr;
        EXPECT_EQ(GdipCreateFont(s.family, 30, style, UnitPixel, &s.font), Ok);
        const GpRectF layout{10, 10, 180, 45};
        EXPECT_EQ(GdipDrawString(s.graphics, u"I", -1, s.font, &layout, nullptr, s.brush), Ok);
        Drawn d;
        d.ink = s.Ink();
        const QImage image = s.Pixels();
        // Returns -1 for a row with no ink. This cannot happen for the ink box's own top and
        // bottom rows.
        const auto firstInk = [&](int y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    return x;
                }
            }
            return -1;
        };
        if (!d.ink.isEmpty()) {
            d.topLeft = firstInk(d.ink.top());
            d.bottomLeft = firstInk(d.ink.bottom());
        }
        return d;
    };
    const Drawn plain = draw(FontStyleRegular);
    const Drawn bold = draw(FontStyleBold);
    const Drawn italic = draw(FontStyleItalic);
    ASSERT_FALSE(plain.ink.isEmpty());
    // An upright "I" has its top and bottom left edges within one pixel. Bold must be at least one
    // pixel wider, and italic leans right, putting its top edge at least 3 pixels right of its
    // bottom.
    EXPECT_LE(std::abs(plain.topLeft - plain.bottomLeft), 1);
    EXPECT_GE(bold.ink.width(), plain.ink.width() + 1);
    EXPECT_GE(italic.topLeft - italic.bottomLeft, 3);
}

// A family without a bold face draws bold in its own face widened sideways, as Windows emboldens:
// the thin horizontal strokes of a Song face stay thin, so it does not read as another family.
struct BoldFaceCase {
    const char16_t* face;
    const char16_t* text;
};

// Lets googletest name each case by its face in failure output instead of printing raw pointers.
std::ostream& operator<<(std::ostream& out, const BoldFaceCase& c) {
    return out << QString::fromStdU16String(c.face).toStdString();
}

class BoldWithoutABoldFace : public testing::TestWithParam<BoldFaceCase> {};

TEST_P(BoldWithoutABoldFace, IsTheFamilysOwnFaceWidenedSideways) {
    TestFonts installed;
    const BoldFaceCase& c = GetParam();
    const QString face = QString::fromStdU16String(c.face);
    const std::optional<QString> family = platform::ResolveFontFamily(face);
    if (!family) {
        ASSERT_FALSE(face.startsWith(QStringLiteral("Ombrix"))) << "the test font did not install";
        GTEST_SKIP() << "no installed font stands in for " << face.toStdString() << " on this machine";
    }
    // A family with its own bold face draws bold from that face, so the sideways-only checks below
    // apply only when it has none.
    const bool ownBold = FamilyHasBoldFace(*family);
    // Small text, text of the size Qt thickens in every direction, and text past that size;
    // drawn, and filled from the outlines AddPathString makes.
    for (const REAL size : {20.0F, 48.0F, 96.0F}) {
        for (const bool outlines : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (outlines ? " outlined" : ""));
            const auto draw = [&](int style) {
                TextSurface s(280, 140, c.face, size);
                const GpRectF layout{10, 10, 260, 120};
                if (outlines) {
                    GpPath* path = nullptr;
                    EXPECT_EQ(GdipCreatePath(FillModeWinding, &path), Ok);
                    EXPECT_EQ(GdipAddPathString(path, c.text, -1, s.family, style, size, &layout, nullptr),
                              Ok);
                    EXPECT_EQ(GdipFillPath(s.graphics, s.brush, path), Ok);
                    GdipDeletePath(path);
                    return s.Pixels();
                }
                GdipDeleteFont(s.font);
                s.font = nullptr;
                EXPECT_EQ(GdipCreateFont(s.family, size, style, UnitPixel, &s.font), Ok);
                EXPECT_EQ(GdipDrawString(s.graphics, c.text, -1, s.font, &layout, nullptr, s.brush), Ok);
                return s.Pixels();
            };
            // The allowance grows with size: int(size / 24) + 1 gives 1 at 20, 3 at 48 and 5 at
            // 96.
            const BoldInk ink =
                CompareBoldInk(draw(FontStyleRegular), draw(FontStyleBold), int(size / 24) + 1);
            ASSERT_GT(ink.regular, 0.0);
            // Bold must carry more than 5% more ink than regular, since regular / 20 is 5% of it.
            EXPECT_GT(ink.bold, ink.regular + ink.regular / 20);
            if (!ownBold) {
                EXPECT_EQ(ink.regularUncovered, 0);
                EXPECT_EQ(ink.beyondSideways, 0) << "bold ink that is not the regular face widened sideways";
            }
        }
    }
    if (ownBold) {
        // This skip comes after the ink checks have run, so an own-bold family is still checked
        // for heavier ink before being marked skipped.
        GTEST_SKIP() << family->toStdString() << " has a bold face of its own: no widening to check";
    }
}

// A shipped family with an upright face only, and whatever stands in for 宋体 here.
INSTANTIATE_TEST_SUITE_P(Fonts, BoldWithoutABoldFace,
                         testing::Values(BoldFaceCase{u"Ombrix Twin", u"IH"}, BoldFaceCase{u"宋体", u"A宋"}));

// The Windows faces' own line metrics (design units), which documents size text boxes by.
struct FaceLinesCase {
    const char16_t* face;
    // Design-unit metrics: em height, cell ascent, cell descent and line spacing, compared with
    // what the family reports for regular style.
    int em, ascent, descent, lineSpacing;
};

class SubstitutedFaceLines : public testing::TestWithParam<FaceLinesCase> {};

TEST_P(SubstitutedFaceLines, FamilyReportsTheWindowsFacesMetrics) {
    const FaceLinesCase& c = GetParam();
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(c.face, nullptr, &family), Ok);
    std::uint16_t em = 0, ascent = 0, descent = 0, spacing = 0;
    ASSERT_EQ(GdipGetEmHeight(family, FontStyleRegular, &em), Ok);
    ASSERT_EQ(GdipGetCellAscent(family, FontStyleRegular, &ascent), Ok);
    ASSERT_EQ(GdipGetCellDescent(family, FontStyleRegular, &descent), Ok);
    ASSERT_EQ(GdipGetLineSpacing(family, FontStyleRegular, &spacing), Ok);
    EXPECT_EQ(em, c.em);
    EXPECT_EQ(ascent, c.ascent);
    EXPECT_EQ(descent, c.descent);
    EXPECT_EQ(spacing, c.lineSpacing);
    GdipDeleteFontFamily(family);
}

// Two lines of 20 px text in a box two of the face's lines high (what the document made on
// Windows): both lines are drawn, and all of their ink lies inside the box.
TEST_P(SubstitutedFaceLines, TwoLinesFitABoxOfTwoLinesOfTheFace) {
    // For 宋体, line is 20 * 256 / 256 = 20, so the box is 40 high. For 微软雅黑, line is 20 * 2703 /
    // 2048 ≈ 26.40, so the box is ceil(52.79) = 53.
    const FaceLinesCase& c = GetParam();
    const double line = 20.0 * c.lineSpacing / c.em;
    const int top = 10;
    const int height = int(std::ceil(2 * line));
    TextSurface s(200, 100, c.face, 20);
    GpStringFormat* format = nullptr;
    // The format is made with the no-clip flag, so a last line that ran over the box would leave
    // ink below it for the bottom check to catch.
    ASSERT_EQ(GdipCreateStringFormat(platform::kFormatNoClip, 0, &format), Ok);
    const GpRectF layout{10, REAL(top), 180, REAL(height)};
    ASSERT_EQ(GdipDrawString(s.graphics, u"汉字国遇\n汉字国遇", -1, s.font, &layout, format, s.brush), Ok);
    const QRect ink = s.Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), top);
    EXPECT_LE(ink.bottom(), top + height - 1) << "the last line runs out of the box";
    EXPECT_EQ(s.InkBands(), 2);
    GpRectF box{};
    int lines = 0;
    ASSERT_EQ(GdipMeasureString(s.graphics, u"汉字国遇\n汉字国遇", -1, s.font, &layout, format, &box, nullptr,
                                &lines),
              Ok);
    EXPECT_EQ(lines, 2);
    // The measured height must equal two of the face's lines within 0.01, not a height taken from
    // the substitute's own metrics.
    EXPECT_NEAR(box.Height, 2 * line, 0.01);
    GdipDeleteStringFormat(format);
}

INSTANTIATE_TEST_SUITE_P(Faces, SubstitutedFaceLines,
                         testing::Values(FaceLinesCase{u"宋体", 256, 220, 36, 256},
                                         FaceLinesCase{u"新宋体", 256, 220, 36, 256},
                                         FaceLinesCase{u"黑体", 256, 220, 36, 256},
                                         FaceLinesCase{u"楷体", 256, 220, 36, 256},
                                         FaceLinesCase{u"仿宋", 256, 220, 36, 256},
                                         FaceLinesCase{u"微软雅黑", 2048, 2167, 536, 2703}));

// An 80-wide box must wrap the words into at least three lines, with no ink outside. Every
// character fits in the 150-pixel height, so fitted equals the text length, and the measured width
// stays within the box.
TEST(DrawString, NarrowRectangleWrapsIntoSeveralLinesAndLeavesNoInkOutside) {
    TextSurface s(300, 200);
    const std::u16string text = u"wrap these words into lines";
    const GpRectF layout{20, 10, 80, 150};
    ASSERT_EQ(GdipDrawString(s.graphics, text.c_str(), -1, s.font, &layout, nullptr, s.brush), Ok);
    const QRect ink = s.Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(s.InkBands(), 3);
    EXPECT_TRUE(QRect(20, 10, 80, 150).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    GpRectF box{};
    int fitted = 0;
    int lines = 0;
    ASSERT_EQ(
        GdipMeasureString(s.graphics, text.c_str(), -1, s.font, &layout, nullptr, &box, &fitted, &lines), Ok);
    EXPECT_GE(lines, 3);
    EXPECT_EQ(fitted, static_cast<int>(text.size()));
    EXPECT_LE(box.Width, 80.01f);
}

TEST(DrawString, ClipsTextThatDoesNotFit) {
    TextSurface s(300, 100);
    const std::u16string text = u"a long line that goes on far beyond its box";
    const GpRectF layout{10, 10, 60, 20};
    ASSERT_EQ(GdipDrawString(s.graphics, text.c_str(), -1, s.font, &layout, nullptr, s.brush), Ok);
    const QRect ink = s.Ink();
    ASSERT_FALSE(ink.isEmpty());
    // Text that runs past the box is cut off at the box edge rather than drawn beyond it.
    EXPECT_TRUE(QRect(10, 10, 60, 20).contains(ink));
}

TEST(DrawString, AlignmentMovesTheInk) {
    int lefts[3] = {0, 0, 0};
    int tops[3] = {0, 0, 0};
    // The values 0, 1 and 2 are used as both the horizontal and the line alignment. The ink's
    // centre should sit near the start, middle and far end of the 300 by 200 box on each axis.
    for (int align = 0; align < 3; ++align) {
        TextSurface s(300, 200);
        GpStringFormat* format = nullptr;
        ASSERT_EQ(GdipCreateStringFormat(0, 0, &format), Ok);
        ASSERT_EQ(GdipSetStringFormatAlign(format, static_cast<GpStringAlignment>(align)), Ok);
        ASSERT_EQ(GdipSetStringFormatLineAlign(format, static_cast<GpStringAlignment>(align)), Ok);
        const GpRectF layout{0, 0, 300, 200};
        ASSERT_EQ(GdipDrawString(s.graphics, u"Hi", -1, s.font, &layout, format, s.brush), Ok);
        const QRect ink = s.Ink();
        ASSERT_FALSE(ink.isEmpty());
        lefts[align] = ink.center().x();
        tops[align] = ink.center().y();
        GdipDeleteStringFormat(format);
    }
    EXPECT_LT(lefts[0], 40);
    EXPECT_NEAR(lefts[1], 150, 10);
    EXPECT_GT(lefts[2], 260);
    EXPECT_LT(tops[0], 30);
    EXPECT_NEAR(tops[1], 100, 10);
    EXPECT_GT(tops[2], 170);
}

TEST(DrawString, BadArgumentsDrawNothing) {
    TextSurface s(100, 50);
    const GpRectF layout{0, 0, 100, 50};
    // A null font, null brush or null graphics is refused. So is length -2, since -1 is the length
    // that means a zero-terminated string. None of these calls may leave ink.
    EXPECT_EQ(GdipDrawString(s.graphics, u"x", -1, nullptr, &layout, nullptr, s.brush), InvalidParameter);
    EXPECT_EQ(GdipDrawString(s.graphics, u"x", -1, s.font, &layout, nullptr, nullptr), InvalidParameter);
    EXPECT_EQ(GdipDrawString(nullptr, u"x", -1, s.font, &layout, nullptr, s.brush), InvalidParameter);
    EXPECT_EQ(GdipDrawString(s.graphics, u"x", -2, s.font, &layout, nullptr, s.brush), InvalidParameter);
    EXPECT_TRUE(s.Ink().isEmpty());
}

// A text of any length is drawn, and only what can be seen of it is laid out: a text of more
// than 2^20 UTF-16 units (which was refused, drawing nothing) draws and measures as its first
// part does, laid out whole, in a rectangle with or without a height, a line limit, centred
// lines, and a rectangle that holds more than the first part laid out.
struct LongTextCase {
    const char* name;
    QString unit; // repeated to make the text
    QSize surface;
    GpRectF layout;
    REAL size; // of the font, in pixels
    int lineAlign;
    int flags;
    // shown must hold every line that can be seen; the measure checks confirm this by requiring
    // fitted to be below it.
    int shown; // a first part of the text that holds every line seen
};

TEST(DrawString, ALongTextDrawsAndMeasuresAsTheFirstPartItShows) {
    const LongTextCase cases[] = {
        {"words in a box",
         QStringLiteral("quick brown fox "),
         {300, 200},
         {20, 10, 200, 100},
         16,
         0,
         0,
         2000},
        {"a run without a break", QStringLiteral("x"), {300, 200}, {20, 10, 200, 100}, 16, 0, 0, 2000},
        {"Chinese", QStringLiteral("汉字排版在框里换行，"), {300, 200}, {20, 10, 200, 100}, 16, 0, 0, 2000},
        {"short lines", QStringLiteral("a few words\n"), {300, 200}, {20, 10, 200, 100}, 16, 0, 0, 2000},
        {"a line limit",
         QStringLiteral("quick brown fox "),
         {300, 200},
         {20, 10, 200, 100},
         16,
         0,
         platform::kFormatLineLimit,
         2000},
        {"centred lines", QStringLiteral("quick brown fox "), {300, 200}, {20, 10, 200, 100}, 16, 1, 0, 2000},
        {"no height: lines to the surface's bottom",
         QStringLiteral("quick brown fox "),
         {300, 200},
         {10, 10, 200, 0},
         16,
         0,
         0,
         2000},
        {"a box past the first part laid out",
         QStringLiteral("quick brown fox "),
         {800, 800},
         {0, 0, 800, 800},
         8,
         0,
         0,
         30000},
    };
    for (const LongTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // length is 2^20 + 1 = 1048577 units. For the 16-unit "quick brown fox ", 65537 repeats
        // give 1048592 units, which left() trims to 1048577.
        const qsizetype length = (qsizetype{1} << 20) + 1;
        const std::u16string text = c.unit.repeated(length / c.unit.size() + 1).left(length).toStdU16String();
        const std::u16string part = text.substr(0, static_cast<size_t>(c.shown));
        GpStringFormat* format = nullptr;
        ASSERT_EQ(GdipCreateStringFormat(c.flags, 0, &format), Ok);
        ASSERT_EQ(GdipSetStringFormatLineAlign(format, static_cast<GpStringAlignment>(c.lineAlign)), Ok);

        TextSurface whole(c.surface.width(), c.surface.height(), u"Arial", c.size);
        ASSERT_EQ(GdipDrawString(whole.graphics, text.c_str(), static_cast<int>(text.size()), whole.font,
                                 &c.layout, format, whole.brush),
                  Ok);
        TextSurface first(c.surface.width(), c.surface.height(), u"Arial", c.size);
        ASSERT_EQ(GdipDrawString(first.graphics, part.c_str(), static_cast<int>(part.size()), first.font,
                                 &c.layout, format, first.brush),
                  Ok);
        const QRect ink = whole.Ink();
        ASSERT_FALSE(ink.isEmpty());
        // With no height, lines continue to the surface's bottom, so ink must reach within 20
        // pixels of that instead of the box's bottom.
        const double bottom = c.layout.Height > 0 ? c.layout.Y + c.layout.Height : c.surface.height();
        EXPECT_GT(ink.bottom(), bottom - 20) << "lines all the way down";
        // The whole text and its first part must draw identical pixels, proving that nothing past
        // the shown part changes the output.
        EXPECT_TRUE(whole.Pixels() == first.Pixels());

        // Measuring is checked only with a height, where the fitted count is bounded by the box.
        if (c.layout.Height > 0) {
            GpRectF box{};
            GpRectF partBox{};
            int fitted = 0;
            int partFitted = 0;
            int lines = 0;
            int partLines = 0;
            ASSERT_EQ(GdipMeasureString(whole.graphics, text.c_str(), static_cast<int>(text.size()),
                                        whole.font, &c.layout, format, &box, &fitted, &lines),
                      Ok);
            ASSERT_EQ(GdipMeasureString(first.graphics, part.c_str(), static_cast<int>(part.size()),
                                        first.font, &c.layout, format, &partBox, &partFitted, &partLines),
                      Ok);
            EXPECT_EQ(fitted, partFitted);
            EXPECT_LT(fitted, c.shown);
            EXPECT_EQ(lines, partLines);
            EXPECT_FLOAT_EQ(box.Y, partBox.Y);
            EXPECT_FLOAT_EQ(box.Height, partBox.Height);
        }
        GdipDeleteStringFormat(format);
    }
}

TEST(DrawDriverString, DrawsChineseAtItsPositionsAndStopsAtTheLastPosition) {
    TextSurface s(200, 60, u"宋体", 24);
    const std::u16string text = u"汉字测试";
    const GpPointF positions[2] = {{10, 40}, {60, 40}};
    // Two positions for four characters: the caller passes the smaller count.
    ASSERT_EQ(GdipDrawDriverString(s.graphics, reinterpret_cast<const std::uint16_t*>(text.c_str()), 2,
                                   s.font, s.brush, positions, DriverStringOptionsCmapLookup, nullptr),
              Ok);
    // Two 24-pixel glyphs at x 10 and 60 with baseline 40: ink may start one pixel early, must end
    // by 86 (60 plus one glyph and slack), and reaches no more than 6 pixels below the baseline.
    // Characters past the count are not drawn.
    const QRect ink = s.Ink();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 9);
    EXPECT_LE(ink.right(), 60 + 26);
    EXPECT_LE(ink.bottom(), 46);
    GpRectF box{};
    ASSERT_EQ(GdipMeasureDriverString(
                  s.graphics, reinterpret_cast<const std::uint16_t*>(text.c_str()), 1, s.font, positions,
                  DriverStringOptionsCmapLookup | DriverStringOptionsRealizedAdvance, nullptr, &box),
              Ok);
    // Measuring one glyph from its given position gives a box that starts near x 10 and is wider
    // than 10 pixels.
    EXPECT_NEAR(box.X, 10, 0.5);
    EXPECT_GT(box.Width, 10);
}

TEST(MeasureCharacterRanges, GivesOneBoxPerRangeInTextOrder) {
    TextSurface s(300, 60);
    GpStringFormat* format = nullptr;
    ASSERT_EQ(GdipCreateStringFormat(0, 0, &format), Ok);
    const GpCharacterRange ranges[2] = {{0, 3}, {4, 3}};
    ASSERT_EQ(GdipSetStringFormatMeasurableCharacterRanges(format, 2, ranges), Ok);
    // The regions are registered directly rather than created through a call, so they are
    // unregistered directly at the end.
    GpRegion* regions[2] = {platform::gdiplus::Register(std::make_unique<GpRegion>()),
                            platform::gdiplus::Register(std::make_unique<GpRegion>())};
    const GpRectF layout{0, 0, 300, 60};
    ASSERT_EQ(GdipMeasureCharacterRanges(s.graphics, u"abc def", -1, s.font, &layout, format, 2, regions),
              Ok);
    const QRectF first = Find<GpRegion>(regions[0])->area.boundingRect();
    const QRectF second = Find<GpRegion>(regions[1])->area.boundingRect();
    EXPECT_GT(first.width(), 5);
    // Boxes come in range order: the second range, "def", lies wholly to the right of the first,
    // "abc".
    EXPECT_GT(second.left(), first.right());
    // Passing one region for a format with two ranges is refused: the region count must match the
    // range count.
    EXPECT_EQ(GdipMeasureCharacterRanges(s.graphics, u"abc def", -1, s.font, &layout, format, 1, regions),
              InvalidParameter);
    platform::gdiplus::Unregister<GpRegion>(regions[0]);
    platform::gdiplus::Unregister<GpRegion>(regions[1]);
    GdipDeleteStringFormat(format);
}

TEST(StringFormats, TabStopsRoundTrip) {
    GpStringFormat* format = nullptr;
    ASSERT_EQ(GdipCreateStringFormat(0, 0, &format), Ok);
    const REAL stops[3] = {10, 20, 30};
    // Sets a first offset of 5 and three stops; the count, the offset and the last stop must all
    // come back unchanged.
    ASSERT_EQ(GdipSetStringFormatTabStops(format, 5, 3, stops), Ok);
    int count = 0;
    ASSERT_EQ(GdipGetStringFormatTabStopCount(format, &count), Ok);
    EXPECT_EQ(count, 3);
    REAL first = 0;
    REAL back[3] = {};
    ASSERT_EQ(GdipGetStringFormatTabStops(format, 3, &first, back), Ok);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(back[2], 30);
    // Only the defined alignment values are accepted; 7 is refused.
    EXPECT_EQ(GdipSetStringFormatAlign(format, static_cast<GpStringAlignment>(7)), InvalidParameter);
    GdipDeleteStringFormat(format);
}

} // namespace

namespace {

TEST(AddPathString, AddsClosedOutlinesInsideTheLayout) {
    GpFontFamily* family = nullptr;
    ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
    const GpRectF layout{10, 20, 200, 60};
    // The 40-pixel outlines of "Ao" must lie wholly inside the 200 by 60 layout box that starts at
    // (10,20).
    ASSERT_EQ(GdipAddPathString(path, u"Ao", -1, family, 0, 40, &layout, nullptr), Ok);
    int count = 0;
    ASSERT_EQ(GdipGetPointCount(path, &count), Ok);
    EXPECT_GT(count, 8);
    GpRectF bounds{};
    ASSERT_EQ(GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr), Ok);
    EXPECT_GE(bounds.X, 10);
    EXPECT_GE(bounds.Y, 20);
    EXPECT_LE(bounds.X + bounds.Width, 210);
    EXPECT_LE(bounds.Y + bounds.Height, 80);
    const GpPath* native = Find<GpPath>(path);
    ASSERT_FALSE(native->types.empty());
    // The path must start a figure with its first point and close one on its last; the close flag
    // is tested as a bit because it is combined with a point type.
    EXPECT_EQ(native->types.front(), PathPointTypeStart);
    EXPECT_NE(native->types.back() & PathPointTypeCloseSubpath, 0);
    // A null family is refused even though the path itself is valid.
    EXPECT_EQ(GdipAddPathString(path, u"x", -1, nullptr, 0, 40, &layout, nullptr), InvalidParameter);
    GdipDeletePath(path);
    GdipDeleteFontFamily(family);
}

} // namespace
