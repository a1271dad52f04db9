// Every drawing tool of the stage driven through the editor's routines: the element a gesture
// makes, field by field, and what the renderer then shows.
#include "stage_fixture.h"

#include "document/commands/element_commands.h"
#include "document/elements/layers.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include <gtest/gtest.h>

namespace {

struct ToolCase {
    const char* name;
    int tool;
    short brushType;
    std::vector<POINT> gesture; // stage points: press, moves, release
    int minSegment;
    int left, top, width, height;
    std::vector<GpPointF> points;
    int centreX, centreY;
    int brushColour; // in the first state
    short elementBrushType;
    POINT ink; // a canvas pixel the shape's outline covers
};

std::vector<ToolCase> Cases() {
    return {
        {"rectangle",
         KindRectangle,
         0,
         {{10, 10}, {25, 20}, {40, 30}},
         15,
         10,
         10,
         30,
         20,
         {{0, 0}},
         15,
         10,
         0xFF,
         0,
         {10, 20}},
        {"rectangle dragged up and left keeps signed sizes",
         KindRectangle,
         1,
         {{40, 30}, {10, 10}},
         15,
         40,
         30,
         -30,
         -20,
         {{0, 0}},
         -15,
         -10,
         0xFF,
         1,
         {-1, -1}},
        {"ellipse",
         KindEllipse,
         0,
         {{10, 10}, {50, 40}},
         15,
         10,
         10,
         40,
         30,
         {{0, 0}},
         20,
         15,
         0xFF,
         0,
         {30, 10}},
        {"line",
         KindLine,
         0,
         {{10, 40}, {50, 10}},
         15,
         10,
         10,
         40,
         30,
         {{0, 30}, {40, 0}},
         0,
         0,
         0xFF,
         0,
         {30, 25}},
        {"arrow",
         KindArrow,
         0,
         {{10, 10}, {50, 10}},
         15,
         10,
         10,
         40,
         0,
         {{0, 0}, {40, 0}},
         0,
         0,
         0xFF,
         0,
         {30, 10}},
        {"polyline takes every move",
         KindPolyline,
         0,
         {{10, 10}, {20, 15}, {30, 30}, {30, 30}},
         15,
         10,
         10,
         20,
         20,
         {{0, 0}, {10, 5}, {20, 20}, {20, 20}},
         0,
         0,
         0,
         0,
         {25, 22}},
        {"long curve skips short stretches and closes with the release",
         KindLongCurve,
         0,
         {{10, 10}, {15, 12}, {30, 10}, {50, 30}, {55, 32}},
         15,
         10,
         10,
         45,
         22,
         {{0, 0}, {20, 0}, {40, 20}, {45, 22}},
         0,
         0,
         0,
         0,
         {30, 10}},
        {"curve",
         KindCurve,
         0,
         {{10, 10}, {40, 70}},
         15,
         -10,
         10,
         50,
         60,
         {{20, 0}, {40, 20}, {0, 40}, {50, 60}},
         0,
         0,
         0,
         0,
         {10, 10}},
    };
}

// Whether the pixel at `p` or one of its eight neighbours has colour `rgb`.
bool InkNear(const StageFixture& f, POINT p, QRgb rgb) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (f.Px(p.x + dx, p.y + dy) == rgb) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST(StageTools, EachToolMakesItsElementWithTheFieldsOfItsGesture) {
    for (const ToolCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        StageFixture f;
        f.state.LongCurveMinSegment = c.minSegment;
        SetBrushType(f.state, c.brushType);
        SetPenColour(f.state, 0x102030);
        f.Tool(c.tool);
        f.Drag(c.gesture);
        ASSERT_EQ(f.Live().size(), 1u);
        const int n = f.Live().front();
        const ElementRecord& e = f.state.Element(n);
        EXPECT_EQ(e.Kind, c.tool);
        EXPECT_EQ(e.Name, ElementKindName(c.tool));
        EXPECT_EQ(e.FirstFrame, 1);
        EXPECT_EQ(e.LastFrame, 1);
        ASSERT_EQ(e.States.size(), 1u);
        const FrameState& s = e.States[0];
        EXPECT_EQ(s.Left, c.left);
        EXPECT_EQ(s.Top, c.top);
        EXPECT_EQ(s.Width, c.width);
        EXPECT_EQ(s.Height, c.height);
        ASSERT_EQ(s.Points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_FLOAT_EQ(s.Points[i].X, c.points[i].X) << i;
            EXPECT_FLOAT_EQ(s.Points[i].Y, c.points[i].Y) << i;
        }
        EXPECT_EQ(e.CentreX, c.centreX);
        EXPECT_EQ(e.CentreY, c.centreY);
        EXPECT_EQ(s.PenWidth, 1);
        EXPECT_EQ(s.PenColour, 0x102030);
        EXPECT_EQ(s.BrushColour, c.brushColour);
        EXPECT_EQ(e.BrushType, c.elementBrushType);
        EXPECT_EQ(e.RenderCache.AppliedPenColour, 0x102030);
        EXPECT_EQ(e.Pen.GetPenColor(), MakeArgb(0x102030));
        // Placed on the layer for new elements and on the undo list, not selected.
        EXPECT_EQ(f.state.LayerTable[0].Elements.back(), n);
        EXPECT_EQ(f.state.UndoList.back(), n);
        EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
        EXPECT_EQ(f.state.RubberBandState, 0);

        if (c.ink.x >= 0) {
            f.Render(1);
            EXPECT_TRUE(InkNear(f, c.ink, 0x302010u)) << "outline at " << c.ink.x << "," << c.ink.y;
        }
    }
}

TEST(StageTools, FilledShapesTakeTheStyleBrushAndGradientsGetTheirLine) {
    StageFixture f;
    SetBrushType(f.state, 1);
    SetBrushColour(f.state, 0x00FF00);
    f.Tool(KindRectangle);
    f.Drag({{10, 10}, {40, 30}});
    f.Render(1);
    EXPECT_EQ(f.Px(25, 20), 0x00FF00u);

    SetBrushType(f.state, 2);
    SetBrushColour2(f.state, 0x0000FF);
    f.Tool(KindEllipse);
    f.Drag({{50, 20}, {90, 60}});
    const ElementRecord& e = f.state.Element(f.Live().back());
    EXPECT_EQ(e.BrushType, 2);
    EXPECT_EQ(e.States[0].BrushColour2, 0x0000FF);
    // A vertical line through the middle from 12 above to 12 below, relative to the shape.
    ASSERT_EQ(e.States[0].Points.size(), 2u);
    EXPECT_FLOAT_EQ(e.States[0].Points[0].X, 20);
    EXPECT_FLOAT_EQ(e.States[0].Points[0].Y, -12);
    EXPECT_FLOAT_EQ(e.States[0].Points[1].X, 20);
    EXPECT_FLOAT_EQ(e.States[0].Points[1].Y, 52);
    f.Render(1);
    // Green at the top of the line, red at its bottom: the middle row is neither pure.
    const QRgb top = f.Px(70, 24);
    const QRgb bottom = f.Px(70, 56);
    EXPECT_GT(qGreen(top), qGreen(bottom));
    EXPECT_GT(qRed(bottom), qRed(top));
}

TEST(StageTools, ClicksAndTooFewPointsMakeNothing) {
    for (int tool : {KindRectangle, KindEllipse, KindLine, KindArrow, KindPolyline, KindLongCurve}) {
        SCOPED_TRACE(tool);
        StageFixture f;
        f.Tool(tool);
        f.Click(30, 30);
        EXPECT_TRUE(f.Live().empty());
        EXPECT_EQ(f.state.RubberBandState, 0);
    }
    // A curve released on its start is dropped and leaves the panels alone.
    StageFixture f;
    f.Tool(KindCurve);
    f.Drag({{30, 30}, {60, 50}, {30, 30}});
    EXPECT_TRUE(f.Live().empty());
    EXPECT_EQ(f.state.RubberBandState, 0);
    EXPECT_EQ(f.host.refreshes + f.host.hides, 1); // only the tool choice hid the box
}

TEST(StageTools, ShiftMakesSquaresOnTheFallingDiagonal) {
    StageFixture f;
    f.Tool(KindRectangle);
    f.Down(10, 10);
    f.Move(40, 20, 2);
    EXPECT_EQ(f.state.MouseLastPoint.x, 30);
    EXPECT_EQ(f.state.MouseLastPoint.y, 30);
    f.Up(40, 20, 2);
    const FrameState& s = f.state.Element(f.Live().front()).States[0];
    EXPECT_EQ(s.Width, 20);
    EXPECT_EQ(s.Height, 20);
    // Up and to the right by equal amounts: a square of size 0, still made.
    f.Down(50, 50);
    f.Move(60, 40, 2);
    f.Up(60, 40, 2);
    ASSERT_EQ(f.Live().size(), 2u);
    EXPECT_EQ(f.state.Element(f.Live().back()).States[0].Width, 0);
}

TEST(StageTools, NewElementsReuseFreedSlotsFreshAndUndoTakesThemAway) {
    StageFixture f;
    const int old = f.AddShape(KindRectangle, 5, 5, 10, 10);
    f.state.Element(old).Hidden = 1;
    f.state.Element(old).Angle = 45;
    ReleaseElementSlot(f.state, old);
    f.Tool(KindLine);
    f.Drag({{10, 10}, {40, 40}});
    ASSERT_EQ(f.Live(), std::vector<int>{old});
    // Nothing of the released element survives in its slot.
    EXPECT_EQ(f.state.Element(old).Hidden, 0);
    EXPECT_FLOAT_EQ(f.state.Element(old).Angle, 0.0f);
    platform::FakeUiServices ui;
    UndoLastAdd(f.state, ui);
    EXPECT_TRUE(f.Live().empty());
    f.Render(1);
    EXPECT_EQ(f.Ink(0, 0, 100, 80), 0);
}

TEST(StageTools, ExtendToLastFrameShowsTheShapeInEveryLaterFrame) {
    StageFixture f;
    f.host.extend = true;
    f.state.CurrentFrame = 3;
    f.Tool(KindEllipse);
    f.Drag({{10, 10}, {30, 30}});
    const ElementRecord& e = f.state.Element(f.Live().front());
    EXPECT_EQ(e.FirstFrame, 3);
    EXPECT_EQ(e.LastFrame, UsedFrameCount(f.state));
    EXPECT_EQ(e.States.size(), static_cast<size_t>(e.LastFrame - 2));
}

TEST(StageTools, PathTraceAddsAPointPerIntervalOrOnTheTraceColour) {
    StageFixture f;
    f.Tool(KindPath);
    f.state.CurrentPointType = 1;
    f.host.autoTrace = true;
    f.state.TracePointInterval = 10;
    f.Down(10, 10);
    EXPECT_EQ(f.state.RubberBandState, 2);
    f.Move(15, 10); // 5 from the last point: too close
    f.Move(22, 10);
    f.Move(25, 10);
    f.Move(32, 10);
    EXPECT_EQ(f.state.PathPoints.size(), 3u);
    f.Up(32, 10);
    EXPECT_EQ(f.state.RubberBandState, 2); // the path stays open for the right button

    // The colour trace finds the first pixel of the trace colour in the square, row by row.
    StageFixture g;
    g.AddShape(KindLine, 40, 20, 0, 40, {{0, 0}, {0, 40}});
    g.Render(1);
    g.Tool(KindPath);
    g.host.autoTrace = true;
    g.host.traceColour = true;
    g.state.TraceColour = 0;
    g.state.TraceRadius = 3;
    g.Down(10, 10);
    g.Move(30, 30); // no black within 3 pixels
    EXPECT_EQ(g.state.PathPoints.size(), 1u);
    g.Move(38, 30);
    ASSERT_EQ(g.state.PathPoints.size(), 2u);
    EXPECT_EQ(g.Px(static_cast<int>(g.state.PathPoints[1].X), static_cast<int>(g.state.PathPoints[1].Y)), 0u);
    EXPECT_EQ(g.state.PathPoints[1].Y, 27);
}
