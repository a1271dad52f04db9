// The designer on a real X server: the main window starts as the program starts it, draws its
// first frames with its own timers and is captured from the screen. The capture is kept as
// designer_window.png beside the test program for a look by eye.

#include "document/program/start_up.h"
#include "mainwindow/main_window.h"
#include "mainwindow/stage_widget.h"
#include "platform/ui/qt_ui_services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Waits with events processed until `done` holds or `ms` pass.
template <typename Done> bool WaitFor(Done done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

} // namespace

TEST(DesignerOnX11, DrawsItsFirstFramesAndIsCapturedFromTheScreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MainWindowServices services;
    services.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
    MainWindow window(services);
    platform::QtUiServices ui(&window);
    StartProgram(window.State(), ui);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The drawing timer renders at once, then every 50 ms.
    ASSERT_TRUE(WaitFor([&] { return !window.Stage()->ShownFrame().isNull(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(window.State().DrawingEnabled, 1);
    EXPECT_GT(window.State().DrawTimer->Interval(), 0);

    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    // Beside the test program: its working folder is the run's own and goes with the run.
    const QString artefact =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("designer_window.png"));
    EXPECT_TRUE(shot.save(artefact)) << artefact.toStdString();

    const DesignerState& s = window.State();
    const QPoint canvasMiddle =
        window.Stage()->mapTo(&window, QPoint(s.CanvasSettings.OriginX + s.CanvasSettings.Width / 2,
                                              s.CanvasSettings.OriginY + s.CanvasSettings.Height / 2));
    const QPoint beside = window.Stage()->mapTo(&window, QPoint(2, 2));
    ASSERT_TRUE(shot.rect().contains(canvasMiddle));
    // The white canvas sits on the stage's own colour.
    EXPECT_EQ(QColor(shot.pixel(canvasMiddle)).rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(QColor(shot.pixel(beside)).rgb() & 0xFFFFFF, 0xFFFFFFu);
    // Frame 1 is current: its cell on the timeline is black.
    const QPoint cell = window.TimelineBoard()->mapTo(&window, QPoint(5, 8));
    EXPECT_EQ(QColor(shot.pixel(cell)).rgb() & 0xFFFFFF, 0u);
    window.close();
}
