// The designer started on a small screen (1024 x 600): the window opens at its smallest and the
// board is smaller than the canvas. The canvas starts at the board's corner with its background
// picture on it, the rest comes into view as the window grows, and 保存图片 and a GIF export hold
// the whole canvas, not the part the board shows.
#include "mainwindow/main_window.h"

#include "document/pictures/picture_loading.h"
#include "document/stage/stage_layout.h"
#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/dialogs/dialog_windows.h"
#include "mainwindow/panels/property_panel.h"
#include "mainwindow/stage_widget.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "support/designer_window.h"
#include "support/largest_bitmap.h"
#include "support/test_pictures.h"
#include "tools/export/generate_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Colours as names (#rrggbb), which a failed check prints readably.
const std::string kBlue = QColor(Qt::blue).name().toStdString();
const std::string kGreen = QColor(Qt::green).name().toStdString();
const std::string kCanvasWhite = QColor(Qt::white).name().toStdString();
const std::string kStage =
    QColor(kStageColour & 0xFF, (kStageColour >> 8) & 0xFF, (kStageColour >> 16) & 0xFF).name().toStdString();

// Whether two colours differ by at most `tolerance` in each channel (GIF colours are quantised).
bool Near(QColor a, QColor b, int tolerance = 0) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

struct SmallScreenDesigner : DesignerWindow {
    SmallScreenDesigner()
        : DesignerWindow(1024, 600, [this](DesignerWindow& w, MainWindowServices& services) {
              // Two frames: the export window wants an animation.
              w.WriteSetting("设定", "默认帧数", "2");
              // 设定背景图片 as the user fills it in: the file, 不缩放, 确定.
              AddDialogWindows(services.Windows,
                               DialogWindowsContext{[this]() -> DesignerState& { return S(); },
                                                    &ui,
                                                    {},
                                                    [this](QDialog& dialog) {
                                                        auto* box =
                                                            qobject_cast<BackgroundPictureWindow*>(&dialog);
                                                        ASSERT_NE(box, nullptr);
                                                        box->PathBox()->setText(picturePath);
                                                        box->OwnSizeButton()->click();
                                                        box->OkButton()->click();
                                                    }});
          }) {}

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

    QString picturePath;
};

// A canvas-sized picture with a blue 20 x 20 corner at the top left and a red one at the bottom
// right, green between.
QImage CornerPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::green);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            picture.setPixel(x, y, qRgb(0, 0, 255));
            picture.setPixel(width - 1 - x, height - 1 - y, qRgb(255, 0, 0));
        }
    }
    return picture;
}

// The corners and the middle of a picture of the whole 550 x 400 canvas.
void ExpectWholeCanvas(const QImage& picture, int tolerance, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(picture.size(), QSize(550, 400));
    EXPECT_TRUE(Near(picture.pixel(5, 5), Qt::blue, tolerance));
    EXPECT_TRUE(Near(picture.pixel(275, 200), Qt::green, tolerance));
    EXPECT_TRUE(Near(picture.pixel(544, 5), Qt::green, tolerance));
    EXPECT_TRUE(Near(picture.pixel(5, 394), Qt::green, tolerance));
    EXPECT_TRUE(Near(picture.pixel(544, 394), Qt::red, tolerance));
}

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

TEST(SmallScreenStage, SavedPictureAndGifExportHoldTheWholeCanvas) {
    SmallScreenDesigner g;
    ASSERT_LT(g.S().StageWidth, 550);
    ASSERT_LT(g.S().StageHeight, 400);
    g.SetBackground(CornerPicture(550, 400));
    const int boardWidth = g.S().StageWidth;

    // 保存图片 from the menu.
    const QString saved = g.dir.filePath(QStringLiteral("canvas.png"));
    g.ui.fileDialogAnswers.push_back(saved);
    g.W().MenuAction(MainCommand::SavePicture)->trigger();
    const std::optional<std::string> savedBytes = platform::TryReadWholeFile(saved);
    ASSERT_TRUE(savedBytes.has_value());
    ExpectWholeCanvas(PictureBytesToImage(*savedBytes), 0, "保存图片");

    // A GIF from the export window, opened as the menu opens it.
    GenerateWindowContext context{g.S(), g.ui, {}, {}, nullptr};
    context.WindowValues = [&g] {
        return g.W().DraftValues();
    };
    context.OpenFile = [](const QString&, bool) {
        return true;
    };
    GenerateWindow exportWindow(std::move(context), &g.W());
    const QString gif = g.dir.filePath(QStringLiteral("canvas.gif"));
    g.ui.fileDialogAnswers.push_back(gif);
    exportWindow.SaveButtonClicked();
    ASSERT_TRUE(QTest::qWaitFor(
        [&exportWindow] { return exportWindow.SaveButton()->text() == QString::fromUtf8(kSaveIdle); },
        60000));
    const std::optional<std::string> gifBytes = platform::TryReadWholeFile(gif);
    ASSERT_TRUE(gifBytes.has_value());
    ExpectWholeCanvas(PictureBytesToImage(*gifBytes), 8, "GIF");

    // The board shows the canvas from its corner again, as before the export.
    g.drawTimer.Fire();
    EXPECT_EQ(g.S().StageWidth, boardWidth);
    EXPECT_EQ(g.Board(5, 5), kBlue);
    EXPECT_EQ(g.Board(boardWidth - 1, 30), kGreen);
}

// Without the memory for a buffer of the whole canvas, 保存图片, 复制画板至到剪贴板 and an export
// refuse, saying why, rather than give out the board's part as the whole: no file is written and
// the clipboard keeps what it held.
TEST(SmallScreenStage, WithoutMemoryForTheWholeCanvasNothingIsGivenOutAsIt) {
    SmallScreenDesigner g;
    ASSERT_LT(g.S().StageWidth, 550);
    g.SetBackground(CornerPicture(550, 400));
    // The board's buffer is there; one of the canvas's size cannot be had.
    const LargestBitmap limit(qint64(g.S().StageWidth) * g.S().StageHeight);
    g.ui.messages.clear();
    g.ui.fileDialogs.clear();
    const QString why = QStringLiteral("内存不足，无法取得整个画板（550×400）的画面，它需要 859 KB。");

    const QString saved = g.dir.filePath(QStringLiteral("canvas.png"));
    g.ui.fileDialogAnswers.push_back(saved);
    g.W().MenuAction(MainCommand::SavePicture)->trigger();
    ASSERT_EQ(g.ui.messages.size(), 1u);
    EXPECT_EQ(g.ui.messages[0].text, QStringLiteral("保存图片失败！\n") + why);
    EXPECT_FALSE(QFile::exists(saved));

    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    g.W().MenuAction(MainCommand::CopyStageToClipboard)->trigger();
    ASSERT_EQ(g.ui.messages.size(), 2u);
    EXPECT_EQ(g.ui.messages[1].text, QStringLiteral("无法复制到剪贴板。\n") + why);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    GenerateWindowContext context{g.S(), g.ui, {}, {}, nullptr};
    context.WindowValues = [&g] {
        return g.W().DraftValues();
    };
    GenerateWindow exportWindow(std::move(context), &g.W());
    const QString gif = g.dir.filePath(QStringLiteral("canvas.gif"));
    g.ui.fileDialogAnswers = {gif};
    exportWindow.SaveButtonClicked();
    EXPECT_EQ(exportWindow.SaveButton()->text(), QString::fromUtf8(kSaveIdle));
    ASSERT_EQ(g.ui.messages.size(), 3u);
    EXPECT_EQ(g.ui.messages[2].text, why);
    EXPECT_FALSE(QFile::exists(gif));
    EXPECT_EQ(g.ui.fileDialogs.size(), 1u); // the export stopped before asking for a file
}
