// The player's windows on the offscreen platform (a 1600 x 1200 screen, no window frames).

#include "platform/pictures/image_decode.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_window.h"
#include "support/test_pictures.h"
#include "test_payloads.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

using platform::FakeSoundService;
using platform::FakeUiServices;
using namespace player_test;

namespace {

// Builds a white stage with one 30 x 30 rectangle at (10, 10) that lasts from frame 1 through the
// last frame. Its colour 0x0000FF reads as red on the rendered frame, as the pixel checks below
// show. The optional tag and bytes add a sound track.
std::string StagePayload(int width, int height, int frames, std::string_view tag = {},
                         std::string_view sound = {}) {
    std::vector<ElementRecord> list;
    list.push_back(FilledRectangle(10, 10, 30, 30, 0x0000FF, 1, frames));
    return Payload(Draft(Header(width, height, 0xFFFFFF, frames, "50"), list), tag, sound);
}

// Waits, handling events, until `done` holds or `ms` have passed; whether it holds. (The QTRY
// macros report to QTest, which a GoogleTest run never hears.)
bool WaitUntil(const std::function<bool()>& done, int ms) {
    // Polls every 5 ms while letting events run, and checks `done` once more after the loop, so a
    // condition that comes true just at the deadline still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QTest::qWait(5);
    }
    return done();
}

} // namespace

// The player reads its payload's pictures (measuring them to charge them) and builds its stage
// from that reading: each picture is measured once and decoded once.
TEST(PlayerWindow, StartMeasuresAndDecodesEachPictureOnce) {
    // Reuses the rectangle's placement and frame range, then turns the element into a 4 x 3
    // picture.
    const auto pictureElement = [] {
        ElementRecord e = FilledRectangle(5, 5, 4, 3, 0, 1, 2);
        e.Kind = KindPicture;
        e.PictureBytes = SolidPngBytes(Qt::red, 4, 3);
        e.TransparentColour = -1;
        return e;
    };
    std::vector<ElementRecord> list;
    list.push_back(pictureElement());
    ElementRecord segment = pictureElement();
    // The segment keeps no picture bytes of its own; its two frames of 100 ms each carry the
    // pictures, which matches the count of 2 and the duration of 200.
    segment.Kind = KindSegment;
    segment.PictureBytes.clear();
    for (QColor colour : {QColor(Qt::green), QColor(Qt::blue)}) {
        AnimationFrame frame;
        frame.PictureBytes = SolidPngBytes(colour, 4, 3);
        frame.Delay = 100;
        segment.SegmentFrames.push_back(std::move(frame));
    }
    segment.SegmentFrameCount = 2;
    segment.SegmentDuration = 200;
    list.push_back(std::move(segment));
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(Payload(Draft(Header(60, 40, 0xFFFFFF, 2, "10"), list)), sound, ui);
    // The decode counters are shared by the whole process, so only the change across Start is
    // checked. 3 is the lone picture plus the segment's two frames.
    const platform::PictureDecodeCounts before = platform::DecodeCounts();
    ASSERT_TRUE(window.Start());
    const platform::PictureDecodeCounts after = platform::DecodeCounts();
    EXPECT_EQ(after.Measures - before.Measures, 3u);
    EXPECT_EQ(after.Decodes - before.Decodes, 3u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(PlayerWindow, StartFitsTheWindowAndOpensTheController) {
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(StagePayload(300, 200, 3), sound, ui);
    window.Start();
    EXPECT_TRUE(window.isVisible());
    // A 300 x 200 stage centred on the 1600 x 1200 screen lands at ((1600 - 300) / 2, (1200 - 200)
    // / 2) = (650, 500).
    EXPECT_EQ(window.Board()->size(), QSize(300, 200));
    EXPECT_EQ(window.size(), QSize(300, 200)); // the client area has the stage's size
    EXPECT_EQ(window.geometry().topLeft(), QPoint(650, 500));
    EXPECT_FALSE(window.FullScreenChecked());
    ASSERT_NE(window.Controller(), nullptr);
    EXPECT_TRUE(window.Controller()->isVisible());
    // The controller's corner sits on the main window's outer bottom-right corner.
    EXPECT_EQ(window.Controller()->pos(), window.frameGeometry().bottomRight() + QPoint(1, 1));
    // The slider's maximum equals the stage's frame count of 3.
    EXPECT_EQ(window.Controller()->Slider()->maximum(), 3);
    EXPECT_FALSE(window.Controller()->Button(ButtonPause)->isEnabled());
    EXPECT_TRUE(ui.messages.empty());
    const QStringList items = [&] {
        QStringList texts;
        for (QAction* a : window.Menu()->actions()) {
            texts << a->text();
        }
        return texts;
    }();
    // The order matters: the full-screen test takes actions().front() to be 全屏.
    EXPECT_EQ(items, (QStringList{"全屏", "打开控制器", "关于", "退出"}));
}

// 全屏 on the real pop-up menu, and Esc: each way lands on its own sizes, whatever way it was
// entered.
TEST(PlayerWindow, FullScreenOnAndOffThroughTheMenuAndEsc) {
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(StagePayload(300, 200, 3), sound, ui);
    window.Start();
    QAction* fullScreen = window.Menu()->actions().front();
    ASSERT_EQ(fullScreen->text(), QStringLiteral("全屏"));
    const auto expectFullScreen = [&](const char* how) {
        EXPECT_TRUE(window.FullScreenChecked()) << how;
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint) << how;
        EXPECT_EQ(window.geometry(), QRect(0, 0, 1600, 1200)) << how;
    };
    // Leaving full screen always lands on this fixed 800 x 600 size, not on the 300 x 200 the
    // window had before.
    const auto expectWindowed = [&](const char* how) {
        EXPECT_FALSE(window.FullScreenChecked()) << how;
        EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint) << how;
        // 800 x 600 with its frame, at the screen's top left.
        EXPECT_EQ(window.frameGeometry(), QRect(0, 0, 800, 600)) << how;
        EXPECT_TRUE(window.isVisible()) << how;
    };
    // Esc is only handled in full screen, so here the window keeps its starting size.
    window.StageKeyDown(Qt::Key_Escape); // not in full screen: nothing
    EXPECT_FALSE(window.FullScreenChecked());
    EXPECT_EQ(window.size(), QSize(300, 200));

    // A click on the item in the menu the right button opens.
    QTest::mouseClick(window.Board(), Qt::RightButton, {}, QPoint(50, 50));
    ASSERT_TRUE(window.Menu()->isVisible());
    // Clicks the centre of the item's own rectangle in the open menu, so the real menu's click
    // path is what toggles full screen.
    QTest::mouseClick(window.Menu(), Qt::LeftButton, {}, window.Menu()->actionGeometry(fullScreen).center());
    expectFullScreen("clicked in the menu");
    // Each trigger toggles the mode, so two triggers here go out of full screen and back in.
    fullScreen->trigger();
    expectWindowed("triggered in full screen");
    fullScreen->trigger();
    expectFullScreen("triggered again");
    window.StageKeyDown(Qt::Key_Escape);
    expectWindowed("Esc");
    // The board keeps the stage's size through every change of window size above.
    EXPECT_EQ(window.Board()->size(), QSize(300, 200)); // the board stays at frame 0
}

TEST(PlayerWindow, WideStageStartsInFullScreen) {
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(StagePayload(2000, 300, 1), sound, ui);
    window.Start();
    EXPECT_TRUE(window.FullScreenChecked());
    // The 2000-wide stage is wider than the 1600 screen, so it starts in full screen. The 300-high
    // strip is centred vertically at (1200 - 300) / 2 = 450.
    EXPECT_EQ(window.geometry(), QRect(0, 450, 1600, 300));
    // The back buffer keeps the stage's own 2000 x 300 size rather than the screen's width.
    EXPECT_EQ(window.BackBuffer().size(), QSize(2000, 300));
}

TEST(PlayerWindow, ControllerClosesAndOpensAgainOnce) {
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(StagePayload(300, 200, 3), sound, ui);
    window.Start();
    // Asking to open a controller that is already open adds no second one.
    window.OpenControllerClicked();
    EXPECT_EQ(window.findChildren<ControllerWindow*>().size(), 1);
    window.Controller()->close(); // deleted on close
    // The controller is deleted only once events run, so the test waits until the window's pointer
    // to it clears.
    EXPECT_TRUE(WaitUntil([&] { return window.Controller() == nullptr; }, 5000));
    EXPECT_FALSE(window.Playback().ControllerLoaded());
    window.OpenControllerClicked();
    ASSERT_NE(window.Controller(), nullptr);
    // The reopened controller goes to the position kept in the window's layout, and its second
    // status field starts empty.
    EXPECT_EQ(window.Controller()->pos(),
              QPoint(window.Layout().ControllerLeft, window.Layout().ControllerTop));
    EXPECT_TRUE(window.Controller()->StatusText(1).isEmpty());
}

TEST(PlayerWindow, PlaysToTheEndAndShowsTheLastFrame) {
    FakeSoundService sound;
    FakeUiServices ui;
    // Four frames with a WAV track.
    PlayerWindow window(StagePayload(100, 80, 4, "WAV", "RIFF...."), sound, ui);
    window.Start();
    EXPECT_TRUE(WaitUntil([&] { return window.State().PlayState == PlayPlaying; }, 3000));
    // Frame 5 is one past the last frame; play must have stopped there, with its timer off.
    EXPECT_TRUE(WaitUntil([&] { return window.State().CurrentFrame == 5; }, 5000))
        << window.State().CurrentFrame;
    EXPECT_EQ(window.State().PlayState, PlayStopped);
    EXPECT_FALSE(window.PlayTimer().isActive());
    const QImage& frame = window.BackBuffer();
    // OR-ing in 0xFF000000 ignores alpha. The point (20, 20) lies inside the rectangle and shows
    // red; (70, 70) lies outside it and shows the white stage.
    EXPECT_EQ(frame.pixel(20, 20) | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(frame.pixel(70, 70) | 0xFF000000u, 0xFFFFFFFFu);
    // The status shows the last real frame, 4, not the 5 the state ends on.
    EXPECT_EQ(window.Controller()->StatusText(1), QStringLiteral("帧：4"));
    ASSERT_GE(sound.calls.size(), 2u);
    EXPECT_EQ(sound.calls.front().kind, FakeSoundService::Call::Bytes);
    // The track is handed over as bytes first, and the last sound call stops it.
    EXPECT_EQ(sound.calls.back().kind, FakeSoundService::Call::Stop);
}

// Through the real toolbar: a click on 暂停 pauses, the next resumes from the frame it stopped
// at, and the one after that pauses again.
TEST(PlayerWindow, PauseOnTheToolbarResumesWhereItStopped) {
    FakeSoundService sound;
    FakeUiServices ui;
    // 3000 frames keep playback running for the whole test.
    PlayerWindow window(StagePayload(100, 80, 3000), sound, ui);
    window.Start();
    ControllerWindow& controller = *window.Controller();
    QToolBar* toolbar = controller.findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    const auto click = [&](int index) {
        // Clicks the tool button that the toolbar made for the action, so the real widget path is
        // tested.
        QWidget* button = toolbar->widgetForAction(controller.Button(index));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    PlayerState& state = window.State();
    // The automatic start first (the first activation resumes), then 播放.
    ASSERT_TRUE(WaitUntil([&] { return state.PlayState == PlayPlaying; }, 3000));
    click(ButtonPlay);
    ASSERT_EQ(state.PlayState, PlayPlaying);
    ASSERT_TRUE(WaitUntil([&] { return state.CurrentFrame > 3; }, 5000)) << state.CurrentFrame;

    click(ButtonPause);
    EXPECT_EQ(state.PlayState, PlayPaused);
    EXPECT_FALSE(window.PlayTimer().isActive());
    EXPECT_TRUE(controller.Button(ButtonPause)->isChecked());
    const int stoppedAt = state.CurrentFrame;
    // After 100 ms paused, the frame must not have moved.
    QTest::qWait(100);
    EXPECT_EQ(state.CurrentFrame, stoppedAt);

    click(ButtonPause);
    EXPECT_EQ(state.PlayState, PlayPlaying);
    EXPECT_FALSE(controller.Button(ButtonPause)->isChecked());
    EXPECT_TRUE(WaitUntil([&] { return state.CurrentFrame > stoppedAt + 2; }, 5000)) << state.CurrentFrame;
    EXPECT_LT(state.CurrentFrame, stoppedAt + 1000); // on from there, not from frame 1

    // The action's own trigger takes the same way as a click.
    controller.Button(ButtonPause)->trigger();
    EXPECT_EQ(state.PlayState, PlayPaused);
    EXPECT_TRUE(controller.Button(ButtonPause)->isChecked());
    controller.Button(ButtonPause)->trigger();
    EXPECT_EQ(state.PlayState, PlayPlaying);
}

TEST(PlayerWindow, MissingOrDamagedPayloadSaysSoAndOpensNoWindow) {
    const std::string good = StagePayload(300, 200, 3);
    // One copy drops the last 5 bytes; the other flips the bits of its middle byte with XOR 0x55.
    std::string cut = good.substr(0, good.size() - 5);
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        std::string payload;
        const char* message;
    } cases[] = {
        {"nothing appended", std::string(), kDamagedPayloadMessage},
        {"cut short", cut, kDamagedPayloadMessage},
        {"damaged inside", flipped, kDamagedPayloadMessage},
        {"not packed", "garbage bytes", kDamagedPayloadMessage},
        {"a stage of 99999 x 1", Payload(Draft(Header(99999, 1, 0, 1, "10"), {}), "WAV", "RIFF"),
         "草稿文件读入错误"},
    };
    for (const auto& c : cases) {
        FakeSoundService sound;
        FakeUiServices ui;
        PlayerWindow window(c.payload, sound, ui);
        EXPECT_FALSE(window.Start()) << c.name;
        EXPECT_FALSE(window.isVisible()) << c.name;
        EXPECT_EQ(window.Controller(), nullptr) << c.name;
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("错误：")) << c.name;
        // A sound track that had started is silenced.
        if (!sound.calls.empty()) {
            EXPECT_EQ(sound.calls.back().kind, FakeSoundService::Call::Stop) << c.name;
        }
    }
}

TEST(PlayerWindow, ClosingStopsTheSoundAndRemovesTheMp3File) {
    QTemporaryDir temp;
    // TMPDIR points at a fresh folder so the MP3 file lands where the test can check it; the old
    // value is put back at the end.
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    FakeSoundService sound;
    FakeUiServices ui;
    {
        PlayerWindow window(StagePayload(100, 80, 50, "MP3", "ID3 bytes"), sound, ui);
        window.Start();
        const QString path = window.State().SoundTempPath;
        ASSERT_TRUE(QFile::exists(path));
        // Closing the window deletes the MP3 file and stops both the sound and the play timer.
        window.close();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(sound.calls.back().kind, FakeSoundService::Call::Stop);
        EXPECT_FALSE(window.PlayTimer().isActive());
    }
    // The window is destroyed at the end of the scope above, so the folder must have nothing left
    // in it, hidden files included.
    EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    qputenv("TMPDIR", old);
}

TEST(PlayerWindow, RightButtonOverTheBoardOpensTheMenu) {
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(StagePayload(200, 100, 3), sound, ui);
    window.Start();
    // The window is now bigger than the 200 x 100 board, so (300, 200) lies on the window but off
    // the board.
    window.resize(400, 300); // the window now shows its own colour beside the board
    QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(300, 200));
    EXPECT_FALSE(window.Menu()->isVisible());
    QTest::mouseClick(window.Board(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(window.Menu()->isVisible());
    // Hides the menu so that it does not stay open after the test.
    window.Menu()->hide();
}

TEST(PlayerWindow, BoardFollowsTheWindowOnlyAtFrameOne) {
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(StagePayload(200, 100, 3), sound, ui);
    window.Start();
    // At frame 2 resizing leaves the board alone; back at frame 1 the board takes the window's new
    // size.
    window.State().CurrentFrame = 2;
    window.resize(500, 400);
    EXPECT_EQ(window.Board()->size(), QSize(200, 100));
    window.State().CurrentFrame = 1;
    window.resize(510, 410);
    EXPECT_EQ(window.Board()->size(), QSize(510, 410));
}

TEST(PlayerWindow, AboutOpensCentredAndClosesWithOk) {
    FakeSoundService sound;
    FakeUiServices ui;
    PlayerWindow window(StagePayload(200, 100, 3), sound, ui);
    window.Start();
    QString title;
    QPoint centre;
    bool closed = false;
    // AboutClicked blocks in the dialog's own event loop, so this zero-delay timer runs while the
    // dialog is open. It reads the dialog's title and centre, then clicks 确定 to end the loop.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        if (about == nullptr) {
            return;
        }
        title = about->windowTitle();
        centre = about->frameGeometry().center();
        for (QPushButton* button : about->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("确定")) {
                button->click();
                closed = true;
            }
        }
    });
    window.AboutClicked(); // returns when the window has closed
    EXPECT_TRUE(closed);
    EXPECT_EQ(title, QStringLiteral("关于"));
    // The dialog's centre must be within 4 pixels, measured as a Manhattan distance, of the
    // screen's centre (800, 600).
    EXPECT_LE((centre - QPoint(800, 600)).manhattanLength(), 4);
}
