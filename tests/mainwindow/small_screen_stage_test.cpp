// The designer started on a small screen (1024 x 600): the window opens at its smallest and the
// board is smaller than the canvas. The canvas starts at the board's corner with its background
// picture on it, and the rest comes into view as the window grows.
#include "mainwindow/main_window.h"

#include "document/stage/stage_layout.h"
#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/dialogs/dialog_windows.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "support/test_pictures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Colours as names (#rrggbb), which a failed check prints readably.
const std::string kBlue = QColor(Qt::blue).name().toStdString();
const std::string kCanvasWhite = QColor(Qt::white).name().toStdString();
const std::string kStage =
    QColor(kStageColour & 0xFF, (kStageColour >> 8) & 0xFF, (kStageColour >> 16) & 0xFF).name().toStdString();

struct SmallScreenDesigner {
    SmallScreenDesigner() {
        EXPECT_TRUE(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("dravel.ini"));
        MainWindowServices services = TestWindowServices(ui, drawTimer, playTimer, ini, 1024, 600);
        // 设定背景图片 as the user fills it in: the file, 不缩放, 确定.
        AddDialogWindows(services.Windows,
                         DialogWindowsContext{[this]() -> DesignerState& { return window->State(); },
                                              &ui,
                                              {},
                                              [this](QDialog& dialog) {
                                                  auto* w = qobject_cast<BackgroundPictureWindow*>(&dialog);
                                                  ASSERT_NE(w, nullptr);
                                                  w->PathBox()->setText(picturePath);
                                                  w->OwnSizeButton()->click();
                                                  w->OkButton()->click();
                                              }});
        window = std::make_unique<MainWindow>(services);
        window->show();
        drawTimer.Fire();
    }

    MainWindow& W() { return *window; }
    DesignerState& S() { return window->State(); }

    // The property pane's 背景图片 button with `picture` chosen, drawn at its own size.
    void SetBackground(const QImage& picture) {
        picturePath = dir.filePath(QStringLiteral("background.png"));
        ASSERT_TRUE(platform::WriteWholeFile(picturePath, PictureFileBytes(picture)));
        W().Properties()->BackgroundPictureButton()->click();
        ASSERT_EQ(S().CanvasSettings.FitMode, 1);
        drawTimer.Fire();
    }

    // The board's pixel at (x, y) of the board (not of the canvas).
    std::string Board(int x, int y) {
        return QColor(W().Stage()->ShownFrame().pixel(x, y)).name().toStdString();
    }
    // The board's pixel at canvas point (x, y); the point must lie on the board.
    std::string AtCanvas(int x, int y) {
        const CanvasSettingsRecord& c = S().CanvasSettings;
        const QPoint p(c.OriginX + x, c.OriginY + y);
        EXPECT_TRUE(W().Stage()->ShownFrame().rect().contains(p)) << x << "," << y;
        return Board(p.x(), p.y());
    }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    QString picturePath;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST(SmallScreenStage, AnOwnSizeBackgroundShowsAtTheCanvasCornerAndTheWholeCanvasOnceTheWindowGrows) {
    struct Case {
        int width;
        int height;
    };
    for (const Case& c : {Case{150, 40}, Case{200, 100}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SmallScreenDesigner g;
        ASSERT_LT(g.S().StageWidth, 550);
        ASSERT_LT(g.S().StageHeight, 400);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        g.SetBackground(picture);

        // The canvas starts at the board's corner: the picture is there, to its last pixel the
        // board holds, and the canvas goes on after it. So it stays while a larger window still
        // gives a board smaller than the canvas.
        const auto expectPictureAtBoardCorner = [&g, &c](const char* when) {
            SCOPED_TRACE(when);
            ASSERT_LT(g.S().StageWidth, 550);
            ASSERT_LT(g.S().StageHeight, 400);
            const int lastX = std::min(c.width, g.S().StageWidth) - 1;
            EXPECT_EQ(g.Board(0, 0), kBlue);
            EXPECT_EQ(g.Board(lastX, c.height - 1), kBlue);
            EXPECT_EQ(g.Board(lastX, c.height), kCanvasWhite);
            if (c.width < g.S().StageWidth) {
                EXPECT_EQ(g.Board(c.width, 0), kCanvasWhite);
            }
        };
        expectPictureAtBoardCorner("at start");
        const int startWidth = g.S().StageWidth;
        g.W().resize(800, 560);
        QApplication::processEvents();
        g.drawTimer.Fire();
        ASSERT_GT(g.S().StageWidth, startWidth);
        expectPictureAtBoardCorner("in a larger window");

        // The window grown to the screen: the whole canvas is on the board, the picture at its
        // corner, the stage around it.
        g.W().resize(1024, 600);
        QApplication::processEvents();
        g.drawTimer.Fire();
        ASSERT_GE(g.S().StageWidth, 550);
        ASSERT_GE(g.S().StageHeight, 400);
        EXPECT_EQ(g.AtCanvas(0, 0), kBlue);
        EXPECT_EQ(g.AtCanvas(c.width - 1, c.height - 1), kBlue);
        EXPECT_EQ(g.AtCanvas(c.width, c.height), kCanvasWhite);
        EXPECT_EQ(g.AtCanvas(549, 399), kCanvasWhite);
        EXPECT_EQ(g.AtCanvas(-1, 0), kStage);
        EXPECT_EQ(g.AtCanvas(0, -1), kStage);
        EXPECT_EQ(g.AtCanvas(550, 399), kStage);
        EXPECT_EQ(g.AtCanvas(549, 400), kStage);
    }
}
