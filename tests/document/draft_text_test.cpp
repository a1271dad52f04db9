/*
 * Tests that the draft text writer and reader agree with each other and with a fixed fixture. A
 * hand-built golden document must write to the fixture byte for byte, and reading the fixture must
 * give every stored field back and write the same bytes again. Table-driven cases check that each
 * count and part is validated before use. Each failure reports a problem kind and a section
 * number, where the header is section 1 and the k-th element is section k + 1. Further tests cover
 * lenient readings, padding of short state lists, the section scanner checked against a plain
 * search, and how the fingerprint reacts to changed bytes and element counts.
 */
#include "document/draft/draft_document.h"
#include "document/draft/draft_numbers.h"
#include "document/draft/draft_writer.h"
#include "draft_sections.h"
#include "support/stage_header.h"

#include "platform/text/gbk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace draft_test;

// Reads in binary so that separators and picture bytes reach the reader unchanged. A missing file
// gives an empty string, which the first golden test stops on.
std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(OMBRIX_TEST_DATA) + "/document/draft/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names and texts are held as GBK bytes, so the expected values are converted from the UTF-8
// source literals before they are compared with what the reader gives.
std::string Gbk(const char* utf8) {
    return platform::Utf8ToGbk(utf8);
}

// A 1 x 1 24-bit BMP file, as the fixture holds them.
std::string Bmp(unsigned char b, unsigned char g, unsigned char r) {
    // Layout: a 14-byte file header and a 40-byte info header put the pixels at offset 54. One
    // 24-bit pixel is 3 bytes, padded to a 4-byte row, so the file is 54 + 4 = 58 bytes and the
    // image size field is 4.
    std::string file = "BM";
    // Little-endian, lowest byte first: 58 becomes the bytes 0x3A, 0, 0, 0.
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&file](uint16_t v) {
        file += static_cast<char>(v & 0xFF);
        file += static_cast<char>(v >> 8);
    };
    put32(58);
    put32(0);
    put32(54);
    put32(40);
    put32(1);
    put32(1);
    // One plane, 24 bits per pixel.
    put16(1);
    put16(24);
    // No compression, followed by the 4-byte pixel data size.
    put32(0);
    put32(4);
    // The two resolution fields, then palette counts of 0, since a 24-bit image has no palette.
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    // The pixel is stored blue, green, red, then a zero pad byte that brings the row to 4 bytes.
    file += static_cast<char>(b);
    file += static_cast<char>(g);
    file += static_cast<char>(r);
    file += '\0';
    return file;
}

// Sets only geometry, colours, pen width and points. Every other FrameState field keeps its
// default, and ExpectStoredFieldsEqual compares those defaults too.
FrameState ShapeState(int left, int top, int width, int height, int pen, int brush, int penWidth,
                      PointList points) {
    FrameState s;
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = height;
    s.PenColour = pen;
    s.BrushColour = brush;
    s.PenWidth = penWidth;
    s.Points = std::move(points);
    return s;
}

// A picture state sets position, size and transparency and nothing else.
FrameState PictureState(int left, int top, int width, int height, int transparency) {
    FrameState s;
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = height;
    s.Transparency = transparency;
    return s;
}

// The move interval, move step and play count set here are shared by every golden element. Each
// element overrides only what its kind exercises.
ElementRecord Element(const char* name, short kind, int id, int first, int last) {
    ElementRecord e;
    e.Name = Gbk(name);
    e.Kind = kind;
    e.Id = id;
    e.FirstFrame = first;
    e.LastFrame = last;
    e.MoveInterval = 200;
    e.MoveStep = 2;
    e.PlayCount = 1;
    return e;
}

// The three inputs WriteDraftText and DraftTextFingerprint take.
struct GoldenDocument {
    DraftHeader header;
    std::string backPicture;
    std::vector<ElementRecord> elements;
};

// The document the fixture golden.txt describes (see make_golden.py).
GoldenDocument BuildGolden() {
    // One element of each kind: rectangle, path, released slot, picture, segment, text and control
    // text. Each carries values that test the format's edges: negative offsets, fractions, extreme
    // floats and separator bytes inside GBK text.
    GoldenDocument g;
    DraftHeader& h = g.header;
    h.ShapeBoxWidth = 180;
    h.ShapeBoxHeight = 250;
    h.BoardWidth = 518;
    h.BoardHeight = 422;
    // A negative origin checks that signed header values round-trip.
    h.OriginX = -16;
    h.OriginY = 11;
    h.Width = 550;
    h.Height = 400;
    h.BackColour = 0xFFFFFF;
    h.PictureWidth = h.PictureHeight = h.ShownWidth = h.ShownHeight = 1;
    h.FitMode = 1;
    h.CurrentFrame = 2;
    h.FrameCount = 3;
    h.FrameRateText = "12.5";
    g.backPicture = Bmp(255, 255, 255);

    ElementRecord rect = Element("矩形", KindRectangle, 65537, 1, 2);
    rect.NaturalWidth = 100;
    rect.NaturalHeight = 50;
    rect.CentreX = 50;
    rect.CentreY = 25;
    rect.DestroyAtEdge = 1;
    // 0.000012 and 1000000 push the float formatting to both ends; the comparison rounds the
    // expected values through Written.
    rect.States = {ShapeState(10, 20, 100, 50, 255, 65280, 2, {{10.5f, 20.25f}, {110.0f, 70.0f}}),
                   ShapeState(-5, 0, 100, 50, 255, 65280, 2, {{0.000012f, 1000000.0f}})};
    rect.BrushType = 1;
    rect.PenType = 3;
    g.elements.push_back(std::move(rect));

    ElementRecord path = Element("路径", KindPath, 131074, 1, 1);
    path.NaturalWidth = 30;
    path.NaturalHeight = 40;
    path.Angle = 45.5f;
    path.Layer = 1;
    path.CentreX = 15;
    path.CentreY = 20;
    path.States = {ShapeState(0, 0, 30, 40, 0, 0, 1, {{0.0f, 0.0f}})};
    // Three path points with their types 0, 1 and 3; the read-back test also reads the fraction
    // 40.75.
    path.PathPoints = {{1.5f, 2.0f}, {30.0f, 40.75f}, {1000.125f, -3.0f}};
    path.PathPointTypes = {0, 1, 3};
    g.elements.push_back(std::move(path));

    // KindNone marks a released slot: it has properties but no states. The read-back test checks
    // that it stays not live.
    ElementRecord released = Element("椭圆", KindNone, 196611, 2, 3);
    released.NoHitTest = 1;
    released.BrushType = 2;
    g.elements.push_back(std::move(released));

    ElementRecord picture = Element("图片", KindPicture, 262148, 3, 3);
    picture.NaturalWidth = picture.NaturalHeight = 1;
    picture.States = {PictureState(1, 2, 1, 1, 100)};
    picture.TransparentColour = -1;
    // An X of 0.5 checks that a fractional bound is written and read fully.
    picture.Bounds = {0.5f, 0.0f, 1.0f, 1.0f};
    picture.PictureBytes = Bmp(0, 0, 255);
    g.elements.push_back(std::move(picture));

    ElementRecord segment = Element("动画段", KindSegment, 327685, 1, 3);
    segment.NaturalWidth = segment.NaturalHeight = 1;
    segment.SegmentFrameCount = 2;
    segment.SegmentDuration = 300;
    segment.TimedRotation = 1;
    segment.RotationInterval = 100;
    segment.RotationStep = 7.5f;
    // Three states, one for each frame of the display range 1 to 3.
    segment.States = {PictureState(0, 0, 1, 1, 100), PictureState(0, 0, 1, 1, 75),
                      PictureState(0, 0, 1, 1, 50)};
    segment.TransparentColour = 0xFFFFFF;
    // Clearing before resizing leaves exactly two default frames, whatever the record held before.
    segment.SegmentFrames.clear();
    segment.SegmentFrames.resize(2);
    segment.SegmentFrames[0].PictureBytes = Bmp(0, 255, 0);
    segment.SegmentFrames[0].Delay = 100;
    segment.SegmentFrames[1].PictureBytes = Bmp(255, 0, 0);
    segment.SegmentFrames[1].OffsetX = 3;
    segment.SegmentFrames[1].OffsetY = -4;
    segment.SegmentFrames[1].Delay = 200;
    g.elements.push_back(std::move(segment));

    ElementRecord text = Element("文本", KindText, 393222, 2, 2);
    // The writer must keep this trail byte whole, and the reader must not cut the name at it. The
    // splitting test shows that a byte split would cut there.
    text.Name += "\x81\x7c"; // a character whose second byte is "|"
    text.NaturalWidth = 80;
    text.NaturalHeight = 20;
    text.CentreX = 40;
    text.CentreY = 10;
    FrameState typed;
    typed.Left = 5;
    typed.Top = 6;
    typed.Width = 80;
    typed.Height = 20;
    typed.TextColour = 255;
    typed.FontSize = 12;
    typed.VisibleChars = 4;
    text.States = {typed};
    text.Text.FontName = Gbk("宋体");
    text.Text.FontSize = 12;
    text.Text.FontStyle = 1;
    text.Text.TextColour = 255;
    text.Text.TextRect = {5.0f, 6.0f, 80.5f, 20.0f};
    text.Text.TypingEffect = 1;
    text.Text.TypingFrames = 1;
    // The text holds both a trail byte equal to "\" and a real "/", so a "\/" that is really a
    // character must not be taken for a separator.
    text.Text.Text = "\x81\x5c/ok"; // a character whose second byte is "\", then "/"
    g.elements.push_back(std::move(text));

    // A control text that only has Text2; it reads back with an empty Text.
    ElementRecord control = Element("控制文本", KindControlText, 458759, 1, 1);
    control.Hidden = 1;
    control.Direction = -90.0f;
    FrameState placed;
    placed.Left = 7;
    placed.Top = 8;
    placed.Width = 9;
    placed.Height = 10;
    placed.FontSize = 20;
    placed.Points = {{1.0f, 2.0f}, {3.25f, 4.0f}};
    control.States = {placed};
    control.Text.FontName = "Arial";
    control.Text.FontSize = 20;
    control.Text.Text2 = "x";
    g.elements.push_back(std::move(control));
    return g;
}

// Floats as they read back: rounded to the six digits they are written with.
float Written(float v) {
    return ReadDraftFloat(FormatDraftFloat(v));
}

// Sizes must match first; each coordinate is then compared against its written-and-read form, with
// the index in the message.
void ExpectPointsEqual(const PointList& read, const PointList& expected) {
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_FLOAT_EQ(read[i].X, Written(expected[i].X)) << i;
        EXPECT_FLOAT_EQ(read[i].Y, Written(expected[i].Y)) << i;
    }
}

// Every field the draft stores.
void ExpectStoredFieldsEqual(const ElementRecord& r, const ElementRecord& e) {
    // Compares common properties and states for all kinds, then branches on the expected kind,
    // since each kind stores a different tail block.
    EXPECT_EQ(r.Name, e.Name);
    EXPECT_EQ(r.Kind, e.Kind);
    EXPECT_EQ(r.NaturalWidth, e.NaturalWidth);
    EXPECT_EQ(r.NaturalHeight, e.NaturalHeight);
    EXPECT_FLOAT_EQ(r.Angle, e.Angle);
    EXPECT_EQ(r.Id, e.Id);
    EXPECT_EQ(r.SegmentFrameCount, e.SegmentFrameCount);
    EXPECT_EQ(r.SegmentDuration, e.SegmentDuration);
    EXPECT_EQ(r.Layer, e.Layer);
    EXPECT_EQ(r.Hidden, e.Hidden);
    EXPECT_EQ(r.FirstFrame, e.FirstFrame);
    EXPECT_EQ(r.LastFrame, e.LastFrame);
    EXPECT_EQ(r.CentreX, e.CentreX);
    EXPECT_EQ(r.CentreY, e.CentreY);
    EXPECT_EQ(r.MotionPathStart, e.MotionPathStart);
    EXPECT_EQ(r.MoveInterval, e.MoveInterval);
    EXPECT_EQ(r.MoveStep, e.MoveStep);
    EXPECT_EQ(r.Moving, e.Moving);
    EXPECT_EQ(r.PlayCount, e.PlayCount);
    EXPECT_EQ(r.TimedRotation, e.TimedRotation);
    EXPECT_EQ(r.RotationInterval, e.RotationInterval);
    EXPECT_FLOAT_EQ(r.RotationStep, e.RotationStep);
    EXPECT_EQ(r.DirectionalMove, e.DirectionalMove);
    EXPECT_FLOAT_EQ(r.Direction, e.Direction);
    EXPECT_EQ(r.MotionPathRelative, e.MotionPathRelative);
    EXPECT_EQ(r.NoHitTest, e.NoHitTest);
    EXPECT_EQ(r.DestroyWhenStopped, e.DestroyWhenStopped);
    EXPECT_EQ(r.DestroyAtEdge, e.DestroyAtEdge);
    ASSERT_EQ(r.States.size(), e.States.size());
    for (size_t j = 0; j < r.States.size(); ++j) {
        const FrameState& a = r.States[j];
        const FrameState& b = e.States[j];
        EXPECT_EQ(a.Left, b.Left);
        EXPECT_EQ(a.Top, b.Top);
        EXPECT_EQ(a.Width, b.Width);
        EXPECT_EQ(a.Height, b.Height);
        EXPECT_EQ(a.PenColour, b.PenColour);
        EXPECT_EQ(a.BrushColour, b.BrushColour);
        EXPECT_EQ(a.PenWidth, b.PenWidth);
        EXPECT_EQ(a.TextColour, b.TextColour);
        EXPECT_EQ(a.FontSize, b.FontSize);
        EXPECT_EQ(a.VisibleChars, b.VisibleChars);
        EXPECT_EQ(a.Transparency, b.Transparency);
        ExpectPointsEqual(a.Points, b.Points);
    }
    const short kind = e.Kind;
    if (kind == KindText || kind == KindControlText) {
        EXPECT_EQ(r.Text.Text, e.Text.Text);
        EXPECT_EQ(r.Text.FontName, e.Text.FontName);
        EXPECT_EQ(r.Text.FontSize, e.Text.FontSize);
        EXPECT_EQ(r.Text.Text2, e.Text.Text2);
        EXPECT_EQ(r.Text.FontStyle, e.Text.FontStyle);
        EXPECT_EQ(r.Text.TextColour, e.Text.TextColour);
        // Of the text rectangle only Width is compared; the golden gives it the fraction 80.5.
        EXPECT_FLOAT_EQ(r.Text.TextRect.Width, e.Text.TextRect.Width);
        EXPECT_EQ(r.Text.TypingEffect, e.Text.TypingEffect);
        EXPECT_EQ(r.Text.TypingFrames, e.Text.TypingFrames);
    } else if (kind == KindPicture || kind == KindSegment) {
        EXPECT_EQ(r.TransparentColour, e.TransparentColour);
        // Of the bounds only X is compared; the golden gives it the fraction 0.5.
        EXPECT_FLOAT_EQ(r.Bounds.X, e.Bounds.X);
        EXPECT_EQ(r.PictureBytes, e.PictureBytes);
        if (kind == KindSegment) {
            ASSERT_EQ(r.SegmentFrames.size(), e.SegmentFrames.size());
            for (size_t k = 0; k < r.SegmentFrames.size(); ++k) {
                EXPECT_EQ(r.SegmentFrames[k].PictureBytes, e.SegmentFrames[k].PictureBytes);
                EXPECT_EQ(r.SegmentFrames[k].OffsetX, e.SegmentFrames[k].OffsetX);
                EXPECT_EQ(r.SegmentFrames[k].OffsetY, e.SegmentFrames[k].OffsetY);
                EXPECT_EQ(r.SegmentFrames[k].Delay, e.SegmentFrames[k].Delay);
            }
        }
    } else {
        EXPECT_EQ(r.BrushType, e.BrushType);
        EXPECT_EQ(r.PenType, e.PenType);
        if (kind == KindPath) {
            ExpectPointsEqual(r.PathPoints, e.PathPoints);
            EXPECT_EQ(r.PathPointTypes, e.PathPointTypes);
        }
    }
}

// The writer alone must produce the fixture exactly; any change in formatting, separators or field
// order shows up here.
TEST(DraftText, WriterGivesTheHandBuiltFixtureByteForByte) {
    const std::string golden = ReadFixture("golden.txt");
    ASSERT_FALSE(golden.empty());
    const GoldenDocument g = BuildGolden();
    EXPECT_EQ(WriteDraftText(g.header, g.backPicture, g.elements), golden);
}

// Reads the fixture, checks the header fields and every stored element field, then writes the
// result back. Matching the fixture again proves nothing stored is lost or reordered.
TEST(DraftText, ReadingTheFixtureGivesEveryStoredFieldAndWritingAgainGivesTheSameBytes) {
    const std::string golden = ReadFixture("golden.txt");
    const GoldenDocument g = BuildGolden();
    const DraftReadResult read = ReadDraftText(golden);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    const DraftDocument& d = read.Document;
    ASSERT_TRUE(d.HasHeader);
    EXPECT_EQ(d.Header.OriginX, -16);
    EXPECT_EQ(d.Header.Width, 550);
    EXPECT_EQ(d.Header.WidthText, "550");
    EXPECT_EQ(d.Header.Height, 400);
    EXPECT_EQ(d.Header.BackColour, 0xFFFFFF);
    EXPECT_EQ(d.Header.FitMode, 1);
    EXPECT_EQ(d.Header.CurrentFrame, 2);
    EXPECT_EQ(d.Header.FrameCount, 3);
    EXPECT_TRUE(d.Header.HasFrameRateText);
    EXPECT_EQ(d.Header.FrameRateText, "12.5");
    EXPECT_EQ(d.BackPictureBytes, g.backPicture);
    ASSERT_EQ(d.Elements.size(), g.elements.size());
    for (size_t i = 0; i < d.Elements.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ExpectStoredFieldsEqual(d.Elements[i], g.elements[i]);
    }
    // Fractions written are read fully; the released slot stays released.
    EXPECT_FLOAT_EQ(d.Elements[0].States[0].Points[0].X, 10.5f);
    EXPECT_FLOAT_EQ(d.Elements[1].PathPoints[1].Y, 40.75f);
    EXPECT_FLOAT_EQ(d.Elements[3].Bounds.X, 0.5f);
    EXPECT_FLOAT_EQ(d.Elements[5].Text.TextRect.Width, 80.5f);
    // Index 2 is the KindNone golden element.
    EXPECT_FALSE(d.Elements[2].IsLive());
    // A control text without text reads back with an empty text.
    EXPECT_EQ(d.Elements[6].Text.Text, "");

    EXPECT_EQ(WriteDraftText(d.Header, d.BackPictureBytes, d.Elements), golden);
}

// With no background bytes and no elements, the text is the prefix, the header, the block
// separator and a single section separator, just as Draft builds it.
TEST(DraftText, EmptyDocumentIsHeaderAndOneSeparator) {
    const DraftHeader h = StageHeader(1, "25");
    const std::string text = WriteDraftText(h, "", {});
    EXPECT_EQ(text, "v10000,0,0,0,0,0,550,400,0,0,0,0,0,0|1,1,25\\*&|*/|*&$!#*|");
    const DraftReadResult read = ReadDraftText(text);
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read.Document.HasHeader);
    EXPECT_TRUE(read.Document.Elements.empty());
    EXPECT_TRUE(read.Document.BackPictureBytes.empty());
}

// A path's points must not carry over to the next path, and a path with none ends after its
// settings part. Section 0 of the split is the header, and sections 1 and 2 are the two elements.
TEST(DraftText, PathPointsBelongToTheirOwnElementAndAPathWithoutPointsHasNoThirdPart) {
    ElementRecord a = Element("路径", KindPath, 1, 1, 1);
    a.PathPoints = {{1, 1}};
    a.PathPointTypes = {0};
    ElementRecord b = Element("路径", KindPath, 2, 1, 1);
    b.PathPoints.clear();
    b.PathPointTypes.clear();
    std::vector<ElementRecord> elements;
    elements.push_back(std::move(a));
    elements.push_back(std::move(b));
    DraftHeader h;
    h.Width = h.Height = h.FrameCount = 1;
    const std::string text = WriteDraftText(h, "", elements);
    const auto sections = SplitDraftBytes(text, kDraftSectionSeparator);
    ASSERT_EQ(sections.size(), 3u);
    // Settings "0,0", then a third part with point (1, 1) and type 0.
    EXPECT_TRUE(sections[1].ends_with("\\/0,0\\/1,1,0;"));
    // The default state point (0, 0), then settings with no third part.
    EXPECT_TRUE(sections[2].ends_with("0,0 |\\/0,0"));
    const DraftReadResult read = ReadDraftText(text);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_EQ(read.Document.Elements[0].PathPoints.size(), 1u);
    EXPECT_TRUE(read.Document.Elements[1].PathPoints.empty());
}

// Inner empty parts are kept and a trailing empty part is dropped. So "," gives one empty part and
// "" gives none.
TEST(DraftText, SplittingKeepsInnerEmptyPartsAndDropsAnEmptyLastOne) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(SplitDraftBytes("a,,b,", ","), (V{"a", "", "b"}));
    EXPECT_EQ(SplitDraftBytes(",a", ","), (V{"", "a"}));
    EXPECT_EQ(SplitDraftBytes("", ","), V{});
    EXPECT_EQ(SplitDraftBytes(",", ","), (V{""}));
    EXPECT_EQ(SplitDraftBytes("a\\/b", "\\/"), (V{"a", "b"}));
    // Byte splitting finds a separator on a second byte; text splitting does not.
    EXPECT_EQ(SplitDraftBytes("\x81|x|", "|"), (V{"\x81", "x"}));
    EXPECT_EQ(platform::SplitText("\x81|x|", "|"), (std::vector<std::string>{"\x81|x"}));
    EXPECT_EQ(platform::SplitText("\x81\\/ok\\/z", "\\/"), (std::vector<std::string>{"\x81\\/ok", "z"}));
}

// Two seven-value states with point (0, 0), then shape settings "1,0", which read as brush type 1
// and pen type 0.
const char* kRectGeometry = "1;2;3;4;5;6;7;0,0 |1;2;3;4;5;6;7;0,0 |\\/1,0";

// Takes the list by value, so each case changes its own copy of the properties.
std::vector<std::string> With(std::vector<std::string> p, size_t index, std::string value) {
    p[index] = std::move(value);
    return p;
}

// A draft text with the problem kind and section number the reader must report. Section 0 goes
// with no problem.
struct ProblemCase {
    const char* name;
    std::string text;
    DraftProblem problem;
    int failedSection;
};

// The last case fails at section 3 because both elements ask for 100000 padded states: the padding
// allowed is counted over the whole draft, not per element.
TEST(DraftText, EveryCountAndPartIsCheckedBeforeUse) {
    const std::string rect = Section(Properties("2"), kRectGeometry);
    std::vector<std::string> props27 = Properties("2");
    props27.pop_back();
    const ProblemCase cases[] = {
        {"a good draft", Draft(kHeader, {rect, rect}), DraftProblem::None, 0},
        {"no section", "v1000", DraftProblem::Empty, 0},
        {"header with 8 values", Draft("1,2,3,4,5,6,550,400|1,1,25", {rect}), DraftProblem::Header, 1},
        {"header with 13 values", Draft("1,2,3,4,5,6,550,400,0,0,0,0,0|1,1,25", {rect}), DraftProblem::Header,
         1},
        {"header without frame count", Draft("180,250,518,422,0,0,550,400,0,0,0,0,0,0|1", {rect}),
         DraftProblem::Header, 1},
        {"canvas width 0", Draft("180,250,518,422,0,0,0,400,0,0,0,0,0,0|1,1,25", {}), DraftProblem::Header,
         1},
        {"canvas far too high", Draft("180,250,518,422,0,0,550,99999999,0,0,0,0,0,0|1,1,25", {}),
         DraftProblem::Header, 1},
        {"negative panel", Draft("-1,250,518,422,0,0,550,400,0,0,0,0,0,0|1,1,25", {}), DraftProblem::Header,
         1},
        {"negative frame count", Draft("180,250,518,422,0,0,550,400,0,0,0,0,0,0|1,-1,25", {}),
         DraftProblem::Header, 1},
        {"frame count beyond the limit", Draft("180,250,518,422,0,0,550,400,0,0,0,0,0,0|1,100001,25", {}),
         DraftProblem::Header, 1},
        {"27 properties", Draft(kHeader, {rect, Section(props27, kRectGeometry)}), DraftProblem::Element, 3},
        {"no geometry block", Draft(kHeader, {"a;2;" + std::string(26, ';')}), DraftProblem::Element, 2},
        {"geometry without settings", Draft(kHeader, {Section(Properties("2"), "1;2;3;4;5;6;7;0,0 |")}),
         DraftProblem::Element, 2},
        {"state with 6 values",
         Draft(kHeader, {Section(Properties("2"), "1;2;3;4;5;6|1;2;3;4;5;6;7|\\/1,0")}),
         DraftProblem::Element, 2},
        {"point with one coordinate",
         Draft(kHeader, {Section(Properties("2"), "1;2;3;4;5;6;7;0 |1;2;3;4;5;6;7|\\/1,0")}),
         DraftProblem::Element, 2},
        {"shape style with one value",
         Draft(kHeader, {Section(Properties("2"), "1;2;3;4;5;6;7|1;2;3;4;5;6;7|\\/1")}),
         DraftProblem::Element, 2},
        {"fewer states than the display range (padded)",
         Draft(kHeader, {Section(With(Properties("2"), 11, "5"), kRectGeometry)}), DraftProblem::None, 0},
        {"more padding than a draft may add",
         Draft(kHeader, {Section(With(Properties("2"), 11, "100000"), kRectGeometry),
                         Section(With(Properties("2"), 11, "100000"), kRectGeometry)}),
         DraftProblem::Element, 3},
        {"first frame 0", Draft(kHeader, {Section(With(Properties("2"), 10, "0"), kRectGeometry)}),
         DraftProblem::Element, 2},
        {"last frame before the first",
         Draft(kHeader, {Section(With(With(Properties("2"), 10, "2"), 11, "1"), kRectGeometry)}),
         DraftProblem::Element, 2},
        {"display range beyond the frame limit",
         Draft(kHeader,
               {Section(With(With(Properties("2"), 10, "2147483647"), 11, "2147483647"), kRectGeometry)}),
         DraftProblem::Element, 2},
        {"path point with two values",
         Draft(kHeader,
               {Section(With(Properties("2"), 1, "5"), "1;2;3;4;5;6;7|1;2;3;4;5;6;7|\\/1,0\\/1,2;")}),
         DraftProblem::Element, 2},
        {"picture settings with four values",
         Draft(kHeader, {Section(With(Properties("2"), 1, "12"), "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0")}),
         DraftProblem::Element, 2},
        {"text style with ten values",
         Draft(kHeader,
               {Section(With(Properties("2"), 1, "15"), "1;2;3;4;5;6;7|1;2;3;4;5;6;7|\\/a,1,,0,0,0,0,0,0,")}),
         DraftProblem::Element, 2},
        {"segment picture without properties",
         Draft(kHeader,
               {Section(With(Properties("2"), 1, "13"), "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0\\*&|*/"
                                                        "BM|\\*-&+|*/|")}),
         DraftProblem::Element, 2},
        {"segment picture with two properties",
         Draft(kHeader,
               {Section(With(Properties("2"), 1, "13"), "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0\\*&|*/"
                                                        "BM)+_*(0,0|\\*-&+|*/|")}),
         DraftProblem::Element, 2},
        {"picture count beyond the pictures",
         Draft(kHeader, {Section(With(With(Properties("2"), 1, "13"), 6, "2"),
                                 "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0\\*&|*/BM)+_*(0,0,100|\\*-&+|*/|")}),
         DraftProblem::Element, 2},
        {"states beyond the frame limit",
         Draft(kHeader,
               {Section(With(Properties("2"), 1, "12"), std::string(100001, '|') + "\\/-1,0,0,0,0")}),
         DraftProblem::Element, 2},
    };
    // The case name and the reader's detail are in each message, so a failing row can be told
    // apart.
    for (const auto& c : cases) {
        const DraftReadResult read = ReadDraftText(c.text);
        EXPECT_EQ(read.Problem, c.problem) << c.name << ": " << read.Detail;
        EXPECT_EQ(read.FailedSection, c.failedSection) << c.name;
    }
}

// Reading stops at the bad section: the first rectangle stays and the third is never read. A
// header problem leaves no elements and no header.
TEST(DraftText, ProblemsCarryTheirMessagesAndOnlyWhatWasReadBeforeThem) {
    const std::string rect = Section(Properties("2"), kRectGeometry);
    std::vector<std::string> props27 = Properties("2");
    props27.pop_back();
    const DraftReadResult element =
        ReadDraftText(Draft(kHeader, {rect, Section(props27, kRectGeometry), rect}));
    EXPECT_STREQ(element.Message(), "读取动画信息错误！");
    EXPECT_EQ(element.Document.Elements.size(), 1u);
    EXPECT_TRUE(element.Document.HasHeader);

    const DraftReadResult header = ReadDraftText(Draft("1,2,3,4,5,6,550,400|1,1,25", {rect}));
    EXPECT_STREQ(header.Message(), "草稿文件读入错误");
    EXPECT_TRUE(header.Document.Elements.empty());
    EXPECT_FALSE(header.Document.HasHeader);
}

// Each reading here is accepted, not refused.
TEST(DraftText, LenientReadingsThatTheWriterCanProduce) {
    // 29 properties read the first 28; a header without "|" is no header but the elements are read.
    std::vector<std::string> props29 = Properties("2");
    // The 29th property is ignored; only the first 28 are used.
    props29.push_back("extra");
    DraftReadResult read = ReadDraftText(Draft("no header here", {Section(props29, kRectGeometry)}));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_FALSE(read.Document.HasHeader);
    ASSERT_EQ(read.Document.Elements.size(), 1u);
    EXPECT_EQ(read.Document.Elements[0].Kind, KindRectangle);

    // Layer numbers are clamped; a shape state without points keeps one point (0, 0).
    read = ReadDraftText(
        Draft(kHeader, {Section(With(Properties("2"), 8, "99999"), "1;2;3;4;5;6;7;|1;2;3;4;5;6;7;|\\/1,0"),
                        Section(With(Properties("2"), 8, "-3"), kRectGeometry)}));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    // A layer of 99999 is clamped to kDraftMaxLayer and -3 is raised to 0.
    EXPECT_EQ(read.Document.Elements[0].Layer, kDraftMaxLayer);
    EXPECT_EQ(read.Document.Elements[1].Layer, 0);
    // The first state ends in an empty point list, which reads as one point (0, 0) rather than
    // none.
    ASSERT_EQ(read.Document.Elements[0].States[0].Points.size(), 1u);
    EXPECT_FLOAT_EQ(read.Document.Elements[0].States[0].Points[0].X, 0.0f);

    // A picture without bytes and a segment without pictures leave no third block.
    read = ReadDraftText(Draft(
        kHeader, {Section(With(Properties("2"), 1, "12"), "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0\\*&|*/"),
                  Section(With(Properties("2"), 1, "13"), "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0\\*&|*/")}));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_TRUE(read.Document.Elements[0].PictureBytes.empty());
    EXPECT_TRUE(read.Document.Elements[1].SegmentFrames.empty());

    // Effect text (kind 14) is written like a shape and read like a picture: value 5 is its
    // transparency. A header without the frame-rate value has no frame-rate text.
    read = ReadDraftText(Draft("180,250,518,422,0,0,550,400,0,0,0,0,0,0|1,3",
                               {Section(With(Properties("2"), 1, "14"), kRectGeometry)}));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_EQ(read.Document.Elements[0].States[0].Transparency, 5);
    EXPECT_EQ(read.Document.Elements[0].States[0].PenColour, 0);
    EXPECT_FALSE(read.Document.Header.HasFrameRateText);

    // A header without a second block has no background picture.
    EXPECT_TRUE(read.Document.BackPictureBytes.empty());
}

} // namespace

// With range 1 to 5 and two states, the reader appends copies of the last state until there is one
// state per frame: 2 + 3 = 5 states, each copy with its two points.
TEST(DraftText, ElementWithFewerStatesThanItsRangeIsPaddedWithItsLastState) {
    // Frames 1 to 5 with two states: frames 3 to 5 show the second state again.
    const DraftReadResult read = ReadDraftText(
        Draft(kHeader, {Section(With(Properties("2"), 11, "5"), "1;2;3;4;5;6;7;0,0 |"
                                                                "8;9;3;4;5;6;7;1,2 3,4 |\\/1,0")}));
    ASSERT_TRUE(read.Ok()) << read.Detail;
    const ElementRecord& e = read.Document.Elements.at(0);
    ASSERT_EQ(e.States.size(), 5u);
    EXPECT_EQ(e.States[0].Left, 1);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(e.States[i].Left, 8) << i;
        EXPECT_EQ(e.States[i].Top, 9) << i;
        EXPECT_EQ(e.States[i].Points.size(), 2u) << i;
    }
    // A released slot (kind 0) is left as it was written.
    const DraftReadResult released = ReadDraftText(
        Draft(kHeader, {Section(With(With(Properties("2"), 11, "5"), 1, "0"), "1;2;3;4;5;6;7;0,0 |\\/1,0")}));
    ASSERT_TRUE(released.Ok()) << released.Detail;
    EXPECT_EQ(released.Document.Elements.at(0).States.size(), 1u);
}

// Sections are found wherever their separator stands: next to runs of its own bytes, overlapping
// a false start, at either end, in a text shorter than itself; the same as a plain search finds.
TEST(DraftText, SectionsAreFoundWhereverTheirSeparatorStands) {
    // Each body is scanned with DraftSections and compared with a split done by
    // std::string_view::find. The bodies mix runs of the separator's own bytes, partial
    // separators, embedded zero bytes and bodies shorter than the separator.
    const std::string sep(kDraftSectionSeparator);
    const std::string bodies[] = {
        "",
        "$",
        "|*&$!#*",
        sep,
        "a" + sep,
        sep + "b",
        "$$$$" + sep + "$$$" + sep + sep + "$",
        "|*&$|*&$!#*|*&$!#*|",
        std::string(1000, '|') + sep + std::string(1000, '$') + sep.substr(0, 7),
        std::string(3, '\0') + "$!#*|" + sep + "x",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        std::vector<std::string_view> found;
        DraftSections sections(body);
        for (std::string_view section; sections.Next(section);)
            found.push_back(section);
        std::vector<std::string_view> expected;
        // Reference split: each part runs from start to the next separator. The loop ends when
        // start reaches the end, so "a" + sep gives {"a"}, sep alone gives {""} and "" gives
        // nothing.
        for (size_t start = 0; start < body.size();) {
            const size_t at = std::string_view(body).find(sep, start);
            expected.push_back(
                std::string_view(body).substr(start, at == std::string::npos ? at : at - start));
            start = at == std::string::npos ? body.size() : at + sep.size();
        }
        EXPECT_EQ(found, expected);
    }
}

// The fingerprint follows the text the writer writes, without a copy of it: the same document
// hashes alike, a byte changed deep inside a large picture or a field changes it, and only the
// elements counted are taken.
TEST(DraftText, TheFingerprintFollowsEveryByteOfTheTextItCounts) {
    GoldenDocument g = BuildGolden();
    // Fingerprints the golden document with the given background and only its first count
    // elements.
    const auto print = [&](const std::string& back, size_t count) {
        return DraftTextFingerprint(g.header, back, g.elements, count);
    };
    const size_t all = g.elements.size();
    ASSERT_GE(all, 2u);
    // A 300000-byte background; changing byte 200001 checks that bytes well inside it are hashed.
    const std::string large(300000, 'x');
    const std::uint64_t base = print(large, all);
    EXPECT_EQ(print(large, all), base);
    std::string changed = large;
    changed[200001] = 'y';
    EXPECT_NE(print(changed, all), base);
    const std::uint64_t allButLast = print(large, all - 1);
    EXPECT_NE(allButLast, base);
    // A change in one element field changes the fingerprint; it is undone so that the later checks
    // start from the golden values again.
    g.elements.front().FirstFrame += 1;
    EXPECT_NE(print(large, all), base);
    g.elements.front().FirstFrame -= 1;
    // What a count leaves out does not count.
    g.elements.back().FirstFrame += 1;
    EXPECT_EQ(print(large, all - 1), allButLast);
}
