// When a tool window closes, the main window is the active window again, so its shortcuts work
// at once (Ctrl+Z right after the draw-animation window's "创建").
#include "mainwindow/main_window.h"

#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/draw_animation/draw_animation_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(ToolWindowFocus, CtrlZRightAfterCreateUndoesTheDrawnElement) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("dravel.ini"));
    // The default frame count is written as 1 into a fresh ini, with GBK-encoded section and key,
    // so the window starts from known settings.
    ASSERT_TRUE(
        platform::WriteIniValue(ini, platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("默认帧数"), "1"));
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindowServices services = TestWindowServices(ui, drawTimer, playTimer, ini, 1366, 768);
    MainWindow* main = nullptr;
    QPointer<DrawAnimationWindow> painting;
    // The factory reads `main`, which is assigned only after the window is built. This works
    // because the factory runs only when the menu item is triggered.
    services.Windows[MainCommand::DrawElement] = [&](QWidget* parent) -> QWidget* {
        painting = new DrawAnimationWindow(main->State(), ui, parent);
        painting->show();
        return painting;
    };
    auto window = std::make_unique<MainWindow>(services);
    main = window.get();
    window->show();
    drawTimer.Fire();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    window->MenuAction(MainCommand::DrawElement)->trigger();
    ASSERT_FALSE(painting.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowActive(painting.data()));
    // Ticks the box captioned 直线 so the drag below draws one straight line.
    for (QCheckBox* box : painting->findChildren<QCheckBox*>()) {
        if (box->text() == "直线") {
            box->click();
        }
    }
    QTest::mousePress(painting->CanvasWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(painting->CanvasWidget(), QPoint(60, 10));
    QTest::mouseRelease(painting->CanvasWidget(), Qt::LeftButton, {}, QPoint(60, 10));
    painting->CreateButton()->click();
    // Runs deferred deletions so the closed tool window is destroyed and the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(painting.isNull());
    ASSERT_EQ(window->State().ElementList.size(), 1u);
    ASSERT_TRUE(window->State().IsLiveElement(1));

    // The keys go where a user's keys would: to the focus widget of the active window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Stage(); }));
    EXPECT_EQ(QApplication::activeWindow(), window.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z reached the main window's undo and took back the line just created.
    EXPECT_FALSE(window->State().IsLiveElement(1));
}
