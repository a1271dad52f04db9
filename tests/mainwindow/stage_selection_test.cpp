// The select tool: the selection rules of a press, moving the selection, the rubber band, the
// handle press's ratios, and what the release tells the panels; the stage keys.
#include "stage_fixture.h"

#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Three filled 10 by 10 squares: a at 10,10, b at 40,10 and c at 70,50. The select tool is active.
struct SelectFixture : ::testing::Test, StageFixture {
    SelectFixture() {
        a = AddShape(KindRectangle, 10, 10, 10, 10);
        b = AddShape(KindRectangle, 40, 10, 10, 10);
        c = AddShape(KindRectangle, 70, 50, 10, 10);
        for (int n : {a, b, c}) {
            state.Element(n).BrushType = 1;
            Rebuild(n);
        }
        Tool(kSelectTool);
    }
    std::vector<int>& Selection() { return state.SelectionList; }
    int a = 0;
    int b = 0;
    int c = 0;
};

} // namespace

TEST_F(SelectFixture, ShiftAddsWithoutRemovingOtherKeysSelectAlone) {
    // The third argument of Click is the key state: 2 is Shift, 3 adds Ctrl, and 1 (Ctrl) is used
    // in the segment test.
    Click(15, 15);
    EXPECT_EQ(Selection(), std::vector<int>{a});
    Click(45, 15, 2);
    EXPECT_EQ(Selection(), (std::vector<int>{a, b}));
    // The bounds of the selection join a's left edge (10) and b's right edge (50).
    EXPECT_EQ(state.SelectionBounds.left, 10);
    EXPECT_EQ(state.SelectionBounds.right, 50);
    Click(45, 15, 2); // already selected: no change
    EXPECT_EQ(Selection(), (std::vector<int>{a, b}));
    Click(75, 55, 3); // Shift with Ctrl is a plain press, outside the bounds
    EXPECT_EQ(Selection(), std::vector<int>{c});
}

TEST_F(SelectFixture, APressInsideAMultipleSelectionKeepsItOutsideReplacesIt) {
    Click(15, 15);
    Click(45, 15, 2);
    // 30,15 lies in the gap between a and b but inside the bounds from 10 to 50, so the selection
    // stays.
    Click(30, 15); // empty stage inside the bounds
    EXPECT_EQ(Selection(), (std::vector<int>{a, b}));
    Click(75, 55);
    EXPECT_EQ(Selection(), std::vector<int>{c});
}

TEST_F(SelectFixture, EmptyStageClearsTheSelectionBesideTheStageGivesTheStageHandles) {
    Click(15, 15);
    Click(50, 40);
    // A selection of {0} means nothing is selected.
    EXPECT_EQ(Selection(), std::vector<int>{0});
    EXPECT_EQ(state.OutsideCanvasClick, 0);
    // The stage here spans 0 to 100 by 0 to 80, so each of these points lies just outside one of
    // its four sides.
    for (POINT p : std::vector<POINT>{{-3, 40}, {50, -2}, {101, 40}, {50, 81}}) {
        Click(p.x, p.y);
        EXPECT_EQ(state.OutsideCanvasClick, 1) << p.x << "," << p.y;
    }
    Click(100, 80); // the far corner belongs to the stage
    EXPECT_EQ(state.OutsideCanvasClick, 0);
}

TEST_F(SelectFixture, TheReleaseShowsTheSelectedElementAndItsFramesOrHidesThem) {
    SetElementDisplayRange(state, a, 1, 3);
    Click(15, 15);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(host.boxVisible);
    EXPECT_EQ(state.FrameTable[2].Mark, 1);
    EXPECT_EQ(state.FrameTable[3].Mark, 0);
    Click(50, 40);
    EXPECT_FALSE(host.boxVisible);
    EXPECT_EQ(state.FrameTable[0].Mark, 0);
    EXPECT_EQ(state.FrameTable[2].Mark, 0);
}

TEST_F(SelectFixture, DraggingMovesTheSelectionInTheCurrentFrameOnly) {
    SetElementDisplayRange(state, a, 1, 2);
    Click(15, 15);
    Click(45, 15, 2);
    // The drag moves by +10,+5 from 15,15 to 25,20, so a goes from 10,10 to 20,15 and b's left
    // from 40 to 50.
    Drag({{15, 15}, {20, 17}, {25, 20}});
    EXPECT_EQ(state.Element(a).States[0].Left, 20);
    EXPECT_EQ(state.Element(a).States[0].Top, 15);
    EXPECT_EQ(state.Element(a).States[1].Left, 10); // frame 2 keeps its place
    EXPECT_EQ(state.Element(b).States[0].Left, 50);
    EXPECT_EQ(state.SelectionBounds.left, 20);
    EXPECT_EQ(Selection(), (std::vector<int>{a, b}));
}

TEST_F(SelectFixture, CtrlMovesASegmentInEveryFrameAndTheRestInTheCurrentFrame) {
    CreateElementOptions options;
    options.left = 20;
    options.top = 40;
    options.asSegment = 1;
    CreateElement(state, {SolidPngBytes(Qt::red, 10, 10), SolidPngBytes(Qt::blue, 10, 10)}, options);
    // The segment is the last element added, so its number equals the length of the element list.
    const int segment = static_cast<int>(state.ElementList.size());
    ASSERT_EQ(state.Element(segment).Kind, KindSegment);
    const size_t frames = state.Element(segment).States.size();
    ASSERT_GT(frames, 2u);
    SetElementDisplayRange(state, a, 1, 3);
    state.CurrentFrame = 2;
    Click(25, 45);
    Click(15, 15, 2);
    ASSERT_EQ(Selection(), (std::vector<int>{segment, a}));
    // A Ctrl drag by +10,+5 moves the segment from 20,40 to 30,45 in every state, but moves a only
    // in state 1, the current frame 2.
    Drag({{25, 45}, {30, 47}, {35, 50}}, 1);
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(state.Element(segment).States[i].Left, 30) << i;
        EXPECT_EQ(state.Element(segment).States[i].Top, 45) << i;
    }
    const std::vector<FrameState>& rect = state.Element(a).States;
    EXPECT_EQ(rect[1].Left, 20);
    EXPECT_EQ(rect[1].Top, 15);
    EXPECT_EQ(rect[0].Left, 10);
    EXPECT_EQ(rect[2].Left, 10);
    // Without Ctrl the segment moves in the current frame only.
    Drag({{35, 55}, {40, 55}});
    EXPECT_EQ(state.Element(segment).States[1].Left, 35);
    EXPECT_EQ(state.Element(segment).States[0].Left, 30);
    EXPECT_EQ(state.Element(segment).States[2].Left, 30);
}

TEST_F(SelectFixture, TheRubberBandSelectsLiveElementsWhoseCentreItHolds) {
    const int gone = AddShape(KindRectangle, 20, 30, 10, 10);
    ReleaseElementSlot(state, gone);
    const int later = AddShape(KindRectangle, 30, 30, 4, 4, {}, 2, 2);
    // The band from 5,5 to 55,45 holds the centres of a (15,15) and b (45,15) but not c's (75,55).
    // later's centre at 32,32 also lies inside it, yet later is not selected.
    Drag({{5, 5}, {30, 30}, {55, 45}});
    EXPECT_EQ(Selection(), (std::vector<int>{a, b}));
    EXPECT_EQ(state.SelectionBounds.left, 10);
    EXPECT_EQ(state.SelectionBounds.bottom, 20);
    // After the release the band's rectangle reads 0 again.
    EXPECT_EQ(state.DragRect.right, 0);
    // A state list shorter than the range is passed over, not read past.
    state.Element(later).FirstFrame = 1;
    state.Element(later).LastFrame = 2;
    state.CurrentFrame = 2;
    Drag({{1, 1}, {99, 79}});
    EXPECT_EQ(Selection(), std::vector<int>{0});
    // Dragged up and to the left the band holds nothing.
    state.CurrentFrame = 1;
    Drag({{55, 45}, {5, 5}});
    EXPECT_EQ(Selection(), std::vector<int>{0});
}

TEST_F(SelectFixture, AHandlePressTakesTheRatiosOnlyOfSidesThatAreNotZero) {
    ElementRecord& e = state.Element(a);
    e.CentreX = 5;
    e.CentreY = 2;
    // The height of 20 puts a's box at 10 to 20 by 10 to 30, so the bottom-right handle answers at
    // 21,31.
    e.States[0].Height = 20;
    Click(15, 15);
    Render(1);
    Down(21, 31); // bottom-right handle
    EXPECT_EQ(edit.HandleUnderMouse, 4);
    EXPECT_EQ(Selection(), std::vector<int>{a});
    EXPECT_DOUBLE_EQ(edit.ResizeRatios[0], 2.0);
    EXPECT_DOUBLE_EQ(edit.ResizeRatios[1], 0.5);
    EXPECT_DOUBLE_EQ(edit.ResizeRatios[2], 0.1);
    Up(21, 31);
    // With a width of 0 the handle moves to 11,31. Only the third ratio is taken, and every ratio
    // stays finite.
    e.States[0].Width = 0;
    Render(1);
    Down(11, 31);
    EXPECT_EQ(edit.HandleUnderMouse, 4);
    EXPECT_FALSE(edit.RatioTaken[0]);
    EXPECT_FALSE(edit.RatioTaken[1]);
    EXPECT_TRUE(edit.RatioTaken[2]);
    for (double r : edit.ResizeRatios) {
        EXPECT_TRUE(std::isfinite(r));
    }
    Up(11, 31);
    // Not shown in the current frame: no state is read and the selection stays.
    state.CurrentFrame = 2;
    // a has a state only for frame 1, so in frame 2 the press reads no state and leaves the
    // selection as it was.
    Down(11, 31);
    EXPECT_EQ(Selection(), std::vector<int>{a});
}

TEST_F(SelectFixture, TheHoverPointerShowsHandlesElementsOrTheCross) {
    Move(15, 15);
    // Over an element the select tool shows the four-way pointer; over empty stage it shows the
    // cross. A drawing tool shows the cross even over an element.
    EXPECT_EQ(edit.ShownPointer, PointerSizeAll);
    Move(60, 40);
    EXPECT_EQ(edit.ShownPointer, PointerCross);
    Tool(KindRectangle);
    Move(15, 15);
    EXPECT_EQ(edit.ShownPointer, PointerCross);
}

TEST(StageKeys, CtrlEnterIsSwallowedEveryOtherKeyGoesOn) {
    StageFixture f;
    // The last argument is the key state, and false means the key is swallowed. Only Ctrl alone
    // with Enter is swallowed: Enter with no modifier, Enter with Ctrl and Shift, and Ctrl with
    // another key all go on.
    EXPECT_FALSE(StageKeyDown(f.state, f.edit, f.host, kEnterKey, 1));
    EXPECT_TRUE(StageKeyDown(f.state, f.edit, f.host, kEnterKey, 0));
    EXPECT_TRUE(StageKeyDown(f.state, f.edit, f.host, kEnterKey, 3));
    EXPECT_TRUE(StageKeyDown(f.state, f.edit, f.host, 'A', 1));
}

TEST(StageToolChoice, ADrawingToolClearsTheSelectionAndAbandonsAShapeTheSelectToolKeepsIt) {
    StageFixture f;
    const int n = f.AddShape(KindRectangle, 10, 10, 10, 10);
    f.state.SelectionList = {n};
    f.host.boxVisible = true;
    f.Tool(kSelectTool);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{n});
    EXPECT_TRUE(f.host.boxVisible);
    // A rubber band in progress is abandoned (reset to 0) when a drawing tool is chosen.
    f.state.RubberBandState = 2;
    f.Tool(KindEllipse);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
    EXPECT_FALSE(f.host.boxVisible);
    EXPECT_EQ(f.state.RubberBandState, 0);
    EXPECT_EQ(f.edit.LastDrawingTool, KindEllipse);
    // The toggle switches from a drawing tool to the select tool and back to the last drawing
    // tool. In a fresh fixture where no drawing tool was ever chosen, it returns 0.
    EXPECT_EQ(ToggleMoveToolTarget(f.state, f.edit), kSelectTool);
    f.Tool(kSelectTool);
    EXPECT_EQ(ToggleMoveToolTarget(f.state, f.edit), KindEllipse);
    StageFixture g;
    g.Tool(kSelectTool);
    EXPECT_EQ(ToggleMoveToolTarget(g.state, g.edit), 0);
}
