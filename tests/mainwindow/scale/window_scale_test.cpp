// The main window maximised on a 2560 x 1600 screen, run once at scale 1 and once at scale 2
// (the screen's pixel ratio, which CTest's environment chooses): the tool pane moves to the window's right
// edge, the stage frame fills the room between the panes and shows the whole canvas, and no
// control covers another.
#include "mainwindow/main_window.h"

#include "mainwindow/pane_frame.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/ui/fake_ui_services.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(WindowAtScale, MaximisedTheStageFillsTheRoomAndShowsTheWholeCanvas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindowServices services =
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")));
    // The window sizes itself from the screen it finds.
    MainWindow w(services);
    w.show();
    drawTimer.Fire();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio(),
              QSize(2560, 1600));
    w.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMaximized());
    ASSERT_EQ(w.frameGeometry().size(), area.size());
    drawTimer.Fire();

    const QWidget* client = w.centralWidget();
    const QRect tool = w.ToolPane()->geometry();
    const QRect stage = w.StagePane()->geometry();
    const QRect property = w.PropertyPane()->geometry();
    EXPECT_EQ(tool.right(), client->width() - 2);
    EXPECT_FALSE(stage.intersects(tool));
    EXPECT_FALSE(stage.intersects(property));
    // The stage frame reaches to within a few pixels of the tool pane.
    EXPECT_GE(stage.right(), tool.left() - 10);

    const DesignerState& s = w.State();
    const CanvasSettingsRecord& canvas = s.CanvasSettings;
    EXPECT_EQ(s.StageWidth, w.Stage()->width());
    EXPECT_GE(canvas.OriginX, 0);
    EXPECT_LE(canvas.OriginX + canvas.Width, s.StageWidth);
    EXPECT_GE(canvas.OriginY, 0);
    EXPECT_LE(canvas.OriginY + canvas.Height, s.StageHeight);

    LayoutCheckOptions options;
    options.Scrolled = {w.TimelineBoard()};
    options.TitleBars = {w.PropertyTitle(), w.ToolTitle(), w.StageTitle()};
    const QStringList faults = LayoutFaults(w, options);
    EXPECT_TRUE(faults.empty()) << faults.join(QLatin1Char('\n')).toStdString();
}
