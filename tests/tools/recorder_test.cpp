// The recording over a fake screen, cursor and clock: which pictures are stored, their sizes and
// their delays.
#include "document/pictures/picture_loading.h"
#include "tools/capture/fake_screen_source.h"
#include "tools/capture/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace capture;

// Every test screen is 320 by 240 of one colour, so any change of colour makes a new picture.
QImage Screen(QRgb colour) {
    QImage screen(320, 240, QImage::Format_RGB32);
    screen.fill(colour);
    return screen;
}

// Members are built in declaration order, so the screen and the clock exist before the recorder
// that refers to them; the clock lambda reads `now` through `this` on each call.
struct RecorderFixture {
    FakeScreenSource screen{Screen(qRgb(10, 20, 30))};
    int64_t now = 0;
    Recorder recorder{screen, [this] {
                          return now;
                      }};

    // Moves the clock by `ms` and captures once.
    bool TickAt(int ms) {
        now += ms;
        // Tick's result is true once the frame limit is reached, which the frame limit test relies
        // on.
        return recorder.Tick();
    }
    // The delay defaults to 200 ms, the interval most tests tick at.
    static RecordingOptions FullScreen(int delay = 200) {
        RecordingOptions o;
        o.Source = RecordFullScreen;
        o.Delay = delay;
        return o;
    }
};

void ExpectSize(const std::string& bmp, int width, int height) {
    int w = 0;
    int h = 0;
    // The sizes come from decoding the stored bytes, not from the recorder's own counters.
    LoadPictureFromBytes(bmp, w, h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

TEST(Recorder, StillScreenGivesOnePictureWithTheSummedDelay) {
    RecorderFixture f;
    ASSERT_TRUE(f.recorder.Start(RecorderFixture::FullScreen()).isEmpty());
    // The first capture comes at 500 ms; the three unchanged ones at 700, 900 and 1100 only
    // lengthen that one picture.
    f.TickAt(500);
    for (int i = 0; i < 3; ++i) {
        f.TickAt(200);
    }
    EXPECT_EQ(f.recorder.RecordedFrames(), 1);
    EXPECT_EQ(f.recorder.PendingFrameDelay(), 800);
    f.recorder.Stop();
    ASSERT_EQ(f.recorder.RecordedDelays().size(), 1u);
    // The stored delay is 1100 − 500 = 600, the clock time from the picture's capture to the last
    // tick.
    EXPECT_EQ(f.recorder.RecordedDelays()[0], 600) << "the time the last picture stayed";
    ExpectSize(f.recorder.RecordedPictures()[0], 320, 240);
}

TEST(Recorder, EachDelayIsTheTimeItsOwnPictureStayedByTheClock) {
    RecorderFixture f;
    f.recorder.Start(RecorderFixture::FullScreen(100));
    f.TickAt(500); // picture 1
    f.TickAt(130); // unchanged; captures take longer than the nominal delay
    f.screen.SetScreen(Screen(qRgb(200, 0, 0)));
    f.TickAt(130); // picture 2, 260 ms after picture 1
    f.screen.SetScreen(Screen(qRgb(0, 200, 0)));
    f.TickAt(340); // picture 3
    f.TickAt(150);
    f.recorder.Stop();
    // Traced on the clock: picture 1 at 500, picture 2 at 760, picture 3 at 1100 and a last tick
    // at 1250 give 260, 340 and 150, not the nominal 100.
    EXPECT_EQ(f.recorder.RecordedDelays(), (std::vector<int>{260, 340, 150}));
    // The last picture keeps at least one delay when the recording stops at once.
    RecorderFixture g;
    g.recorder.Start(RecorderFixture::FullScreen(100));
    g.TickAt(500);
    g.recorder.Stop();
    // Stopping at 500, right after the only capture, leaves a clock span of zero, so the nominal
    // 100 is kept.
    EXPECT_EQ(g.recorder.RecordedDelays(), (std::vector<int>{100}));
}

TEST(Recorder, FrameLimitStopsAfterThatManyDistinctPictures) {
    RecorderFixture f;
    RecordingOptions o = RecorderFixture::FullScreen();
    o.FrameLimit = 5;
    f.recorder.Start(o);
    int ticks = 0;
    bool limit = false;
    // Ticks with even i change the screen, so new pictures come on ticks 1, 3, 5, 7 and 9, and the
    // fifth, on tick 9, reaches the limit.
    for (int i = 0; i < 20 && !limit; ++i) {
        // Every other tick the screen stays: those captures do not count.
        if (i % 2 == 0) {
            f.screen.SetScreen(Screen(qRgb(i * 10, 0, 0)));
        }
        limit = f.TickAt(200);
        ++ticks;
    }
    EXPECT_TRUE(limit);
    EXPECT_EQ(f.recorder.RecordedFrames(), 5);
    EXPECT_EQ(ticks, 9);
}

TEST(Recorder, RegionGivesPicturesOfItsInnerSize) {
    RecorderFixture f;
    QImage screen = Screen(qRgb(0, 0, 0));
    screen.setPixel(10, 20, qRgb(255, 0, 0));
    f.screen.SetScreen(screen);
    RecordingOptions o = RecorderFixture::FullScreen();
    o.Source = RecordRegion;
    // The capture is one pixel smaller than right − left and bottom − top: 109 − 10 − 1 = 98 and
    // 219 − 20 − 1 = 198.
    o.Region = RECT{10, 20, 109, 219};
    ASSERT_TRUE(f.recorder.Start(o).isEmpty());
    EXPECT_EQ(f.recorder.CaptureWidth(), 98);
    EXPECT_EQ(f.recorder.CaptureHeight(), 198);
    f.TickAt(500);
    ASSERT_EQ(f.recorder.RecordedFrames(), 1);
    ExpectSize(f.recorder.RecordedPictures()[0], 98, 198);
    // DecodeBmp gives red in the low byte, so 0x0000FF is the red pixel set at (10, 20), which
    // lands at the picture's corner: the region starts at its left-top.
    EXPECT_EQ(DecodeBmp(f.recorder.RecordedPictures()[0], 0, 0), 0x0000FF);
}

TEST(Recorder, CursorIsDrawnAtItsHotSpotAndAStillScreenStaysOnePicture) {
    QImage arrow(4, 4, QImage::Format_ARGB32);
    arrow.fill(qRgb(255, 0, 255));
    FakeCursorSource cursor({arrow, QPoint(1, 1)});
    FakeScreenSource screen(Screen(qRgb(10, 20, 30)));
    int64_t now = 0;
    Recorder recorder(
        screen, [&] { return now; }, &cursor);
    screen.SetCursor(QPoint(50, 60));
    RecordingOptions o = RecorderFixture::FullScreen();
    o.DrawCursor = true;
    recorder.Start(o);
    for (int i = 0; i < 4; ++i) {
        now += 200;
        recorder.Tick();
    }
    // A cursor that neither moves nor changes leaves the picture still, so four ticks give one
    // picture.
    ASSERT_EQ(recorder.RecordedFrames(), 1);
    const std::string& picture = recorder.RecordedPictures()[0];
    // With the hot spot at (1, 1) and the pointer at (50, 60), the 4 by 4 cursor covers (49, 59)
    // to (52, 62); (48, 58) and (53, 63) just outside keep the screen's qRgb(10, 20, 30), read as
    // 0x1E140A.
    EXPECT_EQ(DecodeBmp(picture, 49, 59), 0xFF00FF);
    EXPECT_EQ(DecodeBmp(picture, 52, 62), 0xFF00FF);
    EXPECT_EQ(DecodeBmp(picture, 48, 58), 0x1E140A);
    EXPECT_EQ(DecodeBmp(picture, 53, 63), 0x1E140A);
}

TEST(Recorder, SourcesThatCannotBeRecordedSaySo) {
    RecorderFixture f;
    RecordingOptions o = RecorderFixture::FullScreen();
    o.Source = RecordWindow;
    EXPECT_EQ(f.recorder.Start(o), QStringLiteral("请选择要录制的窗口"));
    // 42 is not a window the fake screen knows, so picking it is refused just like no pick.
    o.PickedWindow = 42; // gone
    EXPECT_EQ(f.recorder.Start(o), QStringLiteral("请选择要录制的窗口"));
    o.Source = RecordRegion;
    EXPECT_EQ(f.recorder.Start(o), QStringLiteral("请圈选录制区域"));
    // After every refusal the recorder is still not recording.
    EXPECT_FALSE(f.recorder.Recording());
}

TEST(Recorder, WindowRecordingSkipsCapturesWhileTheWindowIsMinimised) {
    RecorderFixture f;
    f.screen.AddWindow(42, {QRect(20, 30, 60, 40), QRect(16, 10, 68, 64), false, QStringLiteral("窗")});
    RecordingOptions o = RecorderFixture::FullScreen();
    o.Source = RecordWindow;
    o.PickedWindow = 42;
    o.ClientArea = true;
    ASSERT_TRUE(f.recorder.Start(o).isEmpty());
    // With ClientArea set, the capture takes the window's first rectangle, 60 wide.
    EXPECT_EQ(f.recorder.CaptureWidth(), 60);
    f.TickAt(500);
    // Setting the third field true marks the window minimised, so this tick captures nothing; the
    // next, with the window restored and the screen unchanged, adds no picture either.
    f.screen.AddWindow(42, {QRect(20, 30, 60, 40), {}, true, {}});
    f.TickAt(200);
    f.screen.AddWindow(42, {QRect(20, 30, 60, 40), {}, false, {}});
    f.TickAt(200);
    EXPECT_EQ(f.recorder.RecordedFrames(), 1);
    ExpectSize(f.recorder.RecordedPictures()[0], 60, 40);
}

} // namespace
