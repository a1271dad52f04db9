// The player's steps on top of the shared draft reader: sections the designer would refuse,
// slots that are not in use, and a header read only from its own block.

#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "test_payloads.h"

#include <gtest/gtest.h>

using platform::FakeUiServices;
using namespace player_test;

namespace {

// The 28 properties of an element of `kind` shown in frames 1 to 3 on `layer`.
std::string Properties(const std::string& kind, const std::string& layer = "0") {
    const std::vector<std::string> p = {"e", kind, "0", "0", "0", "1", "0", "0", layer, "0",
                                        "1", "3",  "0", "0", "0", "0", "0", "0", "0",   "",
                                        "0", "0",  "",  "0", "",  "",  "",  ""};
    std::string s;
    for (const auto& v : p) {
        s += v + ";";
    }
    return s;
}

std::string Draft(const std::string& header, const std::vector<std::string>& sections) {
    std::string text = "v1000" + header + "|*&$!#*|";
    for (const auto& s : sections) {
        text += s + "|*&$!#*|";
    }
    return text;
}

const char* kHeader = "0,0,0,0,0,0,30,20,0,0,0,0,0,0|2,3,10\\*&|*/";

} // namespace

TEST(PlayerDraftRules, SectionsTheDesignerRefusesStillPlay) {
    const std::vector<std::string> sections = {
        Properties("2", "1"),                                  // no geometry block at all
        Properties("2") + "\\*&|*/1;2;3;4;5;6;7;0,0 |",        // states but no shape style
        Properties("13") + "\\*&|*/1;2;3;4;100|\\/-1,0,0,0,0", // a segment without pictures
        Properties("2") + "\\*&|*/1;2;3;4;9;8;7;0,0 |\\/1,0",  // one state for three frames
    };
    ASSERT_EQ(ReadDraftText(Draft(kHeader, sections)).Problem, DraftProblem::Element);

    PlayerState state;
    FakeUiServices ui;
    const PlayerDraftResult result = LoadPlayerDraft(Draft(kHeader, sections), state, ui);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(result.Problem, PlayerDraftProblem::None);
    EXPECT_EQ(result.ElementsRead, 4);
    ASSERT_EQ(state.ElementList.size(), 4u);
    // Every record keeps one state at least, as a new record has.
    for (const ElementRecord& e : state.ElementList)
        EXPECT_GE(e.States.size(), 1u);
    EXPECT_EQ(state.Element(2).States[0].PenWidth, 7);
    EXPECT_EQ(state.Element(2).BrushType, 0);
    // The saved frame 2 lies beyond the one state: the pen starts from the first.
    EXPECT_EQ(state.Element(4).RenderCache.AppliedPenColour, 9);
    EXPECT_EQ(state.LayerTable[0].Elements, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(state.LayerTable[1].Elements, (std::vector<int>{1}));
}

TEST(PlayerDraftRules, ASegmentClaimingPicturesItDoesNotHoldPlaysAsNothing) {
    // Property 7, the picture count, says 2; the section holds no picture at all. A red
    // rectangle underneath shows that the segment leaves the stage as it was.
    std::string segment = Properties("13", "1") + "\\*&|*/1;2;3;4;100|1;2;3;4;100|1;2;3;4;100|\\/-1,0,0,0,0";
    segment.replace(segment.find(";1;0;0;1;0;"), 11, ";1;2;0;1;0;");
    const std::string square = "0;0;10;10;255;255;1;0,0 |";
    const std::string red = Properties("2") + "\\*&|*/" + square + square + square + "\\/1,0";
    PlayerState state;
    FakeUiServices ui;
    const PlayerDraftResult result = LoadPlayerDraft(Draft(kHeader, {red, segment}), state, ui);
    ASSERT_EQ(result.ElementsRead, 2);
    ASSERT_EQ(state.Element(2).SegmentFrameCount, 2);
    ASSERT_TRUE(state.Element(2).SegmentFrames.empty());
    PlayerStage stage(state, result.SavedCurrentFrame);
    for (int frame = 1; frame <= 3; ++frame) {
        stage.Render(state, frame);
        const QImage shown = stage.Frame();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixel(2, 3), 0xFFFF0000u) << "frame " << frame;
    }
}

TEST(PlayerDraftRules, ASectionOfNoKindIsAFreeSlot) {
    const std::string rect = Properties("2") + "\\*&|*/1;2;3;4;5;6;7;0,0 |\\/1,0";
    PlayerState state;
    FakeUiServices ui;
    LoadPlayerDraft(Draft(kHeader, {Properties("0") + "\\*&|*/\\/0,0", rect}), state, ui);
    ASSERT_EQ(state.ElementList.size(), 2u);
    EXPECT_FALSE(state.Element(1).IsLive());
    EXPECT_EQ(state.Element(1).Id, 1);
    EXPECT_EQ(state.FreeSlots, (std::vector<int>{1}));
    EXPECT_EQ(state.LayerTable[0].Elements, (std::vector<int>{0, 2}));
}

TEST(PlayerDraftRules, HeaderIsReadFromItsOwnBlockOnly) {
    // No "|" in the header text, but one in the separator and the picture behind it: no header.
    PlayerState state;
    FakeUiServices ui;
    const PlayerDraftResult result =
        LoadPlayerDraft(Draft("0,0,0,0,0,0,30,20,0\\*&|*/BM|1,2,3", {}), state, ui);
    EXPECT_FALSE(result.HeaderRead);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(state.CanvasSettings.Width, 0);
    EXPECT_EQ(state.FrameCount, 0);
}

// The player never draws the background picture: bytes no decoder knows are kept as they are,
// and their size still counts against the memory budget.
TEST(PlayerDraftRules, AnUndecodableBackgroundPictureStillPlays) {
    const std::string text = Draft(std::string(kHeader) + "not a picture at all", {Properties("2")});
    // The designer, which draws it, leaves it out.
    ASSERT_EQ(ReadDraftText(text).Document.RefusedPictures.size(), 1u);
    EXPECT_EQ(ReadDraftText(text, kPlayerDraftRules).Document.BackPictureBytes, "not a picture at all");

    PlayerState state;
    FakeUiServices ui;
    const PlayerDraftResult result = LoadPlayerDraft(text, state, ui);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(result.HeaderRead);
    EXPECT_EQ(result.ElementsRead, 1);
    EXPECT_EQ(state.CanvasSettings.Width, 30);
    EXPECT_EQ(state.FrameCount, 3);

    DraftReadRules small = kPlayerDraftRules;
    small.MemoryBudget = 64 << 10;
    const std::string large = Draft(std::string(kHeader) + std::string(100 << 10, 'x'), {});
    const DraftReadResult tight = ReadDraftText(large, small);
    ASSERT_TRUE(tight.Ok()) << tight.Detail;
    EXPECT_TRUE(tight.Document.BackPictureBytes.empty());
    ASSERT_EQ(tight.Document.RefusedPictures.size(), 1u);
    EXPECT_TRUE(tight.Document.RefusedPictures[0].Bytes.empty()); // not even they were held
    EXPECT_EQ(ReadDraftText(large, kPlayerDraftRules).Document.BackPictureBytes.size(),
              std::size_t{100} << 10);
}

TEST(PlayerDraftRules, MotionSettingsKeepTheirNames) {
    // The player's records are the document's: property 15 is where a motion path starts and
    // property 25 whether it is relative, as the shared renderer reads them.
    ElementRecord shape = FilledRectangle(0, 0, 5, 5, 0, 1, 1);
    shape.MotionPathStart = 3;
    shape.MotionPathRelative = 1;
    std::vector<ElementRecord> list;
    list.push_back(std::move(shape));
    PlayerState state;
    FakeUiServices ui;
    LoadPlayerDraft(player_test::Draft(Header(10, 10, 0, 1, "10"), list), state, ui);
    ASSERT_EQ(state.ElementList.size(), 1u);
    EXPECT_EQ(state.Element(1).MotionPathStart, 3);
    EXPECT_EQ(state.Element(1).MotionPathRelative, 1);
}
