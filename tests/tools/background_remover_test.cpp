// The background remover: the removal by tolerance, the numbered file names, the extraction on a
// worker thread (result posted back, cancelled by closing, dropped for a newer picture), saving,
// adding to the document and the window's own hotkeys.
#include "document/doc_fixture.h"
#include "document/draft/draft_files.h"
#include "document/pictures/decode_budget.h"
#include "document/pictures/outside_picture.h"
#include "platform/files/whole_file.h"
#include "platform/hotkeys/fake_key_state_source.h"
#include "platform/ui/fake_ui_services.h"
#include "support/gif_maker.h"
#include "support/hostile_pictures.h"
#include "support/memory_limit_pictures.h"
#include "support/opened_files.h"
#include "support/wait_until.h"
#include "tools/background_remover/background_removal.h"
#include "tools/background_remover/background_remover_window.h"
#include "tools/capture/fake_screen_source.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace background_remover;

// Codes pressed on the fake key source; each name says which key the code presses.
constexpr int kF5 = 116;
constexpr int kF8 = 119;
constexpr int kF9 = 120;
constexpr int kF12 = 123;
constexpr int kCtrl = 17;

// An RGB32 picture of one colour.
QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The three cases show that a pixel is painted when its distance from the background is at most
// the tolerance.
TEST(RemoveBackground, ToleranceZeroAgainstOne) {
    // Background grey; the foreground keeps one exact pixel, one off by 1 in red and one off by
    // 2 in two channels (distance 2.83 -> 2).
    const QImage background = Filled(3, 1, qRgb(100, 100, 100));
    QImage foreground(3, 1, QImage::Format_RGB32);
    foreground.setPixel(0, 0, qRgb(100, 100, 100));
    foreground.setPixel(1, 0, qRgb(101, 100, 100));
    foreground.setPixel(2, 0, qRgb(102, 102, 100));
    // The fill is given as 0xRRGGBB, so a painted pixel reads back as qRgb(0, 255, 0).
    const int fill = 0x00FF00; // green
    struct Case {
        int tolerance;
        bool painted[3];
    };
    for (const Case& c :
         {Case{0, {true, false, false}}, Case{1, {true, true, false}}, Case{2, {true, true, true}}}) {
        QImage result = foreground.copy();
        // True means the removal ran to the end without being stopped.
        ASSERT_TRUE(RemoveBackground(background, result, c.tolerance, fill));
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(result.pixel(x, 0) == qRgb(0, 255, 0), c.painted[x]) << c.tolerance << " " << x;
        }
    }
}

// Only the 2 by 2 area the pictures share is compared. Beyond it the foreground keeps its colour
// even where it equals the background, as (2, 0) and (0, 2) show.
TEST(RemoveBackground, BeyondASmallerBackgroundNothingChanges) {
    const QImage background = Filled(2, 2, qRgb(9, 9, 9));
    QImage foreground = Filled(4, 3, qRgb(9, 9, 9));
    ASSERT_TRUE(RemoveBackground(background, foreground, 0, 0xFFFFFF));
    EXPECT_EQ(foreground.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(foreground.pixel(2, 0), qRgb(9, 9, 9));
    EXPECT_EQ(foreground.pixel(0, 2), qRgb(9, 9, 9));
    // With the stop flag already raised, RemoveBackground returns false.
    std::atomic<bool> stop{true};
    QImage untouched = Filled(4, 3, qRgb(9, 9, 9));
    EXPECT_FALSE(RemoveBackground(background, untouched, 0, 0xFFFFFF, &stop));
}

// The canvases take pictures in RGB32: the decoded picture is converted where it lies, so that a
// picture the size of the screen is held once, not twice.
TEST(RemoverPictures, AreConvertedInPlaceWithoutASecondCopy) {
    // As Qt allocates a picture, and as a decoder hands over its own buffer (a GIF's screen).
    std::vector<QRgb> buffer(64 * 32);
    // The buffer is declared outside the loop because the wrapped picture does not own it; since
    // the conversion keeps those same bytes, the converted picture still points into `buffer`,
    // which must outlive it.
    for (const bool decodersBuffer : {false, true}) {
        SCOPED_TRACE(decodersBuffer ? "a decoder's buffer" : "allocated by Qt");
        QImage seeThrough = decodersBuffer ? QImage(reinterpret_cast<uchar*>(buffer.data()), 64, 32, 64 * 4,
                                                    QImage::Format_ARGB32)
                                           : QImage(64, 32, QImage::Format_ARGB32);
        // Every pixel but one is fully see-through; after conversion its colour (10, 20, 30)
        // stays, and is neither darkened nor dropped with the alpha.
        seeThrough.fill(qRgba(10, 20, 30, 0));
        seeThrough.setPixel(3, 2, qRgba(200, 100, 50, 255));
        // The pixel pointer is taken before the move, so the check below can show that the
        // converted picture reuses this very buffer.
        const uchar* pixels = seeThrough.constBits();
        const QImage converted = InRgb32(std::move(seeThrough));
        EXPECT_EQ(converted.format(), QImage::Format_RGB32);
        EXPECT_EQ(converted.constBits(), pixels);
        EXPECT_EQ(converted.pixel(3, 2), qRgb(200, 100, 50));
        EXPECT_EQ(converted.pixel(0, 0), qRgb(10, 20, 30));
    }

    // A GIF with a see-through colour decodes with alpha; through the door it is one picture that
    // nothing else holds, so the conversion above applies to it.
    MadeGifFrame frame;
    // A 40 by 30 frame whose left half uses colour 0, which is marked see-through, and whose right
    // half uses colour 7.
    frame.width = 40;
    frame.height = 30;
    frame.transparent = 0;
    frame.pixel = [](int x, int) {
        return std::uint8_t(x < 20 ? 0 : 7);
    };
    DecodeBudget budget(std::uint64_t{1} << 20);
    // Decoded directly, the GIF keeps its alpha as ARGB32. isDetached shows that nothing else
    // shares its data, which the in-place conversion needs.
    const OutsidePicture decoded = DecodeOutsidePicture(MakeGif(40, 30, {frame}), budget, "图片");
    ASSERT_TRUE(decoded.Charge.Ok());
    EXPECT_EQ(decoded.Image.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(decoded.Image.isDetached());
    // The same bytes through CanvasPicture end in RGB32; pixel (30, 10) lies in the opaque right
    // half and must equal palette colour 7.
    const QImage canvas = CanvasPicture(MakeGif(40, 30, {frame}), std::uint64_t{1} << 20, "图片");
    EXPECT_EQ(canvas.size(), QSize(40, 30));
    EXPECT_EQ(canvas.format(), QImage::Format_RGB32);
    const GifColorType seven = MadeGifColour(7);
    EXPECT_EQ(canvas.pixel(30, 10), qRgb(seven.Red, seven.Green, seven.Blue));
}

TEST(RemoverFiles, NumberedPathsAndFormats) {
    // The number goes before the extension, which keeps its case. A dot in a folder name is not
    // taken for an extension, and a count of 0 gives no paths.
    EXPECT_EQ(NumberedPaths("/d/x.BMP", 3), (std::vector<QString>{"/d/x1.BMP", "/d/x2.BMP", "/d/x3.BMP"}));
    EXPECT_EQ(NumberedPaths("/a.b/clip", 2), (std::vector<QString>{"/a.b/clip1", "/a.b/clip2"}));
    EXPECT_TRUE(NumberedPaths("/d/x.bmp", 0).empty());
    const QImage picture = Filled(4, 4, qRgb(1, 2, 3));
    // The format follows the name's extension in any case, and a name with no extension gives a
    // BMP; each result is checked by the well-known signature at its start.
    EXPECT_EQ(EncodeForName(picture, "/t/a.bmp").substr(0, 2), "BM");
    EXPECT_EQ(EncodeForName(picture, "/t/a.PNG").substr(1, 3), "PNG");
    EXPECT_EQ(EncodeForName(picture, "/t/a.gif").substr(0, 3), "GIF");
    EXPECT_EQ(EncodeForName(picture, "/t/a.jpg").substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(EncodeForName(picture, "/t/a").substr(0, 2), "BM");
}

// A blue screen with a red pixel at (50, 40) and a green one at (5, 5).
QImage TestScreen() {
    // Both marked pixels fall on the 200 by 100 fake screen, so a grab at either point can be told
    // apart by its colour.
    QImage screen = Filled(200, 100, qRgb(0, 0, 255));
    screen.setPixel(50, 40, qRgb(255, 0, 0));
    screen.setPixel(5, 5, qRgb(0, 255, 0));
    return screen;
}

struct RemoverFixture : DocFixture {
    RemoverFixture() : DocFixture(3) {}
    // Every window shares the fixture's screen, UI, memory, hotkey table and timers, so the
    // fixture must outlive each window it opens.
    std::unique_ptr<BackgroundRemoverWindow> Open() {
        RemoverServices services;
        services.Screen = &screen;
        services.Ui = &ui;
        services.Hotkeys = table;
        services.HotkeyTimer = &hotkeyTimer;
        services.RecordTimer = &recordTimer;
        return std::make_unique<BackgroundRemoverWindow>(state, memory, services);
    }
    // Ticks the remover's watcher with `codes` held.
    void PressOnce(std::initializer_list<int> codes) {
        // The keys are held for one tick and released for the next, with the clock moved 2000 ms
        // before each, so the watcher sees a press and then a release, and the next PressOnce
        // counts as a fresh press.
        for (int c : codes) {
            keys->Press(c);
        }
        now += 2000;
        hotkeyTimer.Fire();
        keys->ReleaseAll();
        now += 2000;
        hotkeyTimer.Fire();
    }
    capture::FakeScreenSource screen{TestScreen()};
    platform::FakeUiServices ui;
    RemoverMemory memory;
    std::shared_ptr<hotkeys::FakeKeyStateSource> keys = std::make_shared<hotkeys::FakeKeyStateSource>();
    int64_t now = 1;
    // The table reads the fixture's `now` through `this`, so the fixture must stay where it is and
    // must not be copied.
    std::shared_ptr<hotkeys::HotkeyTable> table =
        std::make_shared<hotkeys::HotkeyTable>(keys, [this] { return now; });
    // Manual timers fire only when Fire is called, so every tick in these tests is explicit.
    ManualTimerService hotkeyTimer;
    ManualTimerService recordTimer;
};

// The two pictures are the same grey except at (3, 3), so only that pixel keeps its colour and all
// the others get the fill.
TEST(RemoverWindow, ExtractionRunsOffTheGuiThreadAndPostsItsResult) {
    RemoverFixture f;
    auto window = f.Open();
    window->SetBackground(Filled(10, 10, qRgb(5, 5, 5)));
    QImage foreground = Filled(10, 10, qRgb(5, 5, 5));
    foreground.setPixel(3, 3, qRgb(200, 0, 0));
    window->SetForeground(foreground);
    window->SetFillColour(0x00FF00);
    QSignalSpy finished(window.get(), &BackgroundRemoverWindow::ExtractionFinished);
    window->StartExtraction();
    // The spy's wait runs the event loop for up to 10 s, which also delivers the result the worker
    // posts back.
    ASSERT_TRUE(finished.wait(10000));
    const QImage result = window->Foreground();
    EXPECT_EQ(result.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(result.pixel(3, 3), qRgb(200, 0, 0));
    // (20, 20) lies outside the 10 by 10 pictures that were set, so the check covers the rest of
    // the window's canvas.
    EXPECT_EQ(result.pixel(20, 20), qRgb(0, 255, 0)) << "the canvas's white matches the white background";
}

// A foreground set after the extraction has started must not be overwritten when the older
// extraction's result arrives.
TEST(RemoverWindow, APictureLoadedMeanwhileWinsOverTheResult) {
    RemoverFixture f;
    auto window = f.Open();
    window->SetFillColour(0x00FF00);
    window->StartExtraction();
    const QImage newer = Filled(350, 400, qRgb(1, 2, 3));
    window->SetForeground(newer);
    ASSERT_TRUE(WaitUntil([&] { return !window->ExtractionRunning(); }, 10000));
    // The worker has stopped by now, but its result may still be queued; processing events
    // delivers it before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Foreground().pixel(0, 0), qRgb(1, 2, 3));
}

// Five rounds of open, start and destroy, with events processed after each, so anything the worker
// posts after its window has gone is delivered.
TEST(RemoverWindow, ClosingDuringAnExtractionIsSafe) {
    RemoverFixture f;
    for (int i = 0; i < 5; ++i) {
        auto window = f.Open();
        // Large pictures, so that the window goes while the worker still runs.
        window->SetBackground(Filled(350, 400, qRgb(7, 7, 7)));
        window->StartExtraction();
        window.reset();
        QCoreApplication::processEvents();
    }
    SUCCEED() << "no use after free under the sanitizers";
}

TEST(RemoverWindow, SavingReportsFailuresAndSaysDoneOnlyWhenSomethingWasSaved) {
    RemoverFixture f;
    QTemporaryDir dir;
    auto window = f.Open();
    // Nothing extracted: no "保存完毕".
    f.ui.fileDialogAnswers.push_back(dir.filePath("x.BMP"));
    window->SaveAllPicturesClicked();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_NE(f.ui.messages.back().text, QStringLiteral("保存完毕"));
    EXPECT_FALSE(QFile::exists(dir.filePath("x1.BMP")));

    // Three stored frames are saved as x1 to x3 under the chosen name; x3 holds the third frame.
    f.memory.Frames = {BmpBytes(Filled(2, 2, qRgb(1, 1, 1))), BmpBytes(Filled(2, 2, qRgb(2, 2, 2))),
                       BmpBytes(Filled(2, 2, qRgb(3, 3, 3)))};
    f.ui.fileDialogAnswers.push_back(dir.filePath("x.BMP"));
    window->SaveAllPicturesClicked();
    EXPECT_EQ(f.ui.messages.back().text, QStringLiteral("保存完毕"));
    for (const char* name : {"x1.BMP", "x2.BMP", "x3.BMP"}) {
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name;
    }
    EXPECT_EQ(QImage(dir.filePath("x3.BMP")).pixel(0, 0), qRgb(3, 3, 3));

    // A folder that does not exist: reported, not "保存完毕".
    f.ui.fileDialogAnswers.push_back(dir.filePath("missing/y.BMP"));
    window->SaveAllPicturesClicked();
    EXPECT_EQ(f.ui.messages.back().flags, 16);

    // One picture: written in the format its name asks for; a failure is reported.
    const size_t before = f.ui.messages.size();
    f.ui.fileDialogAnswers.push_back(dir.filePath("one.png"));
    window->SavePictureClicked();
    EXPECT_EQ(f.ui.messages.size(), before);
    QFile png(dir.filePath("one.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.read(4).mid(1), QByteArray("PNG"));
    // A failed single save adds exactly one message.
    f.ui.fileDialogAnswers.push_back(dir.filePath("missing/one.bmp"));
    window->SavePictureClicked();
    EXPECT_EQ(f.ui.messages.size(), before + 1);
    EXPECT_EQ(f.ui.messages.back().flags, 16);
}

// 载入背景 asks for a file to open, titled so, also after a save left its title on the shared
// dialog; the window's own 保存图片 is titled for saving.
TEST(RemoverWindow, TheFileDialogsAreTitledForWhatTheyDo) {
    RemoverFixture f;
    auto window = f.Open();
    QPushButton* load = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("载入背景"))
            load = button;
    ASSERT_NE(load, nullptr);
    // The least DraftWindow that SaveDraft accepts: empty values and no work when a header is
    // applied or the stage is laid out.
    struct NoWindow : DraftWindow {
        DraftWindowValues WindowValues() const override { return {}; }
        void ApplyDraftHeader(const DraftHeader&) override {}
        void LayOutStage() override {}
    } draftWindow;
    // Each dialog cancelled.
    EXPECT_EQ(SaveDraft(f.state, f.ui, draftWindow), DraftFileOutcome::Cancelled);
    QTest::mouseClick(load, Qt::LeftButton);
    window->SavePictureClicked();
    QTest::mouseClick(load, Qt::LeftButton);
    ASSERT_EQ(f.ui.fileDialogs.size(), 4u);
    // The four dialogs in the order opened (save draft, load, save picture, load); each load must
    // come back as an open dialog with its own title, whatever the dialog before it was.
    const std::pair<int, QString> shown[] = {{1, "保存"}, {0, "打开"}, {1, "保存"}, {0, "打开"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f.ui.fileDialogs[i].kind, shown[i].first) << i;
        EXPECT_EQ(f.ui.fileDialogs[i].title, shown[i].second) << i;
    }
}

// With no extraction, Add makes one picture element whose see-through colour is the fill and whose
// size is the 350 by 400 canvas, and the window then hides.
TEST(RemoverWindow, AddWithoutExtractAllMakesOnePictureKeyedOnTheFill) {
    RemoverFixture f;
    auto window = f.Open();
    window->SetFillColour(0x00FF00);
    window->show();
    window->AddClicked();
    ASSERT_EQ(f.state.ElementList.size(), 1u);
    const ElementRecord& e = f.state.Element(1);
    EXPECT_EQ(e.Kind, KindPicture);
    EXPECT_EQ(e.TransparentColour, 0x00FF00);
    EXPECT_EQ(e.States.front().Width, 350);
    EXPECT_EQ(e.States.front().Height, 400);
    EXPECT_FALSE(window->isVisible());
}

TEST(RemoverWindow, RecordingStoresOnlyChangedPicturesAndExtractAllFillsTheFrames) {
    RemoverFixture f;
    auto window = f.Open();
    // This records a 20 by 10 area at (100, 60) of the fake screen.
    window->XBox()->setText("100");
    window->YBox()->setText("60");
    window->WidthBox()->setText("20");
    window->HeightBox()->setText("10");
    window->RecordClicked();
    EXPECT_EQ(window->RecordButton()->text(), QStringLiteral("停止录制"));
    EXPECT_EQ(f.recordTimer.Interval(), 200);
    f.recordTimer.Fire();
    // The screen does not change, so of two ticks only the first stores a picture.
    f.recordTimer.Fire();
    EXPECT_EQ(window->Recorded().size(), 1u) << "an unchanged area is stored once";
    window->RecordClicked();
    EXPECT_FALSE(f.recordTimer.Running());

    // The blue background matches the blue screen area that was recorded, so extraction paints the
    // fill over the whole frame, and (5, 5) reads green.
    window->SetBackground(Filled(350, 400, qRgb(0, 0, 255)));
    window->SetFillColour(0x00FF00);
    window->ExtractAllClicked();
    ASSERT_EQ(f.memory.Frames.size(), 1u);
    EXPECT_EQ(CanvasPicture(f.memory.Frames[0], DefaultDecodeBudget(), "图片").pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(f.ui.messages.back().text, QStringLiteral("提取结束"));
}

TEST(RemoverWindow, GrabHotkeysAtTheMouseOrAtTheFixedPosition) {
    RemoverFixture f;
    auto window = f.Open();
    window->WidthBox()->setText("10");
    window->HeightBox()->setText("8");
    f.screen.SetCursor(QPoint(50, 40));
    // F9 makes both pictures 10 by 8 and puts the red pixel at the cursor in the foreground's top
    // left, so the grab starts at the mouse, which the X box then shows.
    f.PressOnce({kF9});
    EXPECT_EQ(window->Foreground().size(), QSize(10, 8));
    EXPECT_EQ(window->Background().size(), QSize(10, 8));
    EXPECT_EQ(window->Foreground().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(window->XBox()->text(), "50");

    // F12 fixes the position: typed (5, 5) is grabbed wherever the mouse is.
    f.PressOnce({kF12});
    window->XBox()->setText("5");
    window->YBox()->setText("5");
    // With the position fixed, the grab starts at the typed (5, 5), where the green pixel is, even
    // though the mouse stays at (50, 40).
    f.PressOnce({kF8});
    EXPECT_EQ(window->Background().pixel(0, 0), qRgb(0, 255, 0));
    // F12 again: back to the mouse.
    f.PressOnce({kF12});
    f.PressOnce({kF8});
    EXPECT_EQ(window->Background().pixel(0, 0), qRgb(255, 0, 0));

    // F5 starts recording, the same as clicking the record button.
    f.PressOnce({kF5});
    EXPECT_EQ(window->RecordButton()->text(), QStringLiteral("停止录制"));
}

// A main watcher shares the table with the remover; the remover adds four hotkeys to make five,
// and closing it must remove those four and leave the main one working.
TEST(RemoverWindow, ClosingRemovesOnlyItsOwnHotkeys) {
    RemoverFixture f;
    ManualTimerService mainTimer;
    hotkeys::HotkeyWatcher mainWatcher(f.table, mainTimer);
    int fired = 0;
    mainWatcher.RegisterHotkey(
        QStringLiteral("CTRL+F9"), QStringLiteral("截屏"), [&](const QString&) { ++fired; }, 1, 200, 1000);
    auto window = f.Open();
    EXPECT_EQ(mainWatcher.HotkeyCount(), 5);
    EXPECT_EQ(f.hotkeyTimer.Interval(), 50);
    window.reset();
    EXPECT_EQ(mainWatcher.HotkeyCount(), 1);
    EXPECT_NE(f.table->Find(QStringLiteral("截屏")), nullptr);
    // Ctrl with F9 is the main watcher's combination, fired by the main watcher's own timer after
    // the remover has gone.
    f.keys->Press(kCtrl);
    f.keys->Press(kF9);
    f.now += 2000;
    mainTimer.Fire();
    EXPECT_EQ(fired, 1);
}

// Loading a picture through the real button: one whose bytes cannot fill what it declares is
// refused by the picture door, before decoding, and so is one past the user's decoding memory
// limit; the message names the file and says why. An honest one loads.
TEST(RemoverWindow, LoadingAHostilePictureSaysWhyAndKeepsTheCanvas) {
    // The decode limit is set to 256 MB. Every file is named .BMP, so the reasons given in each
    // case come from the bytes themselves.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RemoverFixture f;
    f.state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(limit_test::SetDecodeLimit(f.state.IniPath, 256));
    auto window = f.Open();
    QPushButton* load = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("载入背景"))
            load = button;
    ASSERT_NE(load, nullptr);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // after the picture's name
    } cases[] = {
        {"png.BMP", hostile::PngOfHugeHeader(16384), "（16384×16384）的图像数据只有 10 字节"},
        {"icon.BMP", hostile::IconOf({hostile::PngOfHugeHeader(16384)}), "中的第 1 个图标（16384×16384）"},
        {"jpeg.BMP", hostile::JpegDeclaring(16384, true), "（16384×16384）的图像数据只有 "},
        {"rle.BMP", limit_test::RunLengthBmp(16000, 16000),
         "（16000×16000）需要 977 MB，超过了可用的内存上限 256 MB。"},
    };
    // 16000 * 16000 * 4 bytes is 1,024,000,000, about 977 MB, which is above the 256 MB limit.
    // Peak memory must rise by less than 64 MB, so every refusal happens before any large
    // allocation.
    const double peak = limit_test::PeakMegabytes();
    const QImage before = window->Background();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(platform::WriteWholeFile(path, c.bytes));
        f.ui.messages.clear();
        f.ui.fileDialogAnswers.push_back(path);
        QTest::mouseClick(load, Qt::LeftButton);
        ASSERT_EQ(f.ui.messages.size(), 1u);
        const std::string text = f.ui.messages[0].text.toStdString();
        // rfind at position 0 returns 0 only when the text starts with the expected prefix: the
        // path, then the picture's name in quotes, then the reason.
        EXPECT_EQ(text.rfind("无法载入图片：" + path.toStdString() + "\n图片“" + c.name + "”" + c.reason, 0),
                  0u)
            << text;
        EXPECT_EQ(window->Background(), before);
    }
    EXPECT_LT(limit_test::PeakMegabytes() - peak, 64.0);
    // A correct 6 by 4 BMP loads with no message, and its corner (5, 3) shows its colour.
    const QString honest = dir.filePath("honest.BMP");
    ASSERT_TRUE(platform::WriteWholeFile(honest, PictureFileBytes(Filled(6, 4, qRgb(1, 2, 3)), "BMP")));
    f.ui.messages.clear();
    f.ui.fileDialogAnswers.push_back(honest);
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(window->Background().pixel(5, 3), qRgb(1, 2, 3));
}

// A named pipe named like a bitmap is refused at once, with the reason; the canvas stays.
TEST(RemoverWindow, LoadingAPipeSaysWhyAtOnceAndKeepsTheCanvas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("pipe.BMP");
    GuardedFifo pipe(path, std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    RemoverFixture f;
    auto window = f.Open();
    QPushButton* load = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("载入背景"))
            load = button;
    ASSERT_NE(load, nullptr);
    const QImage before = window->Background();
    // The answer is the pipe's path, so the load button is given the fifo just as it would be
    // given a picture.
    f.ui.fileDialogAnswers.push_back(path);
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_FALSE(pipe.ReaderLetGo());
    ASSERT_EQ(f.ui.messages.size(), 1u);
    // The message names the path and says it is a named pipe, and the canvas stays as it was
    // before the click.
    EXPECT_EQ(f.ui.messages[0].text,
              QStringLiteral("无法载入图片：") + path + QStringLiteral("\n这是一个命名管道，不是普通文件"));
    EXPECT_EQ(window->Background(), before);
}

} // namespace
