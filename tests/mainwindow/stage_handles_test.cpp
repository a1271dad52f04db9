// Dragging handles: an element's edges, its proportional corner, control points and centre;
// the stage's edges; and the polygon, path and text tools that finish with a later step.
#include "stage_fixture.h"

#include "mainwindow/stage/hit_test.h"
#include "mainwindow/stage/text_tool.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

namespace {

struct HandleFixture : ::testing::Test, StageFixture {
    // A selected element with its handles computed, as the drawing tick leaves them.
    int Selected(short kind, int left, int top, int w, int h, std::vector<GpPointF> points = {}) {
        const int n = AddShape(kind, left, top, w, h, std::move(points));
        Tool(kSelectTool);
        state.SelectionList = {n};
        Render(1);
        return n;
    }
    FrameState& S(int n) { return state.Element(n).States[0]; }
};

} // namespace

TEST_F(HandleFixture, EdgeHandlesMoveTheirEdgesAndRescaleTheCentre) {
    const int n = Selected(KindRectangle, 20, 20, 40, 20);
    state.Element(n).CentreX = 20;
    state.Element(n).CentreY = 10;
    Render(1);
    // Handle 4 (bottom right) at (61, 41): right and bottom follow the mouse.
    Drag({{61, 41}, {66, 44}, {71, 51}});
    EXPECT_EQ(S(n).Width, 50);
    EXPECT_EQ(S(n).Height, 30);
    EXPECT_EQ(state.Element(n).CentreX, 25);
    EXPECT_EQ(state.Element(n).CentreY, 15);
    Render(1);
    // Handle 8 (top left) at (13, 13): left and top move, the far edges stay.
    Drag({{13, 13}, {3, 8}});
    EXPECT_EQ(S(n).Left, 10);
    EXPECT_EQ(S(n).Top, 15);
    EXPECT_EQ(S(n).Width, 60);
    EXPECT_EQ(S(n).Height, 35);
    // Past the opposite edge the size turns negative and stays so; the shape stays clickable.
    Render(1);
    Drag({{71, 30}, {0, 30}}); // handle 3, right centre
    EXPECT_EQ(S(n).Width, -11);
    EXPECT_EQ(HitElement(state, 10, 30), n);
}

TEST_F(HandleFixture, ShiftOnTheCornerKeepsTheProportionOfThePress) {
    const int n = Selected(KindEllipse, 20, 20, 40, 20);
    Drag({{61, 41}, {81, 41}}, 2);
    EXPECT_EQ(S(n).Width, 60);
    EXPECT_EQ(S(n).Height, 30);
    // A zero width at the press takes no ratio: the height stays as it is.
    S(n).Width = 0;
    Render(1);
    Drag({{21, 51}, {41, 51}}, 2);
    EXPECT_EQ(S(n).Width, 20);
    EXPECT_EQ(S(n).Height, 30);
}

TEST_F(HandleFixture, ControlPointsAndTheCentreMoveByTheDrag) {
    const int n = Selected(KindRectangle, 20, 20, 40, 20);
    Drag({{20, 20}, {25, 23}}); // centre handle 11 around (20, 20)
    EXPECT_EQ(state.Element(n).CentreX, 5);
    EXPECT_EQ(state.Element(n).CentreY, 3);
    // A gradient's two ends carry handles 9 and 10.
    ElementRecord& e = state.Element(n);
    e.BrushType = 2;
    S(n).Points = {{20, -12}, {20, 32}};
    Render(1);
    ASSERT_EQ(state.RotateHandlePoint.x, 38);
    Drag({{39, 7}, {44, 9}});
    EXPECT_FLOAT_EQ(S(n).Points[0].X, 25);
    EXPECT_FLOAT_EQ(S(n).Points[0].Y, -10);
    EXPECT_FLOAT_EQ(S(n).Points[1].Y, 32);
}

TEST_F(HandleFixture, TheStageHandlesResizeTheStageAndMoveItsOrigin) {
    TextHost text;
    Tool(kSelectTool);
    Click(110, 40); // beside the stage: the stage carries handles
    ASSERT_EQ(state.OutsideCanvasClick, 1);
    Render(1);
    // Right centre handle of the 100 x 80 stage at (101, 37).
    StageMouseDown(state, edit, text, BoardX(101), BoardY(37), 0);
    ASSERT_EQ(edit.HandleUnderMouse, 3);
    StageMouseMove(state, edit, text, BoardX(111), BoardY(37), 0);
    EXPECT_EQ(state.CanvasSettings.Width, 110);
    EXPECT_EQ(text.canvas, QSize(110, 80));
    StageMouseUp(state, edit, text, BoardX(111), BoardY(37), 0);
    Render(1);
    // Top centre handle: the stage grows upwards and its origin moves up with it.
    const int originY = state.CanvasSettings.OriginY;
    StageMouseDown(state, edit, text, BoardX(state.HandleRects[0].left), BoardY(state.HandleRects[0].top), 0);
    ASSERT_EQ(edit.HandleUnderMouse, 1);
    StageMouseMove(state, edit, text, BoardX(state.HandleRects[0].left), BoardY(state.HandleRects[0].top) - 4,
                   0);
    EXPECT_EQ(state.CanvasSettings.Height, 84);
    EXPECT_EQ(state.CanvasSettings.OriginY, originY - 4);
}

TEST_F(HandleFixture, PolygonsTakeOnePointPerPressAndFinishOnTheRightButton) {
    Tool(KindPolygon);
    Click(10, 10);
    Click(40, 10);
    StageRightButtonDown(state, edit, host, BoardX(30), BoardY(30), 0);
    EXPECT_TRUE(Live().empty()); // two points are no polygon
    EXPECT_EQ(state.RubberBandState, 0);
    Click(10, 10);
    Click(60, 10);
    Click(30, 50);
    EXPECT_EQ(state.RubberBandState, 2);
    StageRightButtonDown(state, edit, host, BoardX(30), BoardY(30), 0);
    ASSERT_EQ(Live().size(), 1u);
    const ElementRecord& e = state.Element(Live().front());
    EXPECT_EQ(e.Kind, KindPolygon);
    EXPECT_EQ(e.States[0].Left, 10);
    EXPECT_EQ(e.States[0].Top, 10);
    EXPECT_EQ(e.States[0].Width, 50);
    EXPECT_EQ(e.States[0].Height, 40);
    ASSERT_EQ(e.States[0].Points.size(), 3u);
    EXPECT_FLOAT_EQ(e.States[0].Points[1].X, 50);
    EXPECT_FLOAT_EQ(e.States[0].Points[2].Y, 40);
    // A second right press makes no copy out of the finished polygon's points.
    StageRightButtonDown(state, edit, host, BoardX(30), BoardY(30), 0);
    EXPECT_EQ(Live().size(), 1u);
    Render(1);
    EXPECT_EQ(Px(35, 10), 0x000000u);
}

TEST_F(HandleFixture, PathsTakeLineAndBezierPointsAndFinishOnTheRightButton) {
    Tool(KindPath);
    state.CurrentPointType = 1;
    Click(10, 10);
    StageRightButtonDown(state, edit, host, BoardX(10), BoardY(10), 0);
    EXPECT_TRUE(Live().empty());
    Click(10, 10);
    Click(50, 10);
    state.CurrentPointType = 3;
    Click(60, 20);
    Click(70, 30);
    EXPECT_EQ(edit.RubberBandRect.right, 50); // Bezier points wait for a third
    Click(50, 40);
    EXPECT_EQ(edit.RubberBandRect.bottom, 40);
    StageRightButtonDown(state, edit, host, BoardX(20), BoardY(20), 0);
    ASSERT_EQ(Live().size(), 1u);
    const ElementRecord& e = state.Element(Live().front());
    EXPECT_EQ(e.Kind, KindPath);
    EXPECT_EQ(e.States[0].Left, 10);
    EXPECT_EQ(e.States[0].Width, 40);
    ASSERT_EQ(e.PathPoints.size(), 5u);
    EXPECT_FLOAT_EQ(e.PathPoints[4].X, 40);
    EXPECT_EQ(e.PathPointTypes, (std::vector<std::uint8_t>{1, 1, 3, 3, 3}));
    EXPECT_TRUE(state.PathPoints.empty());
    Render(1);
    EXPECT_EQ(Px(30, 10), 0x000000u);
}

TEST_F(HandleFixture, TheTextBoxOpensOnADragAndCommitsOnCtrlEnter) {
    TextHost text;
    StageContext c{state, edit, text};
    ChooseTool(state, edit, text, KindText);
    state.TextInProgress.FontName = platform::Utf8ToGbk("宋体");
    state.TextInProgress.FontSize = 12;
    state.TextInProgress.Brush.CreateSolidFill(MakeArgb(0));
    // A box 5 wide is dropped.
    StageMouseDown(state, edit, text, BoardX(50), BoardY(40), 0);
    StageMouseMove(state, edit, text, BoardX(55), BoardY(60), 0);
    StageMouseUp(state, edit, text, BoardX(55), BoardY(60), 0);
    EXPECT_FALSE(text.shown);
    EXPECT_EQ(state.RubberBandState, 0);
    StageMouseDown(state, edit, text, BoardX(50), BoardY(40), 0);
    StageMouseMove(state, edit, text, BoardX(250), BoardY(100), 0);
    StageMouseUp(state, edit, text, BoardX(250), BoardY(100), 0);
    ASSERT_TRUE(text.shown);
    EXPECT_EQ(text.box, QRect(BoardX(50), BoardY(40), 200, 60));
    EXPECT_EQ(state.RubberBandState, 2);
    text.text = "abc";
    EXPECT_TRUE(TextEntryKeyDown(c, kEnterKey, 0));
    EXPECT_TRUE(TextEntryKeyDown(c, kEnterKey, 3));
    EXPECT_TRUE(Live().empty());
    EXPECT_FALSE(TextEntryKeyDown(c, kEnterKey, 1));
    ASSERT_EQ(Live().size(), 1u);
    const ElementRecord& e = state.Element(Live().front());
    EXPECT_EQ(e.Kind, KindText);
    EXPECT_EQ(e.States[0].Left, 48);
    EXPECT_EQ(e.States[0].Top, 40);
    EXPECT_EQ(e.States[0].Width, 200);
    EXPECT_EQ(e.States[0].Height, 60);
    EXPECT_FLOAT_EQ(e.Text.TextRect.X, 50);
    EXPECT_EQ(e.Text.Text, "abc");
    EXPECT_EQ(e.States[0].FontSize, 12);
    EXPECT_FALSE(text.shown);
    EXPECT_TRUE(text.text.empty());
    EXPECT_EQ(state.RubberBandState, 0);
    // A right press closes an open box without an element.
    StageMouseDown(state, edit, text, BoardX(10), BoardY(10), 0);
    StageMouseMove(state, edit, text, BoardX(40), BoardY(30), 0);
    StageMouseUp(state, edit, text, BoardX(40), BoardY(30), 0);
    ASSERT_TRUE(text.shown);
    StageRightButtonDown(state, edit, text, BoardX(20), BoardY(20), 0);
    EXPECT_FALSE(text.shown);
    EXPECT_EQ(Live().size(), 1u);
}
