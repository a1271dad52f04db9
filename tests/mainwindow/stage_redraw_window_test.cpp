// The real window's stage redraws on what the user does and rests otherwise: a command, a click
// on the timeline, a played frame, a drag on the board, a key, a resize of the stage pane each
// lead to a render at the drawing timer's next tick; with nothing done, its ticks render nothing.
#include "mainwindow/main_window.h"

#include "document/render/render_frame.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/fake_ui_services.h"
#include "support/designer_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct RedrawWindow : DesignerWindow {
    RedrawWindow() {
        // A rectangle on frame 1, and a second frame.
        W().DrawingTools().ToolBox(KindRectangle)->click();
        Drag(At(40, 30), At(120, 90));
        W().RunCommand(MainCommand::AddFrame);
        W().DrawingTools().ToolBox(kSelectTool)->click();
        drawTimer.Fire();
    }
    StageWidget* Board() { return window->Stage(); }
    QPoint At(int x, int y) { return {x + S().CanvasSettings.OriginX, y + S().CanvasSettings.OriginY}; }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Board(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Board(), to);
        QTest::mouseRelease(Board(), Qt::LeftButton, {}, to);
    }
    // One tick of the drawing timer; whether it rendered.
    bool Tick() {
        const std::uint64_t before = S().RenderCount;
        EXPECT_TRUE(drawTimer.Fire());
        return S().RenderCount != before;
    }
};

struct UserAction {
    const char* name;
    std::function<void(RedrawWindow&)> act;
};

} // namespace

TEST(StageRedrawWindow, WhatTheUserDoesRedrawsAndNothingElseDoes) {
    const UserAction actions[] = {
        {"a command from the menu",
         [](RedrawWindow& w) {
             w.W().MenuAction(MainCommand::Undo)->trigger();
         }},
        {"a click on the timeline",
         [](RedrawWindow& w) {
             QTest::mouseClick(w.W().TimelineBoard(), Qt::LeftButton, {}, QPoint(9 + 5, 5));
             EXPECT_EQ(w.S().CurrentFrame, 2);
         }},
        {"a played frame",
         [](RedrawWindow& w) {
             w.W().Player().PlayClicked();
             w.drawTimer.Fire(); // the start shows frame 1
             w.playTimer.Advance(1000000);
             ASSERT_TRUE(w.playTimer.Fire());
             EXPECT_EQ(w.S().CurrentFrame, 2);
         }},
        {"a drag on the board",
         [](RedrawWindow& w) {
             w.Drag(w.At(60, 50), w.At(70, 55));
         }},
        {"a key on the board",
         [](RedrawWindow& w) {
             w.Board()->setFocus();
             QTest::keyClick(w.Board(), Qt::Key_Right);
         }},
        {"a resize of the stage pane (laid out when the drag of its frame ends)",
         [](RedrawWindow& w) {
             QWidget* pane = w.W().StagePane();
             pane->resize(pane->width() - 40, pane->height() - 30);
             w.W().LayoutStageWindow();
             EXPECT_EQ(w.S().StageWidth, w.Board()->width());
         }},
    };
    for (const UserAction& a : actions) {
        SCOPED_TRACE(a.name);
        RedrawWindow w;
        ASSERT_FALSE(w.Tick()) << "at rest before the action";
        a.act(w);
        QApplication::processEvents();
        EXPECT_TRUE(w.Tick());
        // What the board shows is what rendering the current frame gives now.
        const QImage shown = w.Board()->ShownFrame();
        RenderFrame(w.S(), w.S().CurrentFrame);
        const QImage* fresh = platform::gdi::DCImage(w.S().StageMemoryDC);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(shown, fresh->copy(0, 0, shown.width(), shown.height()));
    }
}

TEST(StageRedrawWindow, AtRestTheTicksRenderNothing) {
    RedrawWindow w;
    QApplication::processEvents();
    w.Tick();
    const QImage before = w.Board()->ShownFrame();
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        ASSERT_FALSE(w.Tick()) << i;
    }
    EXPECT_EQ(w.drawTimer.Interval(), w.S().DrawTimerInterval);
    EXPECT_EQ(w.Board()->ShownFrame(), before);
}
