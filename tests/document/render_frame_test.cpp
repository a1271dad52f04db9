// Pixel facts of frames rendered off-screen: the stage, shapes, caches, bounds and handles.
#include "render_test_fixture.h"

#include "document/render/shape_drawing.h"
#include "document/stage/handles.h"

#include <gtest/gtest.h>

namespace {
// Px and StagePx return colours as 0xRRGGBB with no alpha byte. Element colours set below are
// written the other way round, red in the low byte, so a BrushColour of 0xFF0000 reads back here
// as kBlue and a PenColour of 0x0000FF as kRed.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kStage = 0x80A080;
} // namespace

// StagePx reads back-buffer pixels, while Px reads pixels relative to the canvas origin (20, 10).
// StagePx(19, 50) is one pixel left of the canvas. Px(99, 79) and Px(100, 40) straddle the
// canvas's right edge, so the canvas is 100 pixels wide and at least 80 tall.
TEST(RenderFrameStage, StageColourOutsideTheCanvasAndBackgroundInside) {
    RenderFixture f;
    f.Render(1);
    EXPECT_EQ(f.state.CanvasSettings.OriginX, 20);
    EXPECT_EQ(f.state.CanvasSettings.OriginY, 10);
    EXPECT_EQ(f.StagePx(5, 5), kStage);
    EXPECT_EQ(f.StagePx(139, 99), kStage);
    EXPECT_EQ(f.StagePx(19, 50), kStage);
    EXPECT_EQ(f.Px(0, 0), kWhite);
    EXPECT_EQ(f.Px(99, 79), kWhite);
    EXPECT_EQ(f.Px(100, 40), kStage);
}

TEST(RenderFrameShapes, PlainRectangleFillIsInsetByOnePixelAndGradientIsNot) {
    RenderFixture f;
    // The gradient shape takes two points, (0, 0) and (20, 0), that run left to right across its
    // 20 pixel width. BrushColour is the first end and BrushColour2 the second, so x 51 leans red
    // and x 68 leans blue.
    const int plain = f.AddShape(KindRectangle, 10, 10, 20, 20);
    const int gradient = f.AddShape(KindRectangle, 50, 10, 20, 20, {GpPointF{0, 0}, GpPointF{20, 0}});
    f.state.Element(plain).BrushType = 1;
    f.state.Element(plain).States[0].BrushColour = 0xFF0000; // blue, stored with red low
    f.state.Element(gradient).BrushType = 2;
    f.state.Element(gradient).States[0].BrushColour = 0x0000FF;  // red
    f.state.Element(gradient).States[0].BrushColour2 = 0xFF0000; // blue
    f.Rebuild(plain);
    f.Rebuild(gradient);
    // No outline (an empty pen draws nothing), so the fill's own edges show.
    f.state.Element(plain).Pen.DeletePen();
    f.state.Element(gradient).Pen.DeletePen();
    f.Render(1);
    // The plain rectangle has left 10 and width 20, so its fill covers x and y 11 to 29. Column 10
    // and row 10 stay white, 29 is blue and 30 is past the fill.
    EXPECT_EQ(f.Px(10, 15), kWhite); // left edge not filled
    EXPECT_EQ(f.Px(15, 10), kWhite); // top edge not filled
    EXPECT_EQ(f.Px(11, 11), kBlue);
    EXPECT_EQ(f.Px(29, 29), kBlue);
    EXPECT_EQ(f.Px(30, 15), kWhite);
    EXPECT_NE(f.Px(50, 15), kWhite); // the gradient fills from the very edge
    EXPECT_NE(f.Px(55, 10), kWhite);
    EXPECT_GT(qRed(f.Px(51, 15)), qBlue(f.Px(51, 15))); // red end at the left
    EXPECT_GT(qBlue(f.Px(68, 15)), qRed(f.Px(68, 15)));
}

TEST(RenderFrameShapes, OutlineDrawnOverTheFill) {
    RenderFixture f;
    // The ellipse has bounds (10, 10) to (40, 30), so (25, 20) is its centre and takes the blue
    // fill. The red pen is counted in a box two pixels wider on every side, and the strip x 0 to 8
    // must hold no ink at all.
    const int n = f.AddShape(KindEllipse, 10, 10, 30, 20);
    f.state.Element(n).BrushType = 1;
    f.state.Element(n).States[0].BrushColour = 0xFF0000;
    f.state.Element(n).States[0].PenColour = 0x0000FF;
    f.Rebuild(n);
    f.Render(1);
    EXPECT_EQ(f.Px(25, 20), kBlue);
    EXPECT_GT(f.Count(kRed, 8, 8, 42, 32), 40);
    EXPECT_EQ(f.Ink(0, 0, 8, 80), 0);
}

TEST(RenderFrameShapes, PolygonWithAGradientIsAnOutlineOnly) {
    RenderFixture f;
    const int n = f.AddShape(KindPolygon, 10, 10, 30, 30,
                             {GpPointF{0, 0}, GpPointF{30, 0}, GpPointF{30, 30}, GpPointF{0, 30}});
    f.state.Element(n).BrushType = 2;
    f.state.Element(n).States[0].BrushColour = 0xFF0000;
    // No Rebuild comes before this render, yet brush type 2 leaves the polygon hollow with its
    // default black outline. Switching to type 1 and rebuilding fills the same interior point
    // blue, so brush type 2 alone decides that the polygon is only outlined.
    f.Render(1);
    EXPECT_EQ(f.Px(25, 25), kWhite);
    EXPECT_EQ(f.Px(20, 10), kBlack);
    EXPECT_EQ(f.Px(10, 20), kBlack);
    f.state.Element(n).BrushType = 1;
    f.Rebuild(n);
    f.Render(1);
    EXPECT_EQ(f.Px(25, 25), kBlue);
}

TEST(RenderFrameShapes, ArrowHeadCorners) {
    RenderFixture f;
    // Shaft from (30, 20) down to (30, 40): tip (30, 40), barbs (25, 31) and (35, 31).
    const int n = f.AddShape(KindArrow, 30, 20, 0, 20, {GpPointF{0, 0}, GpPointF{0, 20}});
    f.state.Element(n).BrushType = 0; // the head is filled all the same
    f.state.Element(n).States[0].BrushColour = 0x0000FF;
    f.Render(1);
    // PenColour is left at its default, and the brush colour 0x0000FF shows as red in QRgb, so red
    // pixels here come only from the filled head.
    EXPECT_EQ(f.Px(32, 34), kRed); // inside the head
    EXPECT_EQ(f.Px(28, 34), kRed);
    EXPECT_EQ(f.Px(30, 25), kBlack); // the shaft
    EXPECT_EQ(f.Px(34, 36), kWhite); // beside the head
    EXPECT_EQ(f.Px(30, 43), kWhite); // past the tip
    // The small boxes round the barbs (25, 31) and (35, 31) must hold black outline pixels. The
    // strip x 20 to 24, left of the left barb, must hold none, so the head is no wider than its
    // barbs.
    EXPECT_GT(f.Count(kBlack, 24, 30, 27, 33), 0);
    EXPECT_GT(f.Count(kBlack, 34, 30, 37, 33), 0);
    EXPECT_EQ(f.Count(kBlack, 20, 20, 24, 45), 0);
}

TEST(RenderFrameShapes, PolylineAtTheOriginDrawsAndFollowsPointsAndOrigin) {
    RenderFixture f;
    const int n = f.AddShape(KindPolyline, 0, 0, 40, 0, {GpPointF{0, 5}, GpPointF{40, 5}});
    f.Render(1);
    // Left and Top are both 0 here, and the line still draws, so a position of zero is not taken
    // to mean that no position is set.
    EXPECT_EQ(f.Px(20, 5), kBlack); // an element at (0, 0) draws
    // New points alone, with Left and Top unchanged.
    f.state.Element(n).States[0].Points = {GpPointF{0, 30}, GpPointF{40, 30}};
    f.Render(1);
    EXPECT_EQ(f.Px(20, 5), kWhite);
    EXPECT_EQ(f.Px(20, 30), kBlack);
    // A new canvas origin alone.
    f.view.RecreateBackBuffer(160, 120);
    f.Render(1);
    // A wider back buffer moves OriginX from 20 to 30. Px is canvas-relative, so the line must
    // still be at canvas y 30, which shows the stage position follows the new origin.
    EXPECT_EQ(f.state.CanvasSettings.OriginX, 30);
    EXPECT_EQ(f.Px(20, 30), kBlack);
    EXPECT_EQ(f.Px(20, 29), kWhite);
}

TEST(RenderFrameShapes, GradientEndsAreWrittenIntoTwoStagePoints) {
    RenderFixture f;
    const int n = f.AddShape(KindEllipse, 10, 20, 30, 30, {GpPointF{1, 2}, GpPointF{25, 26}});
    ElementRecord& e = f.state.Element(n);
    e.BrushType = 2;
    ASSERT_TRUE(e.StagePoints.empty()); // as a draft leaves it
    f.Render(1);
    ASSERT_EQ(e.StagePoints.size(), 2u);
    // Each stage point is the origin plus the element's position plus its point. For the first
    // point, X is 20 + 10 + 1 = 31 and Y is 10 + 20 + 2 = 32.
    EXPECT_FLOAT_EQ(e.StagePoints[0].X, 20 + 10 + 1);
    EXPECT_FLOAT_EQ(e.StagePoints[0].Y, 10 + 20 + 2);
    EXPECT_FLOAT_EQ(e.StagePoints[1].X, 20 + 10 + 25);
    EXPECT_FLOAT_EQ(e.StagePoints[1].Y, 10 + 20 + 26);
}

TEST(RenderFrameShapes, DamagedShapesDrawWithoutReadingPastTheirLists) {
    RenderFixture f;
    // The line and the arrow have one point each, the curve has two, and the path has three points
    // but only two types. The test passes if these render without reading past their lists, and
    // (90, 70), far from all of them, stays white.
    f.AddShape(KindLine, 10, 10, 5, 5, {GpPointF{0, 0}});
    f.AddShape(KindCurve, 10, 10, 5, 5, {GpPointF{0, 0}, GpPointF{1, 1}});
    f.AddShape(KindArrow, 10, 10, 5, 5, {GpPointF{0, 0}});
    const int path = f.AddShape(KindPath, 10, 10, 5, 5);
    f.state.Element(path).PathPoints = {GpPointF{0, 0}, GpPointF{5, 5}, GpPointF{9, 0}};
    f.state.Element(path).PathPointTypes = {0, 1};
    f.Render(1);
    EXPECT_EQ(f.Px(90, 70), kWhite);
}

TEST(RenderFrameShapes, PathOfLinesAndBeziers) {
    RenderFixture f;
    const int n = f.AddShape(KindPath, 10, 10, 40, 40);
    f.state.Element(n).PathPoints = {GpPointF{0, 0}, GpPointF{40, 0}, GpPointF{40, 40}};
    // Type 0 starts the path and each type 1 adds a line to its point. The path is drawn (10, 10)
    // to (50, 10) to (50, 50): the top edge passes (30, 10), the right edge passes (50, 30), and
    // the inside stays unfilled.
    f.state.Element(n).PathPointTypes = {0, 1, 1};
    f.Render(1);
    EXPECT_EQ(f.Px(30, 10), kBlack);
    EXPECT_EQ(f.Px(50, 30), kBlack);
    EXPECT_EQ(f.Px(30, 30), kWhite); // never filled
}

TEST(RenderFrameCaches, AFrameDrawnTwiceReappliesNoColour) {
    RenderFixture f;
    const int n = f.AddShape(KindRectangle, 10, 10, 20, 20);
    ElementRecord& e = f.state.Element(n);
    e.BrushType = 1;
    f.Rebuild(n);
    e.States[0].PenColour = 0x0000FF;
    e.States[0].BrushColour = 0xFF0000;
    f.Render(1);
    // After this first render, the pen and the cache both record the frame's colours, which were
    // set after Rebuild.
    EXPECT_EQ(e.Pen.GetPenColor(), MakeArgb(0x0000FF));
    EXPECT_EQ(e.RenderCache.AppliedPenColour, 0x0000FF);
    EXPECT_EQ(e.RenderCache.AppliedBrushColour, 0xFF0000);
    // Change the objects behind the cache's back: an unchanged frame must not touch them.
    e.Pen.SetPenColor(MakeArgb(0x00FF00));
    e.Brush.SetSolidFillColor(MakeArgb(0x00FF00));
    f.Render(1);
    EXPECT_EQ(e.Pen.GetPenColor(), MakeArgb(0x00FF00));
    // The green pixel shows that the render drew with the brush as it was changed behind the
    // cache's back. Because the cache still matches the frame, no colour was written back.
    EXPECT_EQ(f.Px(20, 20), 0x00FF00u);
    // A frame with another colour applies it once.
    e.States[0].PenColour = 0x000000;
    f.Render(1);
    EXPECT_EQ(e.Pen.GetPenColor(), MakeArgb(0x000000));
}

TEST(RenderFrameCaches, CurveKeepsThePenColourItWasMadeWith) {
    RenderFixture f;
    const int n = f.AddShape(KindCurve, 10, 10, 40, 40,
                             {GpPointF{0, 0}, GpPointF{10, 30}, GpPointF{30, 30}, GpPointF{40, 0}});
    f.state.Element(n).States[0].PenColour = 0x0000FF;
    f.Render(1);
    // The state asks for a red pen, but the curve's pen keeps colour 0. The canvas holds no red
    // and more than 30 black pixels.
    EXPECT_EQ(f.state.Element(n).Pen.GetPenColor(), MakeArgb(0));
    EXPECT_EQ(f.Count(kRed, 0, 0, 100, 80), 0);
    EXPECT_GT(f.Count(kBlack, 0, 0, 100, 80), 30);
}

TEST(RenderFrameWalk, RangeHiddenSelectionAndLayers) {
    RenderFixture f;
    // The trailing arguments give element a the frames 2 to 3, so it is absent from frame 1 and
    // drawn in frame 3.
    const int a = f.AddShape(KindRectangle, 10, 10, 20, 20, {}, 2, 3);
    const int b = f.AddShape(KindRectangle, 50, 10, 20, 20);
    f.Render(1);
    EXPECT_EQ(f.Px(10, 20), kWhite); // a is not shown in frame 1
    EXPECT_EQ(f.Px(50, 20), kBlack);
    f.Render(3);
    EXPECT_EQ(f.Px(10, 20), kBlack);
    f.state.Element(a).Hidden = 1;
    f.Render(3);
    EXPECT_EQ(f.Px(10, 20), kWhite);
    f.state.Element(a).Hidden = 0;
    f.state.SelectionList = {a};
    RenderOptions selected;
    selected.CaptureOnly = 1;
    selected.SelectedOnly = 1;
    // Selected-only drawing is asked for together with CaptureOnly. In frame 2, a is both selected
    // and in range, so it draws.
    f.Render(2, selected);
    EXPECT_EQ(f.Px(10, 20), kBlack);
    f.Render(1, selected);
    EXPECT_EQ(f.Px(50, 20), kWhite); // b is not selected
    (void)b;
}

TEST(RenderFrameBounds, SkipElementIdInFrameOneAndTwo) {
    RenderFixture f;
    // The trailing arguments give both points the frames 1 to 2. A point adds nothing visible but
    // still widens DrawnBounds by its rectangle.
    const int a = f.AddShape(KindPoint, 10, 20, 5, 5, {}, 1, 2); // drawn as nothing, counted
    const int b = f.AddShape(KindPoint, 60, 50, 10, 10, {}, 1, 2);
    f.state.SkipElementId = f.state.Element(b).Id;
    RenderOptions track;
    track.CaptureOnly = 1;
    track.TrackBounds = 1;
    f.Render(1, track);
    // In frame 1, the skip id does not exclude b. The bounds run from a's (10, 20) to b's 60 + 10
    // = 70 and 50 + 10 = 60.
    EXPECT_EQ(f.state.DrawnBounds.left, 10);
    EXPECT_EQ(f.state.DrawnBounds.top, 20);
    EXPECT_EQ(f.state.DrawnBounds.right, 70);
    EXPECT_EQ(f.state.DrawnBounds.bottom, 60);
    f.Render(2, track);
    // In frame 2, b is skipped, so only a counts: 10 + 5 = 15 and 20 + 5 = 25.
    EXPECT_EQ(f.state.DrawnBounds.right, 15);
    EXPECT_EQ(f.state.DrawnBounds.bottom, 25);
    // Nothing counted: the bounds stay.
    f.Render(5, track);
    EXPECT_EQ(f.state.DrawnBounds.right, 15);
    (void)a;
}

TEST(RenderFrameBounds, PenWidthIsCounted) {
    RenderFixture f;
    const int n = f.AddShape(KindRectangle, 10, 20, 30, 30);
    f.state.Element(n).Pen.SetPenWidth(6.0f);
    RenderOptions track;
    track.CaptureOnly = 1;
    track.TrackBounds = 1;
    f.Render(1, track);
    // A pen 6 wide widens the bounds by half of 6 on each side: 10 − 3 = 7, 20 − 3 = 17, 40 + 3 =
    // 43 and 50 + 3 = 53.
    EXPECT_EQ(f.state.DrawnBounds.left, 7);
    EXPECT_EQ(f.state.DrawnBounds.top, 17);
    EXPECT_EQ(f.state.DrawnBounds.right, 43);
    EXPECT_EQ(f.state.DrawnBounds.bottom, 53);
    EXPECT_NE(f.Px(8, 30), kWhite); // the ink reaches that far
}

TEST(RenderFrameHandles, SelectedElementHandlesAndCanvasHandles) {
    RenderFixture f;
    const int n = f.AddShape(KindRectangle, 10, 20, 30, 40);
    f.state.CurrentTool = 20;
    f.state.CurrentFrame = 1;
    f.state.SelectionList = {n};
    f.Render(1);
    // Each handle is centred 4 pixels outside the box (10, 20) to (40, 60) and spans 6 pixels. The
    // top middle is centred at (25, 16), giving {22, 13, 28, 19}. The bottom right is centred at
    // (44, 64), and the top left at (6, 16).
    EXPECT_EQ(f.state.HandleRects[0], (HandleRect{22, 13, 28, 19}));
    EXPECT_EQ(f.state.HandleRects[3], (HandleRect{41, 61, 47, 67}));
    EXPECT_EQ(f.state.HandleRects[7], (HandleRect{3, 13, 9, 19}));
    const QRgb handle = 0x316AC5;
    // The handle's border, from its corner (3, 13) to (9, 19), is drawn in the handle colour. Its
    // middle, (6, 16), stays white.
    EXPECT_EQ(f.Px(3, 13), handle);
    EXPECT_EQ(f.Px(9, 19), handle);
    EXPECT_EQ(f.Px(6, 16), kWhite);
    // A capture draws no handles.
    RenderOptions capture;
    capture.CaptureOnly = 1;
    f.Render(1, capture);
    EXPECT_EQ(f.Px(3, 13), kWhite);
    // Nothing selected, a click outside the canvas: handles round the canvas, no centre.
    f.state.SelectionList = {0};
    f.state.OutsideCanvasClick = 1;
    f.Render(1);
    // With the canvas as the box (0, 0) to (100, 80), the top middle handle is centred at (50,
    // −4), above the canvas. The middle right handle starts at canvas x 101, which StagePx reads
    // as 20 + 101.
    EXPECT_EQ(f.state.HandleRects[0], (HandleRect{47, -7, 53, -1}));
    EXPECT_EQ(f.state.CentreHandleRect, (HandleRect{}));
    EXPECT_EQ(f.StagePx(20 + 101, 10 + 40), handle); // middle right, one pixel outside
}

TEST(RenderFrameHandles, GradientEndsGetRoundHandles) {
    RenderFixture f;
    const int n = f.AddShape(KindRectangle, 10, 20, 30, 40, {GpPointF{2, 3}, GpPointF{28, 37}});
    f.state.Element(n).BrushType = 2;
    f.state.CurrentTool = 20;
    f.state.CurrentFrame = 1;
    f.state.SelectionList = {n};
    f.Render(1);
    // Each point is its gradient end in canvas coordinates, less 2 in both x and y. The first is
    // (10 + 2 − 2, 20 + 3 − 2) = (10, 21), and the second is (10 + 28 − 2, 20 + 37 − 2) = (36,
    // 55).
    EXPECT_EQ(f.state.RotateHandlePoint, (HandlePoint{10, 21}));
    EXPECT_EQ(f.state.RotateCentrePoint, (HandlePoint{36, 55}));
}

TEST(RenderFramePreview, RectangleBeingDragged) {
    RenderFixture f;
    f.state.DrawStyle.Pen.CreatePen1(MakeArgb(0x0000FF), 1.0f, UnitPixel);
    f.state.DrawStyle.Brush.CreateSolidFill(MakeArgb(0xFF0000));
    f.state.DrawStyle.BrushType = 1;
    f.state.CurrentTool = 2;
    f.state.RubberBandState = 1;
    // The two mouse points bound the preview in the same coordinates Px reads. Its top edge at y
    // 20 takes the red pen, and its middle at (30, 30) takes the blue brush.
    f.state.MouseStagePoint = {20, 20};
    f.state.MouseLastPoint = {40, 40};
    RenderOptions capture;
    capture.CaptureOnly = 1; // the preview shows in captures too
    f.Render(1, capture);
    EXPECT_EQ(f.Px(30, 30), kBlue);
    EXPECT_EQ(f.Px(30, 20), kRed);
    f.state.RubberBandState = 0;
    f.Render(1, capture);
    EXPECT_EQ(f.Px(30, 30), kWhite);
}

TEST(RenderFramePreview, PolygonAndPathPreviews) {
    RenderFixture f;
    f.state.DrawStyle.Pen.CreatePen1(MakeArgb(0), 1.0f, UnitPixel);
    f.state.DrawStyle.Brush.CreateSolidFill(MakeArgb(0xFF0000));
    f.state.DrawStyle.BrushType = 1;
    f.state.RubberBandState = 2;
    f.state.CurrentTool = 4;
    f.state.PolygonPoints = {GpPointF{10, 10}, GpPointF{40, 10}};
    // With the polygon tool and state 2, only the collected points are drawn. Two points make no
    // area to fill, and a third point, (40, 40), makes a triangle that holds (35, 15).
    f.Render(1);
    EXPECT_EQ(f.Count(kBlue, 0, 0, 100, 80), 0); // two points: no fill yet
    f.state.PolygonPoints.push_back(GpPointF{40, 40});
    f.Render(1);
    EXPECT_EQ(f.Px(35, 15), kBlue);
    f.state.CurrentTool = 5;
    f.state.CurrentPointType = 3;
    f.state.PathPoints = {GpPointF{10, 50}, GpPointF{60, 50}};
    f.state.PathPointTypes = {0}; // out of step: never read past it
    f.Render(1);
    EXPECT_EQ(f.Px(10, 48), kBlack); // the point square
}

TEST(RenderFrameForms, PlayerFormIgnoresOptionsAndOverlays) {
    RenderFixture f;
    const int n = f.AddShape(KindRectangle, 10, 20, 30, 40);
    f.state.CurrentTool = 20;
    // n + 1 names no element, so with SelectedOnly nothing would be drawn in a designer render.
    f.state.SelectionList = {n + 1};
    RenderOptions selected;
    selected.SelectedOnly = 1;
    RenderForm player;
    player.Player = true;
    player.FrameMs = 100;
    f.Render(1, selected, player);
    EXPECT_EQ(f.Px(10, 30), kBlack); // drawn although not selected
}

TEST(RenderFrameStage, BackgroundPictureByFitMode) {
    RenderFixture f;
    CanvasSettingsRecord& c = f.state.CanvasSettings;
    ASSERT_TRUE(c.BackPicture.LoadImageFromStreamICM(
        PictureFileBytes(RenderFixture::Solid(10, 10, qRgb(0, 0, 255)))));
    // The background is a 10 x 10 blue picture. Fit mode 0 leaves it out, mode 1 draws it 10
    // pixels square from the canvas origin, and mode 2 stretches it to ShownWidth by ShownHeight,
    // here 40 x 30.
    c.FitMode = 0;
    f.Render(1);
    EXPECT_EQ(f.Px(5, 5), kWhite);
    c.FitMode = 1; // own size
    f.Render(1);
    EXPECT_EQ(f.Px(5, 5), kBlue);
    EXPECT_EQ(f.Px(15, 5), kWhite);
    c.FitMode = 2; // scaled to the shown size
    c.ShownWidth = 40;
    c.ShownHeight = 30;
    f.Render(1);
    EXPECT_EQ(f.Px(35, 25), kBlue);
    EXPECT_EQ(f.Px(45, 25), kWhite);
    RenderForm player;
    player.Player = true;
    f.Render(1, {}, player); // the player draws no background picture
    EXPECT_EQ(f.Px(5, 5), kWhite);
}

TEST(RenderFrameShapes, ControlTextFollowsNewPointsAtTheSamePlace) {
    RenderFixture f;
    const int n = f.AddShape(KindControlText, 10, 10, 80, 60, {GpPointF{0, 20}});
    ElementRecord& e = f.state.Element(n);
    e.Text.Text = "A";
    f.Render(1);
    ASSERT_EQ(e.StagePoints.size(), 1u);
    // The stage point's Y is the origin 10, plus top 10, plus the point 20. A new point list
    // alone, with the position unchanged, must move it to 10 + 10 + 40.
    EXPECT_FLOAT_EQ(e.StagePoints[0].Y, 10 + 10 + 20);
    e.States[0].Points = {GpPointF{0, 40}};
    f.Render(1);
    EXPECT_FLOAT_EQ(e.StagePoints[0].Y, 10 + 10 + 40);
}

TEST(RenderFramePreview, ToolTable) {
    RenderFixture f;
    f.state.DrawStyle.Pen.CreatePen1(MakeArgb(0), 1.0f, UnitPixel);
    f.state.DrawStyle.Brush.CreateSolidFill(MakeArgb(0xFF0000));
    f.state.MouseStagePoint = {10, 10};
    f.state.MouseLastPoint = {50, 10};
    const QRgb frameRed = 0xFF0000;
    const QRgb handle = 0x316AC5;
    // Straight line: the rubber line.
    f.state.CurrentTool = 3;
    f.state.RubberBandState = 1;
    f.Render(1);
    EXPECT_EQ(f.Px(30, 10), kBlack) << "line";
    // Arrow: the line and a head at its end.
    f.state.CurrentTool = 9;
    f.Render(1);
    // The line runs from (10, 10) to (50, 10). The head at that end covers (46, 9) with the
    // style's brush, which reads blue.
    EXPECT_EQ(f.Px(46, 9), kBlue) << "arrow head filled with the style's brush";
    // Curve: nothing while the second point lies at x 0, a Bezier once it is placed.
    f.state.CurrentTool = 10;
    f.state.PolygonPoints = {GpPointF{10, 40}, GpPointF{0, 0}, GpPointF{0, 0}, GpPointF{0, 0}};
    f.Render(1);
    EXPECT_EQ(f.Ink(0, 20, 100, 80), 0) << "curve not yet placed";
    f.state.PolygonPoints = {GpPointF{10, 40}, GpPointF{20, 70}, GpPointF{60, 70}, GpPointF{70, 40}};
    f.Render(1);
    EXPECT_GT(f.Ink(0, 20, 100, 80), 20) << "curve";
    // Text box: the dashed frame while dragging, handles once typing.
    f.state.CurrentTool = 15;
    // The text box's frame is counted in a box one pixel larger than x 20 to 60 and y 30 to 50.
    // Once typing starts, handle 7 is centred 4 pixels outside the top left corner, at (16, 26).
    f.state.TextInProgress.Rect = {20, 30, 40, 20};
    f.Render(1);
    EXPECT_GT(f.Count(frameRed, 19, 29, 62, 52), 10) << "text frame";
    f.state.RubberBandState = 2;
    f.Render(1);
    EXPECT_EQ(f.state.HandleRects[7], (HandleRect{13, 23, 19, 29}));
    EXPECT_EQ(f.Px(13, 23), handle);
    f.state.TextInProgress.Rect = {20, 30, 0, 20};
    // HandleRects is cleared first, so the rectangles left by the previous render cannot stand in
    // for what this render writes.
    f.state.HandleRects = {};
    f.Render(1);
    EXPECT_EQ(f.state.HandleRects[7], (HandleRect{})) << "a box of width 0 shows nothing";
    // Select tool: the dashed band while nothing is selected.
    f.state.CurrentTool = 20;
    f.state.RubberBandState = 1;
    f.state.SelectionList = {0};
    f.state.DragRect = {30, 40, 70, 60};
    f.Render(1);
    EXPECT_GT(f.Count(frameRed, 29, 39, 72, 62), 10) << "rubber band";
    // No preview at all while nothing is in progress.
    f.state.RubberBandState = 0;
    f.state.CurrentTool = 3;
    f.Render(1);
    EXPECT_EQ(f.Ink(0, 0, 100, 80), 0);
}

TEST(RenderFrameShapes, FarOutCoordinatesFromADamagedDraftDrawNothingAndNeverOverflow) {
    // A draft's whole numbers wrap around to any int: positions, sizes and points at the ends
    // of the range must neither overflow the stage arithmetic nor draw onto the canvas.
    constexpr int kFar = 2147483647;
    const struct {
        int left;
        int top;
        int size;
    } places[] = {{kFar, kFar, 20}, {kFar - 5, 10, kFar}, {-kFar - 1, -kFar - 1, 20}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.left);
        RenderFixture f;
        const std::vector<GpPointF> points{GpPointF{0, 0}, GpPointF{5, 5}, GpPointF{9, 0}, GpPointF{2, 8}};
        for (short kind : {KindRectangle, KindEllipse, KindLine, KindPolyline, KindPolygon, KindArrow,
                           KindCurve, KindLongCurve}) {
            // These positions and sizes are used without any check, so left + size or origin +
            // left can go past the int range. Each place runs in its own fixture, so its shapes
            // cannot mark another place's canvas.
            const int n = f.AddShape(kind, p.left, p.top, p.size, p.size, points);
            f.state.Element(n).BrushType = 1;
        }
        const int picture = f.AddPicture(RenderFixture::Solid(4, 4, 0x00FF00), p.left, p.top, p.size, p.size);
        f.state.CurrentTool = 20;
        f.state.CurrentFrame = 1;
        f.state.SelectionList = {picture};
        RenderOptions track;
        track.TrackBounds = 1;
        f.Render(1, track);
        // A rotation of 90 degrees sends the selected picture through the rotated drawing and its
        // handles, with the same far-out numbers.
        f.state.Element(picture).States[0].Angle = 90.0f;
        f.Render(1, track);
        EXPECT_EQ(f.Ink(0, 0, 100, 80), 0);
    }
}

TEST(RenderFrameWalk, DisplayRangeStartingFarBelowFrameOneDrawsNoStateItLacks) {
    // The player takes a display range as written; it may start anywhere in the int range.
    RenderFixture f;
    const int n = f.AddShape(KindRectangle, 10, 10, 20, 20);
    ElementRecord& e = f.state.Element(n);
    e.BrushType = 1;
    // Frame 5 lies in the range −2147483648 to 10, and 5 − (−2147483648) does not fit in an int.
    // The element's one state belongs to its first frame, so neither the player form nor the
    // designer form may draw anything for frame 5.
    e.FirstFrame = -2147483647 - 1;
    e.LastFrame = 10;
    f.Render(5, {}, RenderForm{true, 100});
    f.Render(5);
    EXPECT_EQ(f.Ink(0, 0, 100, 80), 0);
    e.FirstFrame = 5; // its one state is shown in frame 5
    f.Render(5, {}, RenderForm{true, 100});
    EXPECT_GT(f.Ink(0, 0, 100, 80), 0);
}
