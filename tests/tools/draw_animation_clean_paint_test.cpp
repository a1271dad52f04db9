// The eraser's outline, the live shape's handles and the selection rubber band are shown over the
// painting canvas but never become paint: a stored frame and a saved picture hold exactly what the
// painting strokes alone give.
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/draw_animation/draw_animation_window.h"
#include "tools/draw_animation/paint_session.h"

#include "document/doc_fixture.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Bundles one paint session with its host, fake UI services and a temporary folder; the
// constructor runs the window-created setup and then sets the brush colour, so every instance
// starts from the same blank canvas and colour.
struct Painting {
    Painting() {
        DrawWindowCreated(s);
        ApplyBrushColour(s, 0x0000FF);
    }

    // The loop starts at index 1, so every point after the first gets a move, and the last point
    // gets both a move and the release. The list must not be empty, since front and back are read.
    void Drag(int tool, std::vector<POINT> points) {
        SelectPaintTool(s, tool);
        DrawCanvasMouseDown(s, points.front().x, points.front().y, 0);
        for (size_t i = 1; i < points.size(); ++i) {
            DrawCanvasMouseMove(s, points[i].x, points[i].y, 0);
        }
        DrawCanvasMouseUp(s, points.back().x, points.back().y, 0);
    }
    // Press and release at one spot with no move in between, using whatever tool is already
    // selected.
    void Click(int x, int y) {
        DrawCanvasMouseDown(s, x, y, 0);
        DrawCanvasMouseUp(s, x, y, 0);
    }

    // The current frame's picture after "修改当前帧".
    std::string StoredFrame() {
        // Modify stores the canvas into the current frame; CurrentFrame counts from 1, so frame 1
        // is read from Frames[0].
        RunFrameCommand(s, FrameCommand::Modify);
        return s.Frames[static_cast<size_t>(s.CurrentFrame) - 1].Picture;
    }
    // What "保存图片" writes.
    std::string SavedPicture() {
        // The queued answer stands in for the save dialog, so SavePaintPicture writes to this
        // path. If nothing is written, the expectation fails and an empty string is returned, so
        // the comparison still runs.
        const QString path = dir.filePath("saved.bmp");
        ui.fileDialogAnswers.push_back(path);
        SavePaintPicture(s);
        const std::optional<std::string> bytes = platform::TryReadWholeFile(path);
        EXPECT_TRUE(bytes.has_value());
        return bytes.value_or(std::string());
    }

    // Members are built in declaration order, so host and ui already exist when the session is
    // given references to them.
    PaintHost host;
    platform::FakeUiServices ui;
    PaintSession s{host, ui};
    QTemporaryDir dir;
};

// Pairs a gesture run with the plain strokes that should leave exactly the same paint.
struct CleanCase {
    const char* name;
    std::function<void(Painting&)> gestures; // strokes with what shows over them
    std::function<void(Painting&)> strokes;  // the same strokes alone
};

void Rectangle(Painting& p) {
    p.Drag(ToolRectangle, {{20, 20}, {80, 60}});
}
void Line(Painting& p) {
    p.Drag(ToolStraight, {{100, 150}, {200, 150}});
}

std::vector<CleanCase> Cases() {
    return {
        {"eraser drag on a blank canvas",
         [](Painting& p) {
             p.Drag(ToolEraser, {{100, 100}, {150, 100}});
         },
         [](Painting& p) {
             // Only selecting the eraser, so an eraser drag on a blank canvas must change nothing.
             SelectPaintTool(p.s, ToolEraser);
         }},
        {"eraser hover, then a line",
         [](Painting& p) {
             SelectPaintTool(p.s, ToolEraser);
             // The hover at (140, 148) sits two pixels above the line drawn next at y = 150, so a
             // painted eraser outline would overlap it.
             DrawCanvasMouseMove(p.s, 140, 148, 0);
             Line(p);
         },
         [](Painting& p) {
             SelectPaintTool(p.s, ToolEraser);
             Line(p);
         }},
        {"handles, then a drawing tool",
         [](Painting& p) {
             Rectangle(p);
             SelectPaintTool(p.s, ToolMove);
             Line(p);
         },
         [](Painting& p) {
             Rectangle(p);
             Line(p);
         }},
        {"handles, then a text-tool press",
         [](Painting& p) {
             Rectangle(p);
             SelectPaintTool(p.s, ToolMove);
             SelectPaintTool(p.s, ToolText);
             p.Click(300, 300);
         },
         [](Painting& p) {
             Rectangle(p);
             SelectPaintTool(p.s, ToolText);
             p.Click(300, 300);
         }},
        {"a paste, then a drawing tool",
         [](Painting& p) {
             Rectangle(p);
             // The expected side draws a 60 by 40 rectangle at (120, 120), the same size as the
             // first one, (20, 20) to (80, 60), moved 100 pixels right and down.
             DrawCanvasRightUp(p.s, 30, 30);
             CopyDrawFrame(p.s);
             DrawCanvasRightUp(p.s, 130, 130);
             PasteDrawShapes(p.s);
             Line(p);
         },
         [](Painting& p) {
             Rectangle(p);
             p.Drag(ToolRectangle, {{120, 120}, {180, 160}});
             Line(p);
         }},
        {"a rubber band released in its own column",
         [](Painting& p) {
             // The band returns to x = 10 and ends with no width; the expected side is a move drag
             // of zero size.
             p.Drag(ToolMove, {{10, 10}, {60, 40}, {10, 40}});
             Line(p);
         },
         [](Painting& p) {
             p.Drag(ToolMove, {{10, 10}, {10, 10}});
             Line(p);
         }},
        {"a polygon still being clicked together",
         [](Painting& p) {
             SelectPaintTool(p.s, ToolPolygon);
             p.Click(100, 100);
             DrawCanvasMouseMove(p.s, 200, 100, 0);
             p.Click(200, 100);
             p.Click(200, 200);
             // The pointer ends two pixels from the first vertex; the expected side never moves
             // the pointer.
             DrawCanvasMouseMove(p.s, 102, 102, 0); // the closing mark shows
         },
         [](Painting& p) {
             SelectPaintTool(p.s, ToolPolygon);
             p.Click(100, 100);
             p.Click(200, 100);
             p.Click(200, 200);
         }},
        {"handles shown while saving",
         [](Painting& p) {
             Rectangle(p);
             SelectPaintTool(p.s, ToolMove);
         },
         [](Painting& p) {
             Rectangle(p);
         }},
    };
}

// Every tool, each painting drawn once with the handles shown and the pointer moved over the
// canvas between the strokes (extras) and once without.
void PaintWithEveryTool(Painting& p, bool extras) {
    // With extras, shows the handles and hovers at (400, 400) between strokes; without, it does
    // nothing.
    const auto shown = [&p, extras] {
        if (extras) {
            SelectPaintTool(p.s, ToolMove);
            DrawCanvasMouseMove(p.s, 400, 400, 0);
        }
    };
    p.Drag(ToolFreehand, {{10, 200}, {30, 210}, {50, 190}, {70, 220}});
    shown();
    p.Drag(ToolStraight, {{100, 200}, {160, 230}});
    shown();
    p.Drag(ToolEllipse, {{200, 200}, {260, 250}});
    shown();
    p.Drag(ToolRectangle, {{300, 200}, {360, 250}});
    shown();
    SelectPaintTool(p.s, ToolPolygon);
    // With extras, each click is preceded by a hover 20 pixels down and right, e.g. (420, 220)
    // before (400, 200). The last vertex lies one pixel from the first.
    for (const POINT& v : std::vector<POINT>{{400, 200}, {460, 210}, {430, 260}, {401, 201}}) {
        if (extras) {
            DrawCanvasMouseMove(p.s, v.x + 20, v.y + 20, 0);
        }
        p.Click(v.x, v.y);
    }
    shown();
    p.Drag(ToolArrow, {{20, 300}, {120, 320}});
    shown();
    p.Drag(ToolText, {{150, 300}, {300, 330}});
    PaintTextCommitted(p.s, "Ab", 150, 300);
    shown();
    // A cut, dragged away.
    SelectPaintTool(p.s, ToolMove);
    p.Click(500, 430);
    // Selects the rectangle drawn at (300, 200) to (360, 250), then drags it from inside by (30,
    // 30).
    p.Drag(ToolMove, {{290, 190}, {370, 260}});
    p.Drag(ToolMove, {{320, 220}, {340, 240}, {350, 250}});
    if (extras) {
        // Same zero-width band as in the case list, then an eraser hover exactly where the eraser
        // drag starts.
        p.Drag(ToolMove, {{10, 400}, {60, 420}, {10, 420}});
        SelectPaintTool(p.s, ToolEraser);
        DrawCanvasMouseMove(p.s, 30, 205, 0);
    }
    p.Drag(ToolEraser, {{30, 205}, {90, 205}, {90, 260}});
}

} // namespace

TEST(DrawAnimationCleanPaint, StoredFramesAndSavedPicturesHoldOnlyThePaintingStrokes) {
    for (const CleanCase& c : Cases()) {
        // Tags each failure with the case name; every case gets two fresh paintings.
        SCOPED_TRACE(c.name);
        Painting shown;
        c.gestures(shown);
        Painting alone;
        c.strokes(alone);
        EXPECT_TRUE(shown.SavedPicture() == alone.SavedPicture());
        EXPECT_TRUE(shown.StoredFrame() == alone.StoredFrame());
    }
}

TEST(DrawAnimationCleanPaint, APaintingWithEveryToolHoldsOnlyWhatWasPainted) {
    Painting shown;
    PaintWithEveryTool(shown, true);
    Painting alone;
    PaintWithEveryTool(alone, false);
    EXPECT_TRUE(shown.SavedPicture() == alone.SavedPicture());
    const std::string frame = shown.StoredFrame();
    EXPECT_TRUE(frame == alone.StoredFrame());
    Painting blank;
    // Ensures the equal comparisons above are not just two blank canvases.
    EXPECT_FALSE(frame == blank.StoredFrame()); // the tools did paint
}

// The real window shows the handles and the eraser's outline over the canvas, not in it.
TEST(DrawAnimationCleanPaint, TheCanvasWidgetShowsWhatIsNotPaint) {
    DocFixture doc(1);
    platform::FakeUiServices ui;
    DrawAnimationWindow window(doc.state, ui);
    // Keeps close() from deleting a window that lives on the stack.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    PaintSession& s = window.Session();
    // Clicks every check box with that caption, selecting the tool as a user would.
    auto tool = [&window](const char* caption) {
        for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
            if (box->text() == caption) {
                box->click();
            }
        }
    };
    QWidget* canvas = window.CanvasWidget();
    tool("矩形");
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(canvas, QPoint(100, 90));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(100, 90));
    tool("移动");
    ASSERT_EQ(s.Overlay.Handles.size(), 8u);
    // Handle 8 (top left) has its corner at (34, 34).
    EXPECT_EQ(s.Canvas.Pixel(34, 34), 0xFFFFFF);
    EXPECT_EQ(canvas->grab().toImage().pixel(34, 34) & 0xFFFFFF, 0x000000u);

    tool("橡皮");
    QTest::mouseMove(canvas, QPoint(200, 300));
    // The eraser outline follows the pointer in the widget only; the model pixel under it stays
    // white.
    EXPECT_EQ(s.Canvas.Pixel(200, 300), 0xFFFFFF);
    EXPECT_EQ(canvas->grab().toImage().pixel(200, 300) & 0xFFFFFF, 0x000000u);
    window.close();
}
