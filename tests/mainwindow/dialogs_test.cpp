// The small windows: settings written as the keys say, the background picture's fitting and its
// failures, the about links, the instructions text, and the menu items that open them.
#include "mainwindow/dialogs/about_window.h"
#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/dialogs/dialog_windows.h"
#include "mainwindow/dialogs/instructions_window.h"
#include "mainwindow/dialogs/settings_window.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/panels/property_panel.h"

#include "document/doc_fixture.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/pictures/image_decode.h"
#include "platform/progress/work_progress.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "support/dpi_pictures.h"
#include "support/hostile_pictures.h"
#include "support/long_paste.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

// Keeps the settings file in a temporary folder that is removed with the fixture; the fake UI
// services collect the message boxes instead of showing them.
struct SettingsFixture {
    QString Ini() const { return dir.filePath(QStringLiteral("dravel.ini")); }
    std::string Read(const char* key) const {
        return platform::GbkToUtf8(platform::ReadIniValue(
            Ini(), platform::Utf8ToGbk("设定"), platform::Utf8ToGbk(key), platform::Utf8ToGbk("<none>")));
    }
    QTemporaryDir dir;
    platform::FakeUiServices ui;
};

// A canvas of 550 x 400, as the stage starts.
CanvasSettingsRecord Canvas() {
    CanvasSettingsRecord canvas;
    canvas.Width = 550;
    canvas.Height = 400;
    return canvas;
}

} // namespace

// With no settings file, the window falls back to a frame count of "1" and an unchecked box.
TEST(SettingsWindow, WithoutSettingsFileShowsOneFrameAndTheBoxUnchecked) {
    SettingsFixture f;
    SettingsWindow window(f.Ini(), f.ui);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(window.FrameCountBox()->text(), QStringLiteral("1"));
    EXPECT_FALSE(window.CaptureBox()->isChecked());
    EXPECT_EQ(window.CaptureBox()->text(), QStringLiteral("截图时添加帧"));
}

TEST(SettingsWindow, ReadsTheStoredValues) {
    SettingsFixture f;
    // The values are written in GBK, the same form the window reads: "真" for a checked box, and
    // the plain digit "7" needs no conversion.
    ASSERT_TRUE(platform::WriteIniValue(f.Ini(), platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("截图添加帧"), platform::Utf8ToGbk("真")));
    ASSERT_TRUE(
        platform::WriteIniValue(f.Ini(), platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("默认帧数"), "7"));
    SettingsWindow window(f.Ini(), f.ui);
    EXPECT_TRUE(window.CaptureBox()->isChecked());
    EXPECT_EQ(window.FrameCountBox()->text(), QStringLiteral("7"));
}

// Each click writes at once, "真" when checked and "假" when not; the third click writes "真" again,
// and 取消 afterwards does not undo it.
TEST(SettingsWindow, TheCheckBoxIsWrittenAtOnceEvenWhenCancelled) {
    SettingsFixture f;
    SettingsWindow window(f.Ini(), f.ui);
    window.show();
    window.CaptureBox()->click();
    EXPECT_EQ(f.Read("截图添加帧"), "真");
    window.CaptureBox()->click();
    EXPECT_EQ(f.Read("截图添加帧"), "假");
    window.CaptureBox()->click();
    QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(f.Read("截图添加帧"), "真");
    // 取消 leaves the frame count unwritten.
    EXPECT_EQ(f.Read("默认帧数"), "<none>");
}

TEST(SettingsWindow, OkWritesTheFrameCountAsTyped) {
    SettingsFixture f;
    SettingsWindow window(f.Ini(), f.ui);
    window.show();
    // A non-numeric frame count is stored exactly as typed, and no message is raised.
    window.FrameCountBox()->setText(QStringLiteral("五"));
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(f.Read("默认帧数"), "五");
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(SettingsWindow, AFileThatCannotBeWrittenIsReportedAndTheWindowStays) {
    SettingsFixture f;
    // A folder where the settings file should be: nothing can be written there.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("dravel.ini")));
    SettingsWindow window(f.Ini(), f.ui);
    window.show();
    window.FrameCountBox()->setText(QStringLiteral("3"));
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    // The failure gives exactly one error box, and the window stays open.
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].flags, platform::MbIconError);
    EXPECT_TRUE(window.isVisible());
}

// Each case fits a solid picture into the 550 × 400 canvas and checks the fit mode and the
// recorded sizes.
TEST(BackgroundPicture, FitCases) {
    struct Case {
        const char* name;
        int width, height;
        BackgroundFit fit;
        // In these cases, 1 means the picture is shown at its own size and 2 means it is scaled to
        // ShownWidth × ShownHeight.
        short fitMode;
        int shownWidth, shownHeight; // when fit mode 2
    };
    // Worked cases: 1100 × 400 kept in aspect is halved to 550 × 200; 100 × 400 already fits, so
    // it stays 100 × 400; 55 × 20 is enlarged tenfold to 550 × 200; a picture of exactly 550 × 400
    // gets mode 1 whether stretched or kept in aspect.
    const Case cases[] = {
        {"wide, keep aspect", 1100, 400, BackgroundFit::KeepAspect, 2, 550, 200},
        {"wide, stretch", 1100, 400, BackgroundFit::Stretch, 2, 550, 400},
        {"wide, own size", 1100, 400, BackgroundFit::OwnSize, 1, 0, 0},
        {"tall, keep aspect", 100, 400, BackgroundFit::KeepAspect, 2, 100, 400},
        {"small, keep aspect", 55, 20, BackgroundFit::KeepAspect, 2, 550, 200},
        {"stage size, stretch", 550, 400, BackgroundFit::Stretch, 1, 0, 0},
        {"stage size, keep aspect", 550, 400, BackgroundFit::KeepAspect, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CanvasSettingsRecord canvas = Canvas();
        // UINT64_MAX is the largest memory limit, so no picture in these cases is refused for
        // size.
        ASSERT_TRUE(
            SetBackgroundPicture(canvas, SolidPngBytes(Qt::red, c.width, c.height), c.fit, UINT64_MAX).Ok())
            << c.name;
        EXPECT_EQ(canvas.FitMode, c.fitMode) << c.name;
        EXPECT_EQ(canvas.PictureWidth, c.width) << c.name;
        EXPECT_EQ(canvas.PictureHeight, c.height) << c.name;
        EXPECT_FALSE(canvas.BackPicture.IsEmpty()) << c.name;
        // Only a scaled picture records a shown size, so the size is checked only then.
        if (c.fitMode == 2) {
            EXPECT_EQ(canvas.ShownWidth, c.shownWidth) << c.name;
            EXPECT_EQ(canvas.ShownHeight, c.shownHeight) << c.name;
        }
    }
    // With no button checked the picture is scaled to the size shown before.
    CanvasSettingsRecord canvas = Canvas();
    canvas.ShownWidth = 123;
    canvas.ShownHeight = 45;
    // Unchecked keeps the earlier shown size of 123 × 45 in mode 2 and ignores the picture's own
    // 20 × 10.
    ASSERT_TRUE(
        SetBackgroundPicture(canvas, SolidPngBytes(Qt::red, 20, 10), BackgroundFit::Unchecked, UINT64_MAX)
            .Ok());
    EXPECT_EQ(canvas.FitMode, 2);
    EXPECT_EQ(canvas.ShownWidth, 123);
    EXPECT_EQ(canvas.ShownHeight, 45);
}

TEST(BackgroundPicture, AFileThatIsNoPictureIsReportedAndTheOldBackgroundStays) {
    QTemporaryDir dir;
    DesignerState state;
    state.CanvasSettings.Width = 550;
    state.CanvasSettings.Height = 400;
    const std::string old = SolidPngBytes(Qt::blue, 1100, 400);
    // The old background is 1100 × 400 kept in aspect, so it starts at mode 2 and 550 × 200.
    ASSERT_TRUE(SetBackgroundPicture(state.CanvasSettings, old, BackgroundFit::KeepAspect, UINT64_MAX).Ok());
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    ASSERT_TRUE(platform::WriteWholeFile(broken, "not a picture at all"));

    platform::FakeUiServices ui;
    BackgroundPictureWindow window(state, ui);
    window.show();
    for (const QString& path : {broken, dir.filePath(QStringLiteral("missing.png"))}) {
        window.PathBox()->setText(path);
        window.StretchButton()->setChecked(true);
        QTest::mouseClick(window.OkButton(), Qt::LeftButton);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_TRUE(ui.messages.back().text.contains(path));
        EXPECT_EQ(ui.messages.back().flags, platform::MbIconError);
        EXPECT_TRUE(window.isVisible());
        const CanvasSettingsRecord& c = state.CanvasSettings;
        EXPECT_EQ(c.BackPictureBytes, old);
        EXPECT_EQ(c.FitMode, 2);
        EXPECT_EQ(c.ShownWidth, 550);
        EXPECT_EQ(c.ShownHeight, 200);
        EXPECT_EQ(c.PictureWidth, 1100);
        EXPECT_FALSE(c.BackPicture.IsEmpty());
    }
}

// 确定 charges the chosen file to the user's decoding memory limit through the picture door before
// it is decoded: 64 bytes that would take a gigabyte are refused, as are damaged bytes, each with
// the file's name and why, and nothing large is allocated.
TEST(BackgroundPicture, APictureBeyondTheUsersLimitOrDamagedIsRefusedWithItsNameAndWhy) {
    QTemporaryDir dir;
    DesignerState state;
    state.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
    // The decoding limit is set to 256 in the settings file, which the window reads through
    // IniPath; the messages below give it as 256 MB.
    ASSERT_TRUE(limit_test::SetDecodeLimit(state.IniPath, 256));
    state.CanvasSettings.Width = 550;
    state.CanvasSettings.Height = 400;
    const std::string old = SolidPngBytes(Qt::blue, 1100, 400);
    ASSERT_TRUE(SetBackgroundPicture(state.CanvasSettings, old, BackgroundFit::KeepAspect, UINT64_MAX).Ok());
    // 16000 × 16000 pixels at four bytes each is 1,024,000,000 bytes, about 977 MB, far above 256
    // MB; the PNG declares 16384 square but holds 10 bytes of data; the text file cannot be
    // decoded at all.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // after the picture's name
    } cases[] = {
        {"huge.bmp", limit_test::RunLengthBmp(16000, 16000),
         "（16000×16000）需要 977 MB，超过了可用的内存上限 256 MB。"},
        {"huge.png", hostile::PngOfHugeHeader(16384), "（16384×16384）的图像数据只有 10 字节"},
        {"text.png", "not a picture at all", "不是可以读取的图片。"},
    };
    platform::FakeUiServices ui;
    BackgroundPictureWindow window(state, ui);
    window.show();
    const double peak = limit_test::PeakMegabytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(platform::WriteWholeFile(path, c.bytes));
        // The message list is cleared for each case, so each one counts only its own box.
        ui.messages.clear();
        window.PathBox()->setText(path);
        QTest::mouseClick(window.OkButton(), Qt::LeftButton);
        ASSERT_EQ(ui.messages.size(), 1u);
        const std::string text = ui.messages[0].text.toStdString();
        const std::string start = "无法读取图片：" + path.toStdString() + "\n图片“" + c.name + "”" + c.reason;
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        EXPECT_TRUE(ui.messages[0].text.endsWith(QStringLiteral("\n背景图片未改变。")));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(state.CanvasSettings.BackPictureBytes, old);
        EXPECT_EQ(state.CanvasSettings.PictureWidth, 1100);
    }
    EXPECT_LT(limit_test::PeakMegabytes() - peak, 64.0);
}

TEST(BackgroundPicture, BrowseOkAndClearThroughTheWindow) {
    QTemporaryDir dir;
    DesignerState state;
    state.CanvasSettings.Width = 550;
    state.CanvasSettings.Height = 400;
    // A manual timer lets the test read the interval the window sets instead of waiting for a real
    // redraw.
    ManualTimerService timer;
    state.DrawTimer = &timer;
    state.DrawingEnabled = 1;
    const QString file = dir.filePath(QStringLiteral("wide.png"));
    const std::string bytes = SolidPngBytes(Qt::green, 1100, 400);
    ASSERT_TRUE(platform::WriteWholeFile(file, bytes));

    platform::FakeUiServices ui;
    // The queued answer is what the fake file dialog returns when 浏览 opens it.
    ui.fileDialogAnswers.push_back(file);
    {
        // The window lives only inside this block, so the checks that follow show the result is
        // kept in state after the window is gone.
        BackgroundPictureWindow window(state, ui);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("设定背景图片"));
        window.show();
        QTest::mouseClick(window.BrowseButton(), Qt::LeftButton);
        ASSERT_EQ(ui.fileDialogs.size(), 1u);
        EXPECT_EQ(ui.fileDialogs[0].kind, 0);
        EXPECT_TRUE(ui.fileDialogs[0].filter.startsWith(QStringLiteral("图片文件(gif,jpg,png,bmp)|")));
        EXPECT_EQ(window.PathBox()->text(), file);
        QTest::mouseClick(window.KeepAspectButton(), Qt::LeftButton);
        QTest::mouseClick(window.OkButton(), Qt::LeftButton);
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
    EXPECT_EQ(state.CanvasSettings.BackPictureBytes, bytes);
    EXPECT_EQ(state.CanvasSettings.FitMode, 2);
    // 1100 × 400 kept in aspect in a 550 × 400 canvas is halved, giving a height of 200.
    EXPECT_EQ(state.CanvasSettings.ShownHeight, 200);
    EXPECT_EQ(timer.Interval(), 1); // redrawn at once

    // 清除 then 取消: the background is gone all the same.
    BackgroundPictureWindow window(state, ui);
    window.show();
    window.PathBox()->setText(file);
    // 清除 removes the background at once, so the 取消 that follows has nothing to undo and the fit
    // mode drops to 0.
    QTest::mouseClick(window.ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(window.PathBox()->text().isEmpty());
    QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(state.CanvasSettings.FitMode, 0);
    EXPECT_TRUE(state.CanvasSettings.BackPictureBytes.empty());
    EXPECT_TRUE(state.CanvasSettings.BackPicture.IsEmpty());
}

// 不缩放 through the window shows a 1100 x 400 picture at 1100 x 400 on the stage, whatever
// resolution its file declares.
TEST(BackgroundPicture, OwnSizeShowsThePicturePixelsWhateverItsResolution) {
    constexpr QRgb kMagenta = qRgb(255, 0, 255);
    // Each case writes the same 1100 × 400 magenta picture in a different format and resolution,
    // and the result must not depend on the declared resolution.
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file =
            dir.filePath(QStringLiteral("wide.%1").arg(QString::fromLatin1(DpiFormatName(c.format))));
        ASSERT_TRUE(platform::WriteWholeFile(file, DpiPictureBytes(c.format, c.dpi, 1100, 400, kMagenta)));
        DocFixture doc;
        doc.state.CanvasSettings.Width = 550;
        doc.state.CanvasSettings.Height = 400;
        doc.state.DrawingEnabled = 1;
        StageView view(doc.state);
        // The back buffer is wider than the canvas, so a picture drawn at its own size can extend
        // past the canvas's right edge and still be measured.
        view.RecreateBackBuffer(1700, 500); // the canvas centred, room on its right
        view.ConnectTimer();

        platform::FakeUiServices ui;
        ui.fileDialogAnswers.push_back(file);
        BackgroundPictureWindow window(doc.state, ui);
        window.show();
        QTest::mouseClick(window.BrowseButton(), Qt::LeftButton);
        QTest::mouseClick(window.OwnSizeButton(), Qt::LeftButton);
        QTest::mouseClick(window.OkButton(), Qt::LeftButton);
        ASSERT_TRUE(ui.messages.empty());
        ASSERT_EQ(doc.state.CanvasSettings.FitMode, 1);

        // Firing the drawing timer draws the stage into the back buffer.
        ASSERT_TRUE(doc.timer.Fire()); // the stage's drawing timer, redrawing at once
        // ColourExtent is compared as the bounding box of the magenta pixels: its top-left must be
        // the canvas origin, and its size must be 1100 × 400 within one pixel.
        const QRect drawn = ColourExtent(*view.BackBuffer(), kMagenta);
        EXPECT_EQ(drawn.topLeft(),
                  QPoint(doc.state.CanvasSettings.OriginX, doc.state.CanvasSettings.OriginY));
        EXPECT_NEAR(drawn.width(), 1100, 1);
        EXPECT_NEAR(drawn.height(), 400, 1);
    }
}

// 确定 on a large picture: a run-length BMP of a few dozen bytes that decodes to 256 MB. The
// decoding runs aside while the window answers (the progress window's events go on), the picture
// is decoded once, and a 取消 during the decoding keeps the old background and says nothing.
struct LargeBackgroundFixture {
    // 8192 × 8192 at four bytes is 256 MB, which is under the 4096 limit set here; the old
    // background is stage-sized and stretched, so it starts at fit mode 1.
    LargeBackgroundFixture() {
        state.IniPath = dir.filePath(QStringLiteral("dravel.ini"));
        EXPECT_TRUE(limit_test::SetDecodeLimit(state.IniPath, 4096));
        state.CanvasSettings = Canvas();
        EXPECT_TRUE(SetBackgroundPicture(state.CanvasSettings, old, BackgroundFit::Stretch, UINT64_MAX).Ok());
        EXPECT_TRUE(platform::WriteWholeFile(path, limit_test::RunLengthBmp(8192, 8192)));
        window.show();
        window.PathBox()->setText(path);
    }

    // Clicks 确定 while `turn` is called at every turn of the event loop that comes once the
    // decoding has begun, with the progress window; how many such turns came.
    int ClickOk(const std::function<void(QProgressDialog&)>& turn) {
        // Decodes are counted from here, so `decodes` ends up holding only what this click caused.
        const std::uint64_t before = platform::DecodeCounts().Decodes;
        int turns = 0;
        QTimer watcher;
        // A zero-interval timer fires on every turn of the event loop, including the loops that
        // run while 确定 is being handled.
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            // Turns before the decode count rises come before the decoding has begun, so they are
            // not counted.
            if (platform::DecodeCounts().Decodes == before)
                return;
            ++turns;
            for (QProgressDialog* progress : window.findChildren<QProgressDialog*>())
                turn(*progress);
        });
        watcher.start();
        // mouseClick returns only after 确定 has been fully handled, so the count read next includes
        // the whole decoding.
        QTest::mouseClick(window.OkButton(), Qt::LeftButton);
        decodes = platform::DecodeCounts().Decodes - before;
        return turns;
    }

    QTemporaryDir dir;
    // Members are initialised in declaration order: `path` needs `dir`, and `window` needs `state`
    // and `ui`, so all three must be declared before it.
    QString path = dir.filePath(QStringLiteral("large.bmp"));
    const std::string old = SolidPngBytes(Qt::blue, 550, 400);
    DesignerState state;
    platform::FakeUiServices ui;
    BackgroundPictureWindow window{state, ui};
    std::uint64_t decodes = 0;
};

TEST(BackgroundPicture, ALargePictureIsDecodedAsideAndOnce) {
    LargeBackgroundFixture f;
    // An empty `turn` only counts the turns and leaves the progress window alone.
    const int turns = f.ClickOk([](QProgressDialog&) {});
    // A turn while it decodes, and the report as the work ends.
    EXPECT_GE(turns, 2);
    // The picture is decoded once, even though the window both checks it and keeps it.
    EXPECT_EQ(f.decodes, 1u);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.window.result(), QDialog::Accepted);
    EXPECT_EQ(f.state.CanvasSettings.PictureWidth, 8192);
    EXPECT_EQ(f.state.CanvasSettings.BackPictureBytes, limit_test::RunLengthBmp(8192, 8192));
}

TEST(BackgroundPicture, CancelWhileItDecodesKeepsTheOldBackground) {
    LargeBackgroundFixture f;
    // Cancelling on the first turn after decoding begins stops the work before it finishes.
    f.ClickOk([](QProgressDialog& progress) { progress.cancel(); });
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.state.CanvasSettings.BackPictureBytes, f.old);
    EXPECT_EQ(f.state.CanvasSettings.PictureWidth, 550);
    // Fit mode 1 is still the value the fixture's stretched, stage-sized background set.
    EXPECT_EQ(f.state.CanvasSettings.FitMode, 1);
    // The work goes as soon as it has stopped.
    EXPECT_TRUE(platform::WaitForWorkAside(std::chrono::seconds(10)));
}

// With an empty path box, 确定 accepts the window without touching the background or showing a
// message.
TEST(BackgroundPicture, AnEmptyPathClosesAndChangesNothing) {
    DesignerState state;
    state.CanvasSettings.Width = 550;
    state.CanvasSettings.Height = 400;
    const std::string old = SolidPngBytes(Qt::blue, 550, 400);
    ASSERT_TRUE(SetBackgroundPicture(state.CanvasSettings, old, BackgroundFit::Stretch, UINT64_MAX).Ok());
    platform::FakeUiServices ui;
    BackgroundPictureWindow window(state, ui);
    window.show();
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(state.CanvasSettings.BackPictureBytes, old);
    EXPECT_EQ(state.CanvasSettings.FitMode, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(AboutWindow, ShowsTheVersionAndOpensTheLinks) {
    std::vector<QUrl> opened;
    // The link opener is injected, so the test records the URLs instead of opening them.
    AboutWindow window([&opened](const QUrl& url) { opened.push_back(url); });
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("关于"));
    EXPECT_TRUE(window.VersionLabel()->text().contains(QStringLiteral("1.2.0.0")));
    EXPECT_FALSE(window.AuthorLabel()->text().isEmpty());
    EXPECT_FALSE(window.ContactLink()->text().isEmpty());
    QTest::mousePress(window.HomeLink(), Qt::LeftButton);
    QTest::mousePress(window.ContactLink(), Qt::LeftButton);
    // A right-button press opens nothing, so only two URLs are recorded.
    QTest::mousePress(window.HomeLink(), Qt::RightButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://ombrix.example.org/")));
    // The contact link must be a separate https address from the home link.
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("https"));
    EXPECT_NE(opened[1], opened[0]);
}

TEST(InstructionsWindow, ShowsTheInstructionsText) {
    InstructionsWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("使用说明"));
    EXPECT_TRUE(window.TextBox()->toPlainText().startsWith(QStringLiteral("Ombrix 动画设计 使用说明\n1.")));
    // The box fills the window, whatever size a small screen leaves it.
    window.show();
    // After show() the window has its set size, and the text box covers the whole of it.
    EXPECT_EQ(window.size(), QSize(598, 548));
    EXPECT_EQ(window.TextBox()->geometry(), window.rect());
    window.resize(400, 300);
    // processEvents delivers the resize, so the box has followed the window when it is compared.
    QApplication::processEvents();
    EXPECT_EQ(window.TextBox()->geometry(), window.rect());
}

// A megabyte without a break pasted into the instructions lays its paragraph out once, and once
// more for the scroll bar it brings (Qt's own box measured the run again for each line: minutes).
TEST(InstructionsWindow, AMegabytePastedIsLaidOutOnceOrTwice) {
    InstructionsWindow window;
    window.show();
    // 1 << 20 is 1,048,576 'x' characters with no break anywhere.
    const QString text(1 << 20, QLatin1Char('x'));
    const PasteWork work = PasteCounted(window.TextBox(), text);
    // The box holds the whole text, with nothing cut off.
    EXPECT_EQ(work.held, text.size());
    EXPECT_GE(work.layouts, 1);
    EXPECT_LE(work.layouts, 2);
}

// The instructions name the panes where the window puts them and the menu items by the captions
// the menus show.
TEST(InstructionsWindow, TellsWhereTheWindowHasItsPanesAndCommands) {
    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindowServices services =
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")));
    MainWindow window(services);
    window.show();
    // A pane counts as right (右侧) or left (左侧) by comparing its centre x with the stage pane's
    // centre x.
    const int stageMiddle = window.StagePane()->geometry().center().x();
    const auto side = [stageMiddle](const QWidget* pane) {
        return pane->geometry().center().x() > stageMiddle ? QStringLiteral("右侧") : QStringLiteral("左侧");
    };
    const QString text = InstructionsWindow().TextBox()->toPlainText();
    EXPECT_TRUE(text.contains(side(window.ToolPane()) + QStringLiteral("“工具”面板"))) << text.toStdString();
    EXPECT_TRUE(text.contains(side(window.PropertyPane()) + QStringLiteral("“属性”面板")))
        << text.toStdString();

    // The list of known captions holds the two pane names plus every action's text with a trailing
    // mnemonic removed, so "设置(&S)" becomes "设置".
    QStringList captions = {QStringLiteral("工具"), QStringLiteral("属性")};
    for (QAction* action : window.findChildren<QAction*>()) {
        captions << action->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    }
    // Every name inside “ ” in the text must be a known caption, and at least five such names must
    // appear.
    const QRegularExpression quoted(QStringLiteral("“([^”]+)”"));
    int names = 0;
    for (auto it = quoted.globalMatch(text); it.hasNext(); ++names) {
        const QString name = it.next().captured(1);
        EXPECT_TRUE(captions.contains(name)) << name.toStdString();
    }
    EXPECT_GE(names, 5);
}

// The instructions promise of the property panel only what it lets the user change: its 宽 and
// 高 only show the size, so the text sends the user to the handles on the stage for it.
TEST(InstructionsWindow, SaysWhereTheSizeOfAnElementChanges) {
    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindow window(
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini"))));
    // This first confirms that the panel really does keep 宽 and 高 read-only, which the rest of the
    // test depends on.
    ASSERT_TRUE(window.Properties()->Box(PropertyControl::Width)->isReadOnly());
    ASSERT_TRUE(window.Properties()->Box(PropertyControl::Height)->isReadOnly());

    const QString text = InstructionsWindow().TextBox()->toPlainText();
    // Exactly one line tells what the property panel changes; its list is the part after the first
    // 修改, up to the first ；.
    const QStringList panelLines = text.split(QLatin1Char('\n')).filter(QStringLiteral("“属性”面板中修改"));
    ASSERT_EQ(panelLines.size(), 1) << text.toStdString();
    const QString changed =
        panelLines[0].section(QStringLiteral("修改"), 1).section(QStringLiteral("；"), 0, 0);
    EXPECT_FALSE(changed.contains(QStringLiteral("大小"))) << changed.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("舞台上拖动物体四周的控柄"))) << text.toStdString();
}

TEST(DialogWindows, TheMenuItemsAndTheStageButtonOpenThem) {
    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    MainWindow* mainWindow = nullptr;
    std::vector<QString> modalTitles;
    MainWindowServices services =
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")));
    AddDialogWindows(services.Windows,
                     DialogWindowsContext{[&mainWindow]() -> DesignerState& { return mainWindow->State(); },
                                          &ui,
                                          {},
                                          [&modalTitles](QDialog& dialog) {
                                              modalTitles.push_back(dialog.windowTitle());
                                              EXPECT_NE(dialog.parentWidget(), nullptr);
                                          }});
    MainWindow window(services);
    mainWindow = &window;
    window.show();
    // Each item must already be enabled, which requires the dialog windows added above; modal ones
    // pass through the hook.
    for (MainCommand command : {MainCommand::Settings, MainCommand::About, MainCommand::Instructions}) {
        ASSERT_TRUE(window.MenuAction(command)->isEnabled());
        window.MenuAction(command)->trigger();
    }
    QPushButton* background = nullptr;
    // The stage's background button is found by its caption.
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("背景图片.")) {
            background = b;
        }
    }
    ASSERT_NE(background, nullptr);
    ASSERT_TRUE(background->isEnabled());
    background->click();
    EXPECT_EQ(modalTitles, (std::vector<QString>{QStringLiteral("设置"), QStringLiteral("关于"),
                                                 QStringLiteral("设定背景图片")}));
    // The instructions window is not modal: it stays open beside the main window.
    auto* instructions = window.findChild<InstructionsWindow*>();
    ASSERT_NE(instructions, nullptr);
    EXPECT_TRUE(instructions->isVisible());
}

// Without AddDialogWindows, no window is registered, so the items stay disabled.
TEST(DialogWindows, WithoutThemTheItemsStayDisabled) {
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    QTemporaryDir dir;
    MainWindowServices services =
        TestWindowServices(ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")));
    MainWindow window(services);
    EXPECT_FALSE(window.MenuAction(MainCommand::Settings)->isEnabled());
    EXPECT_FALSE(window.MenuAction(MainCommand::About)->isEnabled());
}
