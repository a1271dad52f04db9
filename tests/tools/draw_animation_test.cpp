/*
 * Drives the draw-animation paint session without a window, through free functions that take the
 * PaintSession: canvas and timeline mouse events, tool and colour choices, frame commands, preview
 * ticks, closing, and creation into a document. PaintFixture owns a FakeHost for the window's
 * fields and a fake UI service that records message boxes and hands out queued answers, and builds
 * the session over both. Each test then reads back canvas, back-buffer or stored-frame pixels, the
 * live shape, cell states, frame delays and the recorded messages.
 */
#include "document/doc_fixture.h"
#include "document/pictures/picture_loading.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/draw_animation/hatch_brushes.h"
#include "tools/draw_animation/paint_session.h"

#include <gtest/gtest.h>

namespace {

// Pixel values as the session's Pixel calls return them. The fixture makes the brush kRed, so in
// these tests red marks a shape's inside, black its outline in the starting pen, and white the
// untouched ground.
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
constexpr int kRed = 0x0000FF;

// Stands in for the window's controls. The session reads the delay, transparency choice and
// as-object flag through these overrides and writes the delay and current-frame text back, so
// tests set the fields before a call and read them after. closed counts CloseWindow calls;
// CreateFromPaintFrames makes one.
struct FakeHost : PaintHost {
    // Matches the 200 that the opening frame carries in the first test.
    QString delay = "200";
    // With this text, created picture elements get TransparentColour -1. The create test switches
    // it to 画板颜色 and gets the canvas background, white, instead.
    QString transparent = "无";
    bool asObject = false;
    int closed = 0;
    QString currentFrameText;
    QString DelayText() const override { return delay; }
    void SetDelayText(const QString& text) override { delay = text; }
    void SetCurrentFrameText(const QString& text) override { currentFrameText = text; }
    QString TransparentText() const override { return transparent; }
    bool AsObject() const override { return asObject; }
    void CloseWindow() override { ++closed; }
};

struct PaintFixture {
    // Runs first, as opening the window would, and yields the single blank frame and the 87 cells
    // the first test checks.
    PaintFixture() {
        DrawWindowCreated(s);
        ApplyBrushColour(s, kRed);
    }
    // One press, a single move and a release, all with the same keys, so a rubber-band shape ends
    // exactly at (x2, y2). Tests pass 1 where Ctrl is meant and 2 for Shift.
    void Drag(int tool, int x1, int y1, int x2, int y2, int keys = 0) {
        SelectPaintTool(s, tool);
        DrawCanvasMouseDown(s, x1, y1, keys);
        DrawCanvasMouseMove(s, x2, y2, keys);
        DrawCanvasMouseUp(s, x2, y2, keys);
    }
    // Press and release at one point with no move between; the polygon tool takes each such click
    // as a vertex.
    void Click(int x, int y, int keys = 0) {
        DrawCanvasMouseDown(s, x, y, keys);
        DrawCanvasMouseUp(s, x, y, keys);
    }
    // The centre of cell n on the timeline.
    static int CellX(int n) { return (n - 1) * 7 + 4; }
    std::vector<int> Delays() const {
        std::vector<int> d;
        for (const PaintFrame& f : s.Frames) {
            d.push_back(f.Delay);
        }
        return d;
    }
    // count must not exceed Cells.size(), since operator[] does no bounds check.
    std::vector<int> CellStates(size_t count) const {
        std::vector<int> v;
        for (size_t i = 0; i < count; ++i) {
            v.push_back(s.Cells[i].State);
        }
        return v;
    }
    // A new blank frame, then its delay chosen in the delay box (the new frame is selected).
    void AddFrameWithDelay(int delay) {
        RunFrameCommand(s, FrameCommand::AddEmpty);
        host.delay = QString::number(delay);
        // ApplyFrameDelay reads host.delay through DelayText, so the field is set just before this
        // call.
        ApplyFrameDelay(s);
    }

    // s is constructed from both, and members initialise in declaration order, so these two must
    // stay above it.
    FakeHost host;
    platform::FakeUiServices ui;
    PaintSession s{host, ui};
};

// Masks off everything above the low 24 bits of the decoded pixel, so the result compares directly
// with kWhite, kBlack and kRed.
int PicturePixel(const std::string& bmp, int x, int y) {
    return DecodeBmp(bmp, x, y) & 0xFFFFFF;
}

} // namespace

// Worked layout: cells are 7 pixels wide, so the 87th starts at (87 − 1) × 7 = 602. Timeline pixel
// (4, 5) is CellX(1), inside the first cell, and reads black; (11, 5) is CellX(2), inside the
// second cell, and reads white.
TEST(DrawAnimation, OpensWithOneBlankCurrentFrameAndEightySevenCells) {
    PaintFixture f;
    ASSERT_EQ(FrameCount(f.s), 1);
    EXPECT_EQ(f.s.CurrentFrame, 1);
    EXPECT_EQ(f.s.Frames[0].Delay, 200);
    EXPECT_EQ(f.s.Frames[0].Width, 0);
    EXPECT_EQ(PicturePixel(f.s.Frames[0].Picture, 100, 100), kWhite);
    ASSERT_EQ(f.s.Cells.size(), 87u);
    EXPECT_EQ(f.s.Cells.back().Rect.left, 602);
    EXPECT_EQ(f.CellStates(2), (std::vector<int>{2, 0}));
    EXPECT_EQ(f.s.Timeline.Pixel(4, 5), kBlack);
    EXPECT_EQ(f.s.Timeline.Pixel(11, 5), kWhite);
}

// The 88th frame adds a cell at 87 × 7 = 609, and the timeline and its backing image widen
// together to 667.
TEST(DrawAnimation, TheEightyEighthFrameWidensTheTimeline) {
    PaintFixture f;
    for (int i = 0; i < 87; ++i) {
        RunFrameCommand(f.s, FrameCommand::AddEmpty);
    }
    ASSERT_EQ(FrameCount(f.s), 88);
    EXPECT_EQ(f.s.Cells.back().Rect.left, 609);
    EXPECT_EQ(f.s.Timeline.Width(), 667);
    EXPECT_EQ(f.s.TimelineBack.Width(), 667);
}

TEST(DrawAnimationTools, FreehandStraightRectangleAndEllipseLeavePixelsAndTheLiveShape) {
    PaintFixture f;
    // Setting CheckedTool alone does not arm the tool (see the next test), so SelectPaintTool is
    // called as well.
    f.s.CheckedTool = ToolFreehand;
    SelectPaintTool(f.s, ToolFreehand);
    DrawCanvasMouseDown(f.s, 10, 10, 0);
    DrawCanvasMouseMove(f.s, 30, 10, 0);
    DrawCanvasMouseMove(f.s, 30, 30, 0);
    DrawCanvasMouseUp(f.s, 30, 30, 0);
    // (20, 10) lies on the first segment and (30, 20) on the second. The live shape keeps every
    // visited point as flat x, y pairs.
    EXPECT_EQ(f.s.BackBuffer.Pixel(20, 10), kBlack);
    EXPECT_EQ(f.s.Canvas.Pixel(30, 20), kBlack);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeFreehand);
    EXPECT_EQ(f.s.LiveShape().Points, (std::vector<int>{10, 10, 30, 10, 30, 30}));

    // Shift snaps the straight line to the nearer axis; the rubber band of the first move is gone.
    SelectPaintTool(f.s, ToolStraight);
    DrawCanvasMouseDown(f.s, 10, 50, 0);
    // At the first move, (20, 90), the vertical run of 40 beats the horizontal 10. At the second,
    // (60, 55), the horizontal 50 beats the vertical 5, so the end snaps to (60, 50) and (10, 80)
    // is white again.
    DrawCanvasMouseMove(f.s, 20, 90, 2);
    DrawCanvasMouseMove(f.s, 60, 55, 2);
    DrawCanvasMouseUp(f.s, 60, 55, 2);
    EXPECT_EQ(f.s.BackBuffer.Pixel(40, 50), kBlack);
    EXPECT_EQ(f.s.BackBuffer.Pixel(10, 80), kWhite);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeLine);
    EXPECT_EQ(f.s.LiveShape().Right, 60);
    EXPECT_EQ(f.s.LiveShape().Bottom, 50);

    f.Drag(ToolRectangle, 100, 100, 150, 140);
    // (100, 120) is on the left edge in the pen colour, (125, 120) is the red fill, and (155, 120)
    // lies outside the 100..150 box.
    EXPECT_EQ(f.s.BackBuffer.Pixel(100, 120), kBlack);
    EXPECT_EQ(f.s.BackBuffer.Pixel(125, 120), kRed);
    EXPECT_EQ(f.s.BackBuffer.Pixel(155, 120), kWhite);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeRectangle);

    f.Drag(ToolEllipse, 200, 100, 260, 160);
    // (230, 130) is the ellipse centre and filled. (202, 102) is inside the bounding box's corner
    // but outside the ellipse, so it stays white.
    EXPECT_EQ(f.s.BackBuffer.Pixel(230, 130), kRed);
    EXPECT_EQ(f.s.BackBuffer.Pixel(202, 102), kWhite);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeEllipse);

    // A one-pixel drag keeps its drawing but not the live shape.
    f.Drag(ToolRectangle, 300, 300, 301, 300);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeEllipse);
}

TEST(DrawAnimationTools, MouseUpBeforeAnyToolDoesNothing) {
    PaintFixture f;
    // Only CheckedTool is set here, with no SelectPaintTool, so the drag leaves no live shape and
    // Gesture reads 1 afterwards.
    f.s.CheckedTool = ToolRectangle;
    DrawCanvasMouseDown(f.s, 10, 10, 0);
    DrawCanvasMouseMove(f.s, 50, 50, 0);
    DrawCanvasMouseUp(f.s, 50, 50, 0);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeNone);
    EXPECT_EQ(f.s.Gesture, 1);
}

TEST(DrawAnimationTools, EraserClearsASquareAtEveryStepAndCommitsIt) {
    PaintFixture f;
    ApplyBrushColour(f.s, kBlack);
    f.Drag(ToolRectangle, 0, 0, 100, 100);
    ASSERT_EQ(f.s.BackBuffer.Pixel(20, 12), kBlack);
    SelectPaintTool(f.s, ToolEraser);
    DrawCanvasMouseDown(f.s, 10, 10, 0);
    DrawCanvasMouseMove(f.s, 40, 10, 0);
    DrawCanvasMouseUp(f.s, 40, 10, 0);
    // x 12 and 43 lie at the path's ends and 20 and 33 between them, so every step is erased, not
    // only the ends. (20, 16), six rows below the path, and (50, 12), ten columns past its end,
    // keep the black fill. So the cleared square reaches at least 3 but fewer than 6 pixels from
    // the path.
    for (int x : {12, 20, 33, 43}) {
        EXPECT_EQ(f.s.BackBuffer.Pixel(x, 12), kWhite) << x;
    }
    EXPECT_EQ(f.s.BackBuffer.Pixel(20, 16), kBlack);
    EXPECT_EQ(f.s.BackBuffer.Pixel(50, 12), kBlack);
}

TEST(DrawAnimationTools, PolygonClosesOnlyWithinFourPixelsOfItsFirstPointOnceItHasThree) {
    PaintFixture f;
    SelectPaintTool(f.s, ToolPolygon);
    f.Click(10, 10);
    f.Click(12, 11); // near the first point but only two points so far
    EXPECT_EQ(f.s.Gesture, 2);
    f.Click(60, 10);
    f.Click(60, 60);
    f.Click(14, 13); // 5 pixels away
    EXPECT_EQ(f.s.Gesture, 2);
    f.Click(11, 12); // 2 pixels away: closes, and this click is a vertex
    // Gesture returns to 0 on closing. The closing click is the sixth vertex, so Points holds 12
    // ints with its x, 11, at index 10, and the fill reaches both buffers.
    EXPECT_EQ(f.s.Gesture, 0);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapePolygon);
    EXPECT_EQ(f.s.LiveShape().Points.size(), 12u);
    EXPECT_EQ(f.s.LiveShape().Points[10], 11);
    EXPECT_EQ(f.s.BackBuffer.Pixel(50, 25), kRed);
    EXPECT_EQ(f.s.Canvas.Pixel(50, 25), kRed);
}

TEST(DrawAnimationTools, RightButtonCancelsAPolygonAndRestoresTheCanvas) {
    PaintFixture f;
    SelectPaintTool(f.s, ToolPolygon);
    f.Click(10, 10);
    DrawCanvasMouseMove(f.s, 80, 10, 0);
    // The edge to the pointer is shown over the canvas, not painted into it.
    ASSERT_EQ(f.s.Overlay.Preview.pixel(50, 10) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(f.s.Canvas.Pixel(50, 10), kWhite);
    DrawCanvasRightDown(f.s);
    EXPECT_EQ(f.s.Gesture, 0);
    // Cancelling drops the overlay image. The canvas never took the rubber edge, so it is still
    // white.
    EXPECT_TRUE(f.s.Overlay.Preview.isNull());
    EXPECT_EQ(f.s.Canvas.Pixel(50, 10), kWhite);
}

TEST(DrawAnimationTools, ArrowBarbsLieTenPixelsBackAtThirtyDegrees) {
    struct Case {
        int dx, dy;
        POINT b1, b2;
    };
    // Worked case for (0, 0) to (20, 0): the barbs sit 10 back and 30° off, 20 − 10·cos 30° ≈ 11.3
    // → 11 and ±10·sin 30° = ±5. A zero-length shaft still yields the fixed pair (5, −5), (−5, 5).
    const Case cases[] = {{20, 0, {11, 5}, {11, -5}}, {0, 20, {-5, 11}, {5, 11}}, {0, 0, {5, -5}, {-5, 5}}};
    for (const Case& c : cases) {
        POINT b1{};
        POINT b2{};
        ArrowBarbs(0, 0, c.dx, c.dy, b1, b2);
        EXPECT_EQ(b1.x, c.b1.x) << c.dx << "," << c.dy;
        EXPECT_EQ(b1.y, c.b1.y) << c.dx << "," << c.dy;
        EXPECT_EQ(b2.x, c.b2.x) << c.dx << "," << c.dy;
        EXPECT_EQ(b2.y, c.b2.y) << c.dx << "," << c.dy;
    }
    PaintFixture f;
    // The shaft ends at x 100, so the barbs reach back to x ≈ 91 at y 195 and 205. That makes (91,
    // 195) a barb end in black and (94, 199) the red inside of the head, while (85, 195) lies
    // behind the head.
    f.Drag(ToolArrow, 50, 200, 100, 200);
    EXPECT_EQ(f.s.BackBuffer.Pixel(75, 200), kBlack); // the shaft
    EXPECT_EQ(f.s.BackBuffer.Pixel(91, 195), kBlack); // a barb's corner
    EXPECT_EQ(f.s.BackBuffer.Pixel(94, 199), kRed);   // the head's inside
    EXPECT_EQ(f.s.BackBuffer.Pixel(85, 195), kWhite);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeArrow);
}

TEST(DrawAnimationTools, CutAndDragLeavesABackgroundHoleAndMovesThePicture) {
    PaintFixture f;
    ApplyPenColour(f.s, kRed);
    f.Drag(ToolRectangle, 0, 0, 100, 100);
    SelectPaintTool(f.s, ToolMove);
    f.Click(300, 300); // forgets the rectangle, which would otherwise be grabbed
    f.Drag(ToolMove, 10, 10, 60, 40);
    const PaintShape& cut = f.s.LiveShape();
    // The press at (10, 10) and release at (60, 40) give Left 10, Top 10, Right 50 and Bottom 30.
    ASSERT_EQ(cut.Kind, ShapePicture);
    EXPECT_EQ(cut.Left, 10);
    EXPECT_EQ(cut.Top, 10);
    EXPECT_EQ(cut.Right, 50);
    EXPECT_EQ(cut.Bottom, 30);
    EXPECT_EQ(f.s.BackBuffer.Pixel(20, 20), kRed); // still in place until dragged

    // A press inside the cut picture grabs it, and the drag by (20, 5) moves its corner from (10,
    // 10) to (30, 15). Only then does the source area turn to background.
    DrawCanvasMouseDown(f.s, 20, 20, 0);
    ASSERT_EQ(f.s.GrabbedShape, 1);
    DrawCanvasMouseMove(f.s, 40, 25, 0);
    DrawCanvasMouseUp(f.s, 40, 25, 0);
    EXPECT_EQ(f.s.LiveShape().Left, 30);
    EXPECT_EQ(f.s.LiveShape().Top, 15);
    EXPECT_EQ(f.s.BackBuffer.Pixel(12, 12), kWhite); // the hole
    EXPECT_EQ(f.s.BackBuffer.Pixel(35, 20), kRed);   // the moved picture
    EXPECT_EQ(f.s.BackBuffer.Pixel(75, 42), kRed);
    EXPECT_EQ(f.s.BackBuffer.Pixel(90, 90), kRed); // never cut
}

TEST(DrawAnimationTools, CtrlSkipsTheShapeAndAnEmptyClickForgetsIt) {
    PaintFixture f;
    f.Drag(ToolRectangle, 100, 100, 150, 140);
    SelectPaintTool(f.s, ToolMove);
    // keys 1 with the move tool leaves GrabbedShape 0 even though (120, 120) lies inside the
    // rectangle. The later plain press at (300, 300), away from any shape, then drops the live
    // shape.
    DrawCanvasMouseDown(f.s, 120, 120, 1);
    EXPECT_EQ(f.s.GrabbedShape, 0);
    DrawCanvasMouseUp(f.s, 120, 120, 1);
    DrawCanvasMouseDown(f.s, 300, 300, 0);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeNone);
}

TEST(DrawAnimationTools, PasteKeepsTheOffsetFromWhereTheMenuOpened) {
    PaintFixture f;
    f.Drag(ToolRectangle, 80, 90, 120, 130);
    // Copy keeps the point where the menu opened, (100, 100). Pasting with the menu at (200, 50)
    // shifts by (100, −50), so the 80..120 by 90..130 rectangle lands at 180..220 by 40..80.
    DrawCanvasRightUp(f.s, 100, 100);
    CopyDrawFrame(f.s);
    DrawCanvasRightUp(f.s, 200, 50);
    PasteDrawShapes(f.s);
    const PaintShape& pasted = f.s.LiveShape();
    EXPECT_EQ(pasted.Left, 180);
    EXPECT_EQ(pasted.Top, 40);
    EXPECT_EQ(pasted.Right, 220);
    EXPECT_EQ(pasted.Bottom, 80);
    EXPECT_EQ(f.s.BackBuffer.Pixel(180, 60), kBlack);
    EXPECT_EQ(f.s.BackBuffer.Pixel(200, 60), kRed);
}

TEST(DrawAnimationTools, TheShapeClipboardOutlivesTheWindow) {
    {
        PaintFixture f;
        f.Drag(ToolRectangle, 10, 10, 30, 30);
        DrawCanvasRightUp(f.s, 10, 10);
        CopyDrawFrame(f.s);
    }
    PaintFixture f;
    DrawCanvasRightUp(f.s, 50, 50);
    PasteDrawShapes(f.s);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeRectangle);
    EXPECT_EQ(f.s.BackBuffer.Pixel(60, 60), kRed);
}

TEST(DrawAnimationTools, CtrlEnterTextIsDrawnOnTheCanvas) {
    PaintFixture f;
    ApplyPaintFontSize(f.s, 20);
    f.Drag(ToolText, 10, 10, 200, 40);
    EXPECT_EQ(f.s.LiveShape().Kind, ShapeText);
    // With font size 20, committing the text must ink more than 20 pixels in the 90 × 30 box from
    // (10, 10).
    PaintTextCommitted(f.s, "WWWW", 10, 10);
    int inked = 0;
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 100; ++x) {
            inked += f.s.Canvas.Pixel(x, y) != kWhite ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(f.s.LiveShape().Text, "WWWW");
}

TEST(DrawAnimationTools, EveryHatchBrushHasInkAndGaps) {
    ASSERT_EQ(BrushTypeNames().size(), kBrushTypeCount);
    // Types 0 and 1 are not checked. Every other type must have some set bits and fewer than 64,
    // so no hatch is blank or fully solid.
    for (int type = 2; type < kBrushTypeCount; ++type) {
        int bits = 0;
        for (uint8_t row : HatchRows(type)) {
            bits += __builtin_popcount(row);
        }
        EXPECT_GT(bits, 0) << type;
        EXPECT_LT(bits, 64) << type;
    }
    PaintFixture f;
    ApplyBrushType(f.s, 6); // 横线: the top row of every eight
    ApplyPenColour(f.s, kWhite);
    f.Drag(ToolRectangle, 0, 0, 64, 64);
    // Row 16 is a multiple of 8, so it carries the red hatch line, and row 17 is a gap in the
    // white ground.
    EXPECT_EQ(f.s.BackBuffer.Pixel(20, 16), kRed);
    EXPECT_EQ(f.s.BackBuffer.Pixel(20, 17), kWhite);
}

TEST(DrawAnimationFrames, FrameCommandsTable) {
    PaintFixture f;
    f.host.delay = "10";
    // The opening frame is the selected one, so this sets it to 10. Each AddFrameWithDelay then
    // appends and sets the new frame, giving {10, 20, 30}.
    ApplyFrameDelay(f.s);
    f.AddFrameWithDelay(20);
    f.AddFrameWithDelay(30);
    EXPECT_EQ(f.Delays(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(f.s.CurrentFrame, 3);
    EXPECT_EQ(f.CellStates(4), (std::vector<int>{1, 1, 2, 0}));

    f.host.delay = "25";
    RunFrameCommand(f.s, FrameCommand::InsertEmpty); // before frame 3; the current number stays
    EXPECT_EQ(f.Delays(), (std::vector<int>{10, 20, 25, 30}));
    EXPECT_EQ(f.s.CurrentFrame, 3);

    // Without a current frame the insert and modify commands only say so.
    PaintTimelineMouseDown(f.s, 400, 5);
    PaintTimelineMouseUp(f.s);
    EXPECT_EQ(f.s.CurrentFrame, 0);
    RunFrameCommand(f.s, FrameCommand::InsertCanvas);
    RunFrameCommand(f.s, FrameCommand::Modify);
    RunFrameCommand(f.s, FrameCommand::Delete);
    // Delete without any selection only shows a message too. The three texts are checked exactly
    // as shown, and the frame count stays 4.
    ASSERT_EQ(f.ui.messages.size(), 3u);
    EXPECT_EQ(f.ui.messages[0].text, "清选择插入位置");
    EXPECT_EQ(f.ui.messages[1].text, "清选择要修改的帧");
    EXPECT_EQ(f.ui.messages[2].text, "请选择要删除的帧");
    EXPECT_EQ(f.ui.messages[2].flags, 0);
    EXPECT_EQ(FrameCount(f.s), 4);

    // A run of cells 2 to 4 selected by dragging right from cell 2.
    PaintTimelineMouseDown(f.s, PaintFixture::CellX(2), 5);
    // From CellX(2) = 11 the pointer moves 14 to 25, which is CellX(4), so cells 2, 3 and 4 are
    // selected.
    PaintTimelineMouseMove(f.s, PaintFixture::CellX(2) + 14, 5);
    PaintTimelineMouseUp(f.s);
    EXPECT_EQ(CollectSelectedDrawCells(f.s), (std::vector<int>{2, 3, 4}));
    RunFrameCommand(f.s, FrameCommand::Delete);
    EXPECT_EQ(f.Delays(), (std::vector<int>{10}));
    EXPECT_EQ(f.CellStates(3), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(f.s.CurrentFrame, 1); // the current frame 2 went with the run

    // The delay box sets the delay of the selected frames.
    f.AddFrameWithDelay(40);
    PaintTimelineMouseDown(f.s, PaintFixture::CellX(1), 5);
    // Moving 7 pixels from cell 1 reaches cell 2, so one ApplyFrameDelay rewrites both delays to
    // 500.
    PaintTimelineMouseMove(f.s, PaintFixture::CellX(1) + 7, 5);
    PaintTimelineMouseUp(f.s);
    f.host.delay = "500";
    ApplyFrameDelay(f.s);
    EXPECT_EQ(f.Delays(), (std::vector<int>{500, 500}));

    // Deleting the last frame leaves none; "创建" then only closes.
    PaintTimelineMouseDown(f.s, PaintFixture::CellX(1), 5);
    PaintTimelineMouseUp(f.s);
    // Two Deletes empty the list: the frame left after the first is the target of the second.
    RunFrameCommand(f.s, FrameCommand::Delete);
    RunFrameCommand(f.s, FrameCommand::Delete);
    EXPECT_EQ(FrameCount(f.s), 0);
    EXPECT_EQ(f.s.CurrentFrame, 0);
    DocFixture doc(1);
    // With no frames left, creation still closes the host once but adds no element to the
    // document.
    CreateFromPaintFrames(f.s, doc.state);
    EXPECT_EQ(f.host.closed, 1);
    EXPECT_TRUE(doc.state.ElementList.empty());
}

TEST(DrawAnimationFrames, ClickingAnotherCellStoresTheCanvasIntoTheFrameLeft) {
    PaintFixture f;
    RunFrameCommand(f.s, FrameCommand::AddEmpty);
    // AddEmpty makes frame 2 current, so the line is painted on frame 2 and stored into it when
    // cell 1 is chosen, before frame 1's blank picture is shown.
    f.Drag(ToolStraight, 10, 10, 60, 10);
    PaintTimelineMouseDown(f.s, PaintFixture::CellX(1), 5);
    PaintTimelineMouseUp(f.s);
    EXPECT_EQ(PicturePixel(f.s.Frames[1].Picture, 30, 10), kBlack);
    EXPECT_EQ(f.s.Canvas.Pixel(30, 10), kWhite); // frame 1 is blank
    EXPECT_EQ(f.host.currentFrameText, "1");
}

TEST(DrawAnimationMended, ClickOnTheCurrentFramesOwnCellKeepsUnstoredStrokes) {
    PaintFixture f;
    f.Drag(ToolStraight, 10, 10, 60, 10);
    // Clicking the cell of the frame already current does not reload its stored picture over the
    // canvas. The line stays on the canvas and is also written into frame 1.
    PaintTimelineMouseDown(f.s, PaintFixture::CellX(1), 5);
    PaintTimelineMouseUp(f.s);
    EXPECT_EQ(f.s.Canvas.Pixel(30, 10), kBlack);
    EXPECT_EQ(PicturePixel(f.s.Frames[0].Picture, 30, 10), kBlack);
}

TEST(DrawAnimationMended, DeleteWithOneSelectedCellDeletesThatCell) {
    PaintFixture f;
    f.host.delay = "1";
    ApplyFrameDelay(f.s);
    f.AddFrameWithDelay(2);
    f.AddFrameWithDelay(3);
    // A left drag from empty timeline selects cell 3 alone and leaves no current frame.
    PaintTimelineMouseDown(f.s, 300, 5);
    PaintTimelineMouseMove(f.s, 15, 5);
    PaintTimelineMouseUp(f.s);
    ASSERT_EQ(CollectSelectedDrawCells(f.s), (std::vector<int>{3}));
    ASSERT_EQ(f.s.CurrentFrame, 0);
    RunFrameCommand(f.s, FrameCommand::Delete);
    // With no current frame, Delete takes the one selected cell. The new last frame, 2, becomes
    // current, and the host shows "2".
    EXPECT_EQ(f.Delays(), (std::vector<int>{1, 2}));
    EXPECT_EQ(f.s.CurrentFrame, 2);
    EXPECT_EQ(f.CellStates(3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(f.host.currentFrameText, "2");
}

TEST(DrawAnimationMended, DeletingTheCurrentFramesRunNeverStoresItsPictureIntoANeighbour) {
    PaintFixture f;
    f.Drag(ToolStraight, 10, 10, 60, 10);
    RunFrameCommand(f.s, FrameCommand::Modify); // frame 1 holds the line
    f.AddFrameWithDelay(2);
    f.AddFrameWithDelay(3);
    // Select frames 2 and 3 from cell 2 (which becomes current) and delete them.
    PaintTimelineMouseDown(f.s, PaintFixture::CellX(2), 5);
    PaintTimelineMouseMove(f.s, PaintFixture::CellX(2) + 7, 5);
    PaintTimelineMouseUp(f.s);
    ASSERT_EQ(CollectSelectedDrawCells(f.s), (std::vector<int>{2, 3}));
    RunFrameCommand(f.s, FrameCommand::Delete);
    // Frame 2 was current when the run was deleted. The canvas, which held frame 2, must not be
    // written into frame 1; frame 1's own stored line is shown instead.
    ASSERT_EQ(FrameCount(f.s), 1);
    EXPECT_EQ(f.s.CurrentFrame, 1);
    EXPECT_EQ(f.s.Canvas.Pixel(30, 10), kBlack);  // the canvas shows frame 1 again
    RunFrameCommand(f.s, FrameCommand::AddEmpty); // stores the canvas into frame 1
    EXPECT_EQ(PicturePixel(f.s.Frames[0].Picture, 30, 10), kBlack);
}

TEST(DrawAnimationMended, PreviewEndKeepsUnstoredStrokes) {
    PaintFixture f;
    RunFrameCommand(f.s, FrameCommand::AddEmpty);
    f.Drag(ToolStraight, 10, 10, 60, 10);
    PreviewButtonClicked(f.s);
    ASSERT_TRUE(f.s.Previewing);
    // Three ticks run the two-frame preview to its end. The canvas is then back on frame 2, whose
    // line was stored first rather than lost.
    for (int i = 0; i < 3; ++i) {
        PreviewTimerTick(f.s);
    }
    EXPECT_FALSE(f.s.Previewing);
    EXPECT_EQ(f.s.CurrentFrame, 2);
    EXPECT_EQ(f.s.Canvas.Pixel(30, 10), kBlack);
    EXPECT_EQ(PicturePixel(f.s.Frames[1].Picture, 30, 10), kBlack);
}

TEST(DrawAnimationPreview, NeedsTwoFrames) {
    PaintFixture f;
    // A single frame gives an error message instead of a preview; its text, title and flags are
    // checked.
    PreviewButtonClicked(f.s);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "没有可预览的动画");
    EXPECT_EQ(f.ui.messages[0].flags, 16);
    EXPECT_EQ(f.ui.messages[0].title, "错误：");
    EXPECT_FALSE(f.s.Previewing);
}

TEST(DrawAnimationCreate, MakesOneSegmentOfThePaintedFramesWithTheirDelays) {
    PaintFixture f;
    f.host.delay = "100";
    ApplyFrameDelay(f.s);
    f.AddFrameWithDelay(300);
    f.Drag(ToolStraight, 10, 10, 60, 10); // on frame 2, not stored yet
    // The line on frame 2 is stored before creation, so segment frame 2 shows black and frame 1
    // white. As-object gives one segment with both delays, starting at the document's current
    // frame 2, with 画板颜色 giving the white background as transparent colour, kPaintCanvasWidth
    // wide.
    f.host.asObject = true;
    f.host.transparent = "画板颜色";
    DocFixture doc(3);
    doc.state.CurrentFrame = 2;
    CreateFromPaintFrames(f.s, doc.state);
    EXPECT_EQ(f.host.closed, 1);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    const ElementRecord& e = doc.state.Element(1);
    EXPECT_EQ(e.Kind, KindSegment);
    EXPECT_EQ(e.SegmentFrameCount, 2);
    ASSERT_EQ(e.SegmentFrames.size(), 2u);
    EXPECT_EQ(e.SegmentFrames[0].Delay, 100);
    EXPECT_EQ(e.SegmentFrames[1].Delay, 300);
    EXPECT_EQ(PicturePixel(e.SegmentFrames[1].PictureBytes, 30, 10), kBlack);
    EXPECT_EQ(PicturePixel(e.SegmentFrames[0].PictureBytes, 30, 10), kWhite);
    EXPECT_EQ(e.FirstFrame, 2);
    EXPECT_EQ(e.TransparentColour, kWhite);
    EXPECT_EQ(e.States.front().Width, kPaintCanvasWidth);
}

TEST(DrawAnimationCreate, PictureElementsOnePerFrameWithoutTransparency) {
    PaintFixture f;
    f.Drag(ToolStraight, 10, 10, 60, 10); // frame 1 never stored: "创建" stores it first
    // AddCanvas appends the canvas as a second frame. Without as-object, each frame becomes its
    // own picture element, and the second starts on the frame after the first ends.
    RunFrameCommand(f.s, FrameCommand::AddCanvas);
    DocFixture doc(1);
    CreateFromPaintFrames(f.s, doc.state);
    ASSERT_EQ(doc.state.ElementList.size(), 2u);
    EXPECT_EQ(doc.state.Element(1).Kind, KindPicture);
    EXPECT_EQ(doc.state.Element(1).TransparentColour, -1);
    EXPECT_EQ(doc.state.Element(1).FirstFrame, 1);
    EXPECT_EQ(doc.state.Element(2).FirstFrame, doc.state.Element(1).LastFrame + 1);
    EXPECT_EQ(PicturePixel(doc.state.Element(1).PictureBytes, 30, 10), kBlack);
}

TEST(DrawAnimationClose, AsksBeforeDroppingPaintedWork) {
    PaintFixture f;
    // An untouched session closes without asking. After a stroke it asks, and the queued IdNo
    // makes it return false.
    EXPECT_TRUE(ConfirmPaintClose(f.s));
    EXPECT_TRUE(f.ui.messages.empty());
    f.Drag(ToolStraight, 10, 10, 60, 10);
    f.ui.messageAnswers.push_back(platform::IdNo);
    EXPECT_FALSE(ConfirmPaintClose(f.s));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].flags, 36);
}
