/*
 * Exercises the layer table and the frame range of elements. AddElementToLayer files an element
 * into LayerTable, stamps its Id and appends it to the undo list. MoveElementToLayer moves it
 * between layers, and SetElementDisplayRange and ExtendElementStates keep exactly one state per
 * shown frame. Layer 0 of the fixture begins with an entry 0 that its Count includes, while layers
 * made on demand start empty.
 */
#include "doc_fixture.h"

#include "platform/text/gbk.h"

#include <gtest/gtest.h>

// After a clear, layer 0 holds its leading 0 and then a and b in the order they were placed,
// giving a Count of 3. The expected movement and playback values are what a newly placed element
// gets.
TEST(Layers, ElementsPlacedAfterAClearAreListedInDrawingOrder) {
    DocFixture f;
    ClearDocument(f.state);
    const int a = f.AddShape(1, 1, 0);
    const int b = f.AddShape(1, 1, 0);
    EXPECT_EQ(f.state.LayerTable[0].Elements, (std::vector<int>{0, a, b}));
    EXPECT_EQ(f.state.LayerTable[0].Count, 3);
    const ElementRecord& r = f.state.Element(b);
    EXPECT_EQ(r.MoveInterval, 200);
    EXPECT_EQ(r.MoveStep, 2);
    EXPECT_EQ(r.PlayCount, 1);
    EXPECT_EQ(r.MoveCount, 1);
}

// Placing in layer 3 raises LayerCount to 4. The layers skipped below it are created equal to a
// default LayerRecord.
TEST(Layers, PlacingInAHigherLayerMakesTheLayersBelow) {
    DocFixture f;
    const int n = f.AddShape(1, 1, 3);
    EXPECT_EQ(f.state.LayerCount, 4);
    ASSERT_EQ(f.state.LayerTable.size(), 4u);
    EXPECT_EQ(f.state.LayerTable[1], LayerRecord{});
    EXPECT_EQ(f.state.LayerTable[3].Elements, std::vector<int>{n});
    EXPECT_EQ(f.state.Element(n).Layer, 3);
}

// Placing the same element again leaves Count at 2 (entry 0 plus n) and the undo list at one
// entry. It keeps the MoveInterval set by hand, but the Id is restamped as ElementSerial * 65536 +
// n, here 9 * 65536 + n = 589824 + n.
TEST(Layers, PlacingTwiceRestampsButAddsNoSecondEntryOrUndo) {
    DocFixture f;
    const int n = f.AddShape(1, 1, 0);
    f.state.Element(n).MoveInterval = 7;
    f.state.ElementSerial = 9;
    AddElementToLayer(f.state, n, 0);
    EXPECT_EQ(f.state.LayerTable[0].Count, 2);
    EXPECT_EQ(f.state.UndoList, std::vector<int>{n});
    EXPECT_EQ(f.state.Element(n).MoveInterval, 7);
    EXPECT_EQ(f.state.Element(n).Id, 9 * 65536 + n);
}

// With layers 0 to 2 in use, omitting the layer places the element in layer 2, the highest one.
TEST(Layers, OmittedLayerIsTheTopOne) {
    DocFixture f;
    f.AddShape(1, 1, 2);
    const int n = AllocateElementSlot(f.state);
    AddElementToLayer(f.state, n);
    EXPECT_EQ(f.state.Element(n).Layer, 2);
}

// The list holds 1 to 1000, and the new m makes 1001 entries, past the limit of a thousand.
// Trimming keeps 501 to 1000 plus m, which is 501 entries with 501 at the front.
TEST(Layers, UndoListPastAThousandKeepsTheNewest501) {
    DocFixture f;
    const int n = f.AddShape(1, 1);
    f.state.UndoList.assign(1000, n);
    for (int i = 0; i < 1000; ++i) {
        f.state.UndoList[static_cast<size_t>(i)] = i + 1;
    }
    const int m = AllocateElementSlot(f.state);
    AddElementToLayer(f.state, m, 0);
    ASSERT_EQ(f.state.UndoList.size(), 501u);
    EXPECT_EQ(f.state.UndoList.front(), 501);
    EXPECT_EQ(f.state.UndoList.back(), m);
}

// The first move leaves layer 0 as {0, n} and layer 1 empty.
TEST(Layers, MoveBetweenLayers) {
    DocFixture f;
    const int n = f.AddShape(1, 1, 1);
    MoveElementToLayer(f.state, n, 1, 0);
    EXPECT_EQ(f.state.Element(n).Layer, 0);
    EXPECT_EQ(f.state.LayerTable[0].Elements, (std::vector<int>{0, n}));
    EXPECT_EQ(f.state.LayerTable[1].Count, 0);
    // Not found in `from`: still added to `to`, and the table grows.
    MoveElementToLayer(f.state, n, 5, 4);
    EXPECT_EQ(f.state.LayerCount, 5);
    EXPECT_EQ(f.state.LayerTable[4].Elements, std::vector<int>{n});
    EXPECT_EQ(f.state.LayerTable[0].Count, 2); // untouched: n was not looked for there
    // Moving within the same layer leaves a single entry, with no duplicate.
    MoveElementToLayer(f.state, n, 4, 4);
    EXPECT_EQ(f.state.LayerTable[4].Elements, std::vector<int>{n});
}

namespace {

// A value of 0 for first or last means that end of the range is left as it is.
struct RangeCase {
    const char* name;
    int first;
    int last;
    int wantFirst;
    int wantLast;
    std::vector<int> wantLefts; // Left of each state; the fixture's states hold 0, 1, 2
};

} // namespace

class DisplayRange : public testing::TestWithParam<RangeCase> {};

// The shape spans frames 3 to 5 with lefts 0, 1 and 2. Frames added at either end copy the nearest
// existing state. Moving only the start drops states from the front (start 4 gives {1, 2}).
// Setting both ends keeps states from the front and pads or trims at the back (2 to 4 keeps {0, 1,
// 2}, and 6 to 6 keeps {0}). A start past the end pulls the end along and keeps the last state,
// and an end before the start is clamped to the start.
TEST_P(DisplayRange, KeepsOneStatePerShownFrame) {
    const RangeCase& c = GetParam();
    DocFixture f(10);
    const int n = f.AddShape(3, 5);
    SetElementDisplayRange(f.state, n, c.first, c.last);
    const ElementRecord& r = f.state.Element(n);
    EXPECT_EQ(r.FirstFrame, c.wantFirst);
    EXPECT_EQ(r.LastFrame, c.wantLast);
    std::vector<int> lefts;
    for (const FrameState& s : r.States) {
        lefts.push_back(s.Left);
    }
    EXPECT_EQ(lefts, c.wantLefts);
    EXPECT_EQ(static_cast<int>(r.States.size()), r.LastFrame - r.FirstFrame + 1);
}

INSTANTIATE_TEST_SUITE_P(Moves, DisplayRange,
                         testing::Values(RangeCase{"StartEarlier", 1, 0, 1, 5, {0, 0, 0, 1, 2}},
                                         RangeCase{"StartLater", 4, 0, 4, 5, {1, 2}},
                                         RangeCase{"StartPastTheEnd", 9, 0, 9, 9, {2}},
                                         RangeCase{"EndLater", 0, 7, 3, 7, {0, 1, 2, 2, 2}},
                                         RangeCase{"EndEarlier", 0, 4, 3, 4, {0, 1}},
                                         RangeCase{"EndBeforeTheStart", 0, 1, 3, 3, {0}},
                                         RangeCase{"ShiftBoth", 2, 4, 2, 4, {0, 1, 2}},
                                         RangeCase{"BothLonger", 2, 6, 2, 6, {0, 1, 2, 2, 2}},
                                         RangeCase{"BothShorter", 6, 6, 6, 6, {0}},
                                         RangeCase{"NothingGiven", 0, 0, 3, 5, {0, 1, 2}}),
                         [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// The first call gives frames 1 to 5 (5 states), and the second cuts the end to frame 4, leaving
// 4. States 0 and 1 are both copies of the original first state, which is why changing one of them
// tests the depth of the copy.
TEST(DisplayRange, StartThenEndOneAfterTheOther) {
    DocFixture f(10);
    const int n = f.AddShape(3, 5);
    SetElementDisplayRange(f.state, n, 1, 0);
    EXPECT_EQ(f.state.Element(n).States.size(), 5u);
    SetElementDisplayRange(f.state, n, 0, 4);
    EXPECT_EQ(f.state.Element(n).States.size(), 4u);
    // Copies are deep: changing one state's points leaves its neighbour alone.
    f.state.Element(n).States[0].Points[0].X = 5.0f;
    EXPECT_EQ(f.state.Element(n).States[1].Points[0].X, 0.0f);
}

// The states grow from frames 2 to 3 out to frame 6 of the six-frame fixture, and each added state
// copies the last one, whose Left is 1. Calling it again adds nothing.
TEST(ExtendElementStates, StretchesToTheLastUsedFrame) {
    DocFixture f(6);
    const int n = f.AddShape(2, 3);
    ExtendElementStates(f.state, n);
    EXPECT_EQ(f.state.Element(n).LastFrame, 6);
    ASSERT_EQ(f.state.Element(n).States.size(), 5u);
    EXPECT_EQ(f.state.Element(n).States[4].Left, 1);
    ExtendElementStates(f.state, n);
    EXPECT_EQ(f.state.Element(n).States.size(), 5u);
}

// The names come back in GBK, so they are converted before comparing. Kinds 1 to 16 are named, and
// 0 and 17, outside that range, give an empty string.
TEST(ElementKindName, NamesEveryKind) {
    EXPECT_EQ(platform::GbkToUtf8(ElementKindName(1)), "椭圆");
    EXPECT_EQ(platform::GbkToUtf8(ElementKindName(12)), "图片");
    EXPECT_EQ(platform::GbkToUtf8(ElementKindName(16)), "控制文本");
    EXPECT_EQ(ElementKindName(0), "");
    EXPECT_EQ(ElementKindName(17), "");
}
