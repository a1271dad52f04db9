// Dragging handles: an element's edges, its proportional corner, control points and centre;
// the stage's edges; and the polygon, path and text tools that finish with a later step.
#include "stage_fixture.h"

#include "mainwindow/stage/hit_test.h"
#include "mainwindow/stage/text_tool.h"
#include "platform/text/gbk.h"

#include "document/elements/element_slots.h"

#include <gtest/gtest.h>

#include <tuple>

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

TEST_F(HandleFixture, EveryHandleWithAndWithoutShiftGivesItsRectangle) {
    struct Case {
        int handle;
        int keys;
        RECT result; // left, top, width, height after a drag of (6, 4)
    };
    // Only the bottom-right corner keeps the proportion with Shift (40 x 20: half as high).
    const Case cases[] = {
        {1, 0, {20, 24, 40, 16}}, {2, 0, {20, 24, 46, 16}}, {3, 0, {20, 20, 46, 20}},
        {4, 0, {20, 20, 46, 24}}, {5, 0, {20, 20, 40, 24}}, {6, 0, {26, 20, 34, 24}},
        {7, 0, {26, 20, 34, 20}}, {8, 0, {26, 24, 34, 16}}, {1, 2, {20, 24, 40, 16}},
        {2, 2, {20, 24, 46, 16}}, {3, 2, {20, 20, 46, 20}}, {4, 2, {20, 20, 46, 23}},
        {5, 2, {20, 20, 40, 24}}, {6, 2, {26, 20, 34, 24}}, {7, 2, {26, 20, 34, 20}},
        {8, 2, {26, 24, 34, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "handle " << c.handle << " keys " << c.keys);
        const int n = Selected(KindRectangle, 20, 20, 40, 20);
        const HandleRect& h = state.HandleRects[static_cast<size_t>(c.handle - 1)];
        const int x = (h.left + h.right) / 2;
        const int y = (h.top + h.bottom) / 2;
        Down(x, y, c.keys);
        ASSERT_EQ(edit.HandleUnderMouse, c.handle);
        Move(x + 3, y + 2, c.keys);
        Move(x + 6, y + 4, c.keys);
        Up(x + 6, y + 4, c.keys);
        const FrameState& s = S(n);
        EXPECT_EQ(s.Left, c.result.left);
        EXPECT_EQ(s.Top, c.result.top);
        EXPECT_EQ(s.Width, c.result.right);
        EXPECT_EQ(s.Height, c.result.bottom);
        ReleaseElementSlot(state, n);
    }
}

TEST_F(HandleFixture, TheStageKeepsASizeOfAtLeastOneAndItsFarEdgesStay) {
    TextHost text;
    Tool(kSelectTool);
    Click(110, 40);
    ASSERT_EQ(state.OutsideCanvasClick, 1);
    const CanvasSettingsRecord& canvas = state.CanvasSettings;
    struct Case {
        int handle;
        POINT drag; // board pixels
        int width, height;
    };
    const Case cases[] = {
        {3, {-500, 0}, 1, 80},   // right edge past the left
        {5, {0, -300}, 100, 1},  // bottom edge above the top
        {7, {400, 0}, 1, 80},    // left edge past the right
        {1, {0, 200}, 100, 1},   // top edge below the bottom
        {4, {-900, -900}, 1, 1}, // the corner to nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        state.CanvasSettings.Width = 100;
        state.CanvasSettings.Height = 80;
        state.CanvasSettings.OriginX = 20;
        state.CanvasSettings.OriginY = 10;
        Render(1);
        const int right = canvas.OriginX + canvas.Width;
        const int bottom = canvas.OriginY + canvas.Height;
        const HandleRect& h = state.HandleRects[static_cast<size_t>(c.handle - 1)];
        const POINT press{canvas.OriginX + (h.left + h.right) / 2, canvas.OriginY + (h.top + h.bottom) / 2};
        StageMouseDown(state, edit, text, press.x, press.y, 0);
        ASSERT_EQ(edit.HandleUnderMouse, c.handle);
        StageMouseMove(state, edit, text, press.x + c.drag.x, press.y + c.drag.y, 0);
        EXPECT_EQ(canvas.Width, c.width);
        EXPECT_EQ(canvas.Height, c.height);
        EXPECT_EQ(text.canvas, QSize(c.width, c.height));
        if (c.handle == 7) {
            EXPECT_EQ(canvas.OriginX + canvas.Width, right); // the right edge stays
        }
        if (c.handle == 1) {
            EXPECT_EQ(canvas.OriginY + canvas.Height, bottom);
        }
        // Coming back, the edge follows the pointer again from where it stopped.
        StageMouseMove(state, edit, text, press.x, press.y, 0);
        EXPECT_EQ(canvas.Width, 100);
        EXPECT_EQ(canvas.Height, 80);
        EXPECT_EQ(canvas.OriginX, 20);
        EXPECT_EQ(canvas.OriginY, 10);
        StageMouseUp(state, edit, text, press.x, press.y, 0);
    }
}

TEST_F(HandleFixture, AHandleDragOfAnElementWithoutAStateInTheFrameChangesNothing) {
    // Shown in frames 1 and 2 but holding one state, as a damaged draft can leave it; and a
    // selection kept after the current frame moved past the element.
    const int n = Selected(KindRectangle, 20, 20, 40, 20);
    state.Element(n).LastFrame = 2;
    for (const int frame : {2, 3}) {
        SCOPED_TRACE(frame);
        state.CurrentFrame = frame;
        // Handle 4 (with and without Shift) and the centre, where the last drawing left them.
        for (const auto& [handle, keys, press] :
             {std::tuple{4, 0, POINT{61, 41}}, std::tuple{4, 2, POINT{61, 41}},
              std::tuple{11, 0, POINT{20, 20}}}) {
            Down(press.x, press.y, keys);
            ASSERT_EQ(edit.HandleUnderMouse, handle);
            Move(press.x + 9, press.y + 9, keys);
            Move(press.x + 19, press.y + 19, keys);
            Up(press.x + 19, press.y + 19, keys);
        }
        EXPECT_EQ(S(n).Left, 20);
        EXPECT_EQ(S(n).Width, 40);
        EXPECT_EQ(S(n).Height, 20);
        EXPECT_EQ(state.Element(n).CentreX, 0);
        ASSERT_EQ(state.Element(n).States.size(), 1u);
    }
}
