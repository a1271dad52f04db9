// The looser reading rules a program can ask of the draft reader (the player's), against the
// designer's defaults on the same texts.

#include "document/draft/draft_document.h"
#include "draft_sections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace draft_test;

DraftReadRules Loose() {
    DraftReadRules rules;
    rules.MinHeaderValues = 9;
    rules.MinCanvasSide = 0;
    rules.CheckDesignerHeader = false;
    rules.RequireEveryPiece = false;
    rules.CheckDisplayRange = false;
    return rules;
}

TEST(DraftReadRules, HeaderChecksFollowTheRules) {
    DraftReadRules nine;
    nine.MinHeaderValues = 9;
    DraftReadRules emptyStage;
    emptyStage.MinCanvasSide = 0;
    DraftReadRules noDesignerValues;
    noDesignerValues.CheckDesignerHeader = false;
    const struct {
        const char* name;
        std::string header;
        DraftReadRules rules;
        bool ok;
    } cases[] = {
        {"9 values by default", "1,2,3,4,5,6,550,400,255|1,3,25", {}, false},
        {"9 values when 9 are enough", "1,2,3,4,5,6,550,400,255|1,3,25", nine, true},
        {"8 values when 9 are needed", "1,2,3,4,5,6,550,400|1,3,25", nine, false},
        {"canvas 0 wide by default", "1,2,3,4,0,0,0,400,0,0,0,0,0,0|1,3,25", {}, false},
        {"canvas 0 wide when allowed", "1,2,3,4,0,0,0,400,0,0,0,0,0,0|1,3,25", emptyStage, true},
        {"negative canvas when 0 is allowed", "1,2,3,4,0,0,-1,400,0,0,0,0,0,0|1,3,25", emptyStage, false},
        {"canvas too wide under any rules", "1,2,3,4,0,0,99999,400,0,0,0,0,0,0|1,3,25", Loose(), false},
        {"negative panel unchecked", "-1,2,3,4,0,0,550,400,0,0,0,0,0,0|1,3,25", noDesignerValues, true},
        {"negative frame count unchecked", "1,2,3,4,0,0,550,400,0,0,0,0,0,0|1,-5,25", noDesignerValues, true},
        {"no frame count unchecked", "1,2,3,4,0,0,550,400,0,0,0,0,0,0|7", noDesignerValues, true},
    };
    for (const auto& c : cases) {
        const DraftReadResult read = ReadDraftText(Draft(c.header, {}), c.rules);
        EXPECT_EQ(read.Ok(), c.ok) << c.name << ": " << read.Detail;
        EXPECT_EQ(read.Document.HasHeader, c.ok) << c.name;
        EXPECT_EQ(read.Problem, c.ok ? DraftProblem::None : DraftProblem::Header) << c.name;
    }

    // What a short header lacks reads as 0; a frame count is taken as written.
    DraftReadResult read = ReadDraftText(Draft("1,2,3,4,5,6,550,400,255|1,-5,25", {}), Loose());
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_EQ(read.Document.Header.BackColour, 255);
    EXPECT_EQ(read.Document.Header.FitMode, 0);
    EXPECT_EQ(read.Document.Header.ShownHeight, 0);
    EXPECT_EQ(read.Document.Header.FrameCount, -5);
    EXPECT_EQ(read.Document.Header.FrameRateText, "25");
    read = ReadDraftText(Draft("1,2,3,4,5,6,550,400,255|7", {}), Loose());
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_EQ(read.Document.Header.CurrentFrame, 7);
    EXPECT_EQ(read.Document.Header.FrameCount, 0);
    EXPECT_FALSE(read.Document.Header.HasFrameRateText);
}

// Sections the designer refuses for a missing piece, read under the loose rules: what is
// missing reads as 0 or empty, and what is there is read.
TEST(DraftReadRules, MissingPiecesReadAsZeroOrEmptyWhenNotRequired) {
    const std::string draft = Draft(
        kHeader, {
                     "a;2;" + std::string(26, ';'),                                         // 1 no geometry
                     Section(Properties("2"), "1;2;3;4;5;6;7;0,0 |"),                       // 2 no settings
                     Section(Properties("2"), "1;2;3;4;5;6|1;2;3;4;5;6;7;5 |\\/1"),         // 3
                     Section(Properties("5"), "1;2;3;4;5;6;7|1;2;3;4;5;6;7|\\/1,0\\/1,2;"), // 4 path
                     Section(Properties("12"), "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,8"),      // 5 picture
                     Section(Properties("15"), "1;2;3;4;5;6;7|1;2;3;4;5;6;7|\\/a,1,,0,0,0,0,0,0,"), // 6 text
                     Section(Properties("13"), "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0\\*&|*/" // 7 segment
                                               "BM|\\*-&+|*/|PN)+_*(4,5|\\*-&+|*/|"),
                 });
    const DraftReadResult strict = ReadDraftText(draft);
    EXPECT_EQ(strict.Problem, DraftProblem::Element);
    EXPECT_EQ(strict.FailedSection, 2);

    const DraftReadResult read = ReadDraftText(draft, Loose());
    ASSERT_TRUE(read.Ok()) << read.Detail;
    const auto& e = read.Document.Elements;
    ASSERT_EQ(e.size(), 7u);

    EXPECT_EQ(e[0].Kind, KindRectangle);
    EXPECT_TRUE(e[0].States.empty());

    ASSERT_EQ(e[1].States.size(), 1u);
    EXPECT_EQ(e[1].States[0].PenWidth, 7);
    EXPECT_EQ(e[1].BrushType, 0);

    // A state with six values, a point with one coordinate, a shape style with one value.
    ASSERT_EQ(e[2].States.size(), 2u);
    EXPECT_EQ(e[2].States[0].BrushColour, 6);
    EXPECT_EQ(e[2].States[0].PenWidth, 0);
    ASSERT_EQ(e[2].States[1].Points.size(), 1u);
    EXPECT_EQ(e[2].States[1].Points[0].X, 5.0f);
    EXPECT_EQ(e[2].States[1].Points[0].Y, 0.0f);
    EXPECT_EQ(e[2].BrushType, 1);
    EXPECT_EQ(e[2].PenType, 0);

    // A path point with two values.
    ASSERT_EQ(e[3].PathPoints.size(), 1u);
    EXPECT_EQ(e[3].PathPoints[0].Y, 2.0f);
    EXPECT_EQ(e[3].PathPointTypes, (std::vector<std::uint8_t>{0}));

    // Picture settings with four values.
    EXPECT_EQ(e[4].Bounds.Width, 8.0f);
    EXPECT_EQ(e[4].Bounds.Height, 0.0f);

    // A text style with ten values and no text part.
    EXPECT_EQ(e[5].Text.FontName, "a");
    EXPECT_EQ(e[5].Text.FontSize, 1);
    EXPECT_EQ(e[5].Text.TypingFrames, 0);
    EXPECT_TRUE(e[5].Text.Text.empty());

    // Segment pictures without their properties or with two of three. Their bytes are no
    // pictures: they are set aside, each with its place.
    ASSERT_EQ(e[6].SegmentFrames.size(), 2u);
    const auto& refused = read.Document.RefusedPictures;
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(std::tie(refused[0].Element, refused[0].Frame, refused[0].Bytes), std::make_tuple(7, 1, "BM"));
    EXPECT_EQ(std::tie(refused[1].Element, refused[1].Frame, refused[1].Bytes), std::make_tuple(7, 2, "PN"));
    EXPECT_EQ(e[6].SegmentFrames[0].Delay, 0);
    EXPECT_EQ(e[6].SegmentFrames[1].OffsetX, 4);
    EXPECT_EQ(e[6].SegmentFrames[1].OffsetY, 5);
    EXPECT_EQ(e[6].SegmentFrames[1].Delay, 0);
}

TEST(DraftReadRules, DisplayRangeAndPictureCountAreTakenAsWrittenWhenUnchecked) {
    std::vector<std::string> beyond = Properties("2");
    beyond[11] = "5"; // frames 1 to 5 with two states
    std::vector<std::string> segment = Properties("13");
    segment[6] = "3"; // three pictures counted, one there
    const std::string draft = Draft(
        kHeader, {Section(beyond, "1;2;3;4;5;6;7;0,0 |1;2;3;4;5;6;7;0,0 |\\/1,0"),
                  Section(segment, "1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0\\*&|*/BM)+_*(0,0,100|\\*-&+|*/|")});
    EXPECT_EQ(ReadDraftText(draft).Problem, DraftProblem::Element);

    DraftReadRules rules;
    rules.CheckDisplayRange = false;
    const DraftReadResult read = ReadDraftText(draft, rules);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_EQ(read.Document.Elements[0].LastFrame, 5);
    EXPECT_EQ(read.Document.Elements[0].States.size(), 2u);
    EXPECT_EQ(read.Document.Elements[1].SegmentFrameCount, 3);
}

TEST(DraftReadRules, WhatNoRulesLoosen) {
    std::vector<std::string> props27 = Properties("2");
    props27.pop_back();
    const std::string rect = Section(Properties("2"), "1;2;3;4;5;6;7;0,0 |1;2;3;4;5;6;7;0,0 |\\/1,0");
    std::vector<std::string> layered = Properties("2");
    layered[8] = "2000000000";
    const std::string farLayer = Section(layered, "1;2;3;4;5;6;7;0,0 |1;2;3;4;5;6;7;0,0 |\\/1,0");

    // 27 properties: the elements before stay in the result.
    DraftReadResult read =
        ReadDraftText(Draft(kHeader, {rect, Section(props27, "1;2|\\/1,0"), rect}), Loose());
    EXPECT_EQ(read.Problem, DraftProblem::Element);
    EXPECT_EQ(read.FailedSection, 3);
    EXPECT_EQ(read.Document.Elements.size(), 1u);
    EXPECT_TRUE(read.Document.HasHeader);

    // More states than frames can exist.
    read = ReadDraftText(
        Draft(kHeader, {Section(Properties("12"), std::string(100001, '|') + "\\/-1,0,0,0,0")}), Loose());
    EXPECT_EQ(read.Problem, DraftProblem::Element);

    // Layers are clamped; a section of kind 0 is a released slot.
    read = ReadDraftText(Draft(kHeader, {farLayer, Section(Properties("0"), "\\/")}), Loose());
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_EQ(read.Document.Elements[0].Layer, kDraftMaxLayer);
    EXPECT_EQ(read.Document.Elements[1].NoHitTest, 1);
}

} // namespace
