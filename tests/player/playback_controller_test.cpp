// Playback and the controller with a fake clock, a fake sound, a fake timer and fake controls.

#include "platform/sound/fake_sound_service.h"
#include "player/playback_controller.h"

#include <gtest/gtest.h>

#include <map>

using platform::FakeSoundService;

namespace {

class FakeControls : public ControllerView {
public:
    FakeControls() : flags{0, ButtonDisabled, ButtonDisabled, 0, 0, 0} {}
    int ButtonState(int index) const override { return flags[index]; }
    void AddButtonState(int index, int f) override { flags[index] |= f; }
    void RemoveButtonState(int index, int f) override { flags[index] &= ~f; }
    void SetStatusText(int part, const QString& text) override { status[part] = text; }
    void SetSliderPosition(int position) override { slider = position; }
    int SliderPosition() const override { return slider; }
    void SetSliderRange(int minimum, int maximum) override {
        sliderMin = minimum;
        sliderMax = maximum;
    }
    // The look of the toolbar: flags of 播放, 暂停, 停止.
    std::vector<int> Look() const { return {flags[0], flags[1], flags[2]}; }

    int flags[6];
    std::map<int, QString> status;
    int slider = 1;
    int sliderMin = 1;
    int sliderMax = 10;
};

class FakeHost : public PlaybackHost {
public:
    void SetTimerInterval(int ms) override { interval = ms; }
    void DrawFrame(int frame) override {
        drawn.push_back(frame);
        clockUs += drawUs;
    }
    QDateTime Now() const override { return now; }
    std::int64_t ClockMicroseconds() const override { return clockUs; }

    int interval = 0;
    std::vector<int> drawn;
    QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0));
    std::int64_t clockUs = 0;
    std::int64_t drawUs = 0; // how long drawing a frame takes on the clock
};

struct Fixture {
    explicit Fixture(int frames, int interval = 40, std::string sound = "RIFF") {
        state.FrameCount = frames;
        state.PlayInterval = interval;
        state.SoundTrack = std::move(sound);
        playback.AttachView(&controls);
    }
    // Runs ticks while the timer is running, at most `limit`.
    int RunTicks(int limit) {
        int ticks = 0;
        while (host.interval > 0 && ticks < limit) {
            host.now = host.now.addMSecs(host.interval);
            host.clockUs += static_cast<std::int64_t>(host.interval) * 1000;
            playback.TimerTick();
            ++ticks;
        }
        return ticks;
    }

    PlayerState state;
    FakeHost host;
    FakeSoundService sound;
    FakeControls controls;
    PlaybackController playback{state, host, sound};
};

const std::vector<int> kStoppedLook{0, ButtonDisabled, ButtonDisabled};
const std::vector<int> kPlayingLook{ButtonDisabled, 0, 0};
const std::vector<int> kPausedLook{ButtonDisabled, ButtonChecked, 0};

} // namespace

TEST(PlaybackController, AutomaticStartPlaysFrameZeroThenEveryFrameAndStops) {
    Fixture f(3);
    EXPECT_EQ(f.controls.sliderMax, 3);     // the slider's range is the frame count
    f.playback.ToolbarClicked(ButtonPause); // the first activation
    EXPECT_EQ(f.state.PlayState, PlayPlaying);
    EXPECT_EQ(f.host.interval, 1);
    EXPECT_EQ(f.controls.Look(), kStoppedLook);

    f.playback.TimerTick();
    EXPECT_EQ(f.controls.status[1], QStringLiteral("帧：0"));
    EXPECT_EQ(f.controls.status[2], QStringLiteral("时间：0分0秒"));
    EXPECT_EQ(f.host.interval, 40);
    EXPECT_EQ(f.controls.Look(), kStoppedLook);

    EXPECT_EQ(f.RunTicks(10), 3);
    EXPECT_EQ(f.host.drawn, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(f.controls.status[1], QStringLiteral("帧：3"));
    EXPECT_EQ(f.controls.slider, 3);
    EXPECT_EQ(f.state.CurrentFrame, 4);
    EXPECT_EQ(f.state.PlayState, PlayStopped);
    EXPECT_EQ(f.host.interval, 0);
    EXPECT_EQ(f.controls.Look(), kStoppedLook);
    // The end silences the track; the loader's loop was the only sound started.
    ASSERT_EQ(f.sound.calls.size(), 1u);
    EXPECT_EQ(f.sound.calls[0].kind, FakeSoundService::Call::Stop);
}

TEST(PlaybackController, PlayDuringTheAutomaticRunStartsAgainWithTheSound) {
    Fixture f(5);
    f.playback.ToolbarClicked(ButtonPause);
    f.RunTicks(2);
    f.host.now = f.host.now.addSecs(10);
    f.playback.ToolbarClicked(ButtonPlay);
    EXPECT_EQ(f.state.CurrentFrame, 1);
    EXPECT_EQ(f.state.PlayStartTime, f.host.now);
    EXPECT_EQ(f.controls.Look(), kPlayingLook);
    EXPECT_EQ(f.host.interval, 1);
    ASSERT_EQ(f.sound.calls.size(), 1u);
    EXPECT_EQ(f.sound.calls[0],
              (FakeSoundService::Call{FakeSoundService::Call::Bytes, {}, 0, "RIFF", false}));

    // An MP3 track plays its file once.
    f.state.SoundTempPath = QStringLiteral("/tmp/x/伴音文件.MP3");
    f.playback.ToolbarClicked(ButtonPlay);
    EXPECT_EQ(f.sound.calls.back(),
              (FakeSoundService::Call{FakeSoundService::Call::File, f.state.SoundTempPath, 1, {}, false}));
}

TEST(PlaybackController, PauseResumeAndStop) {
    Fixture f(10);
    f.playback.ToolbarClicked(ButtonPlay);
    f.playback.TimerTick(); // frame 1
    f.playback.TimerTick(); // frame 2
    f.host.now = f.host.now.addSecs(65);
    f.playback.ToolbarClicked(ButtonPause);
    EXPECT_EQ(f.state.PlayState, PlayPaused);
    EXPECT_EQ(f.controls.Look(), kPausedLook);
    EXPECT_EQ(f.host.interval, 0);
    const QDateTime started = f.state.PlayStartTime;

    f.playback.ToolbarClicked(ButtonPause); // resume
    EXPECT_EQ(f.state.PlayState, PlayPlaying);
    EXPECT_EQ(f.state.PlayStartTime, started); // the pause is counted in the time
    EXPECT_EQ(f.controls.Look(), kPlayingLook);
    EXPECT_EQ(f.host.interval, 1);
    f.playback.TimerTick();
    EXPECT_EQ(f.host.drawn.back(), 3); // the frame after the one shown
    EXPECT_EQ(f.controls.status[2], QStringLiteral("时间：1分5秒"));

    f.playback.ToolbarClicked(ButtonStop);
    EXPECT_EQ(f.state.PlayState, PlayStopped);
    EXPECT_EQ(f.controls.Look(), kStoppedLook);
    EXPECT_EQ(f.host.interval, 0);
    EXPECT_EQ(f.state.CurrentFrame, 4);      // the stage and the frame stay
    EXPECT_TRUE(f.sound.calls.size() == 1u); // only the start of 播放: stop leaves the sound
}

TEST(PlaybackController, SteppingAtBothEnds) {
    Fixture f(3);
    f.playback.ToolbarClicked(ButtonPrevious); // frame 0: nothing
    EXPECT_TRUE(f.host.drawn.empty());
    f.state.CurrentFrame = 1;
    f.playback.ToolbarClicked(ButtonPrevious);
    EXPECT_TRUE(f.host.drawn.empty());
    f.playback.ToolbarClicked(ButtonNext);
    f.playback.ToolbarClicked(ButtonNext);
    f.playback.ToolbarClicked(ButtonNext); // at the last frame: nothing
    EXPECT_EQ(f.host.drawn, (std::vector<int>{2, 3}));
    EXPECT_EQ(f.controls.slider, 3);
    f.playback.ToolbarClicked(ButtonPrevious);
    EXPECT_EQ(f.host.drawn.back(), 2);
    EXPECT_EQ(f.state.PlayState, PlayStopped); // stepping changes no play state
    EXPECT_EQ(f.host.interval, 0);
    f.playback.ToolbarClicked(ButtonSeparator);
    EXPECT_EQ(f.host.drawn.size(), 3u);

    // The slider moves the frame the next tick draws.
    f.controls.slider = 2;
    f.playback.SliderChanged();
    EXPECT_EQ(f.state.CurrentFrame, 2);
}

TEST(PlaybackController, ClosedControllerStillEndsInTheStoppedState) {
    Fixture f(2);
    f.playback.ToolbarClicked(ButtonPlay);
    f.playback.AttachView(nullptr);
    f.RunTicks(10);
    EXPECT_EQ(f.host.drawn, (std::vector<int>{1, 2}));
    EXPECT_EQ(f.state.PlayState, PlayStopped);
    EXPECT_EQ(f.host.interval, 0);

    // Reopened, the controller starts in its stopped look and a range of the frames.
    FakeControls reopened;
    f.playback.AttachView(&reopened);
    EXPECT_EQ(reopened.Look(), kStoppedLook);
    EXPECT_EQ(reopened.sliderMax, 2);
}

TEST(PlaybackController, ZeroIntervalHaltsAfterEveryFrame) {
    Fixture f(3, 0, "");
    f.playback.ToolbarClicked(ButtonPlay);
    EXPECT_EQ(f.RunTicks(10), 1);
    EXPECT_EQ(f.host.drawn, (std::vector<int>{1}));
    EXPECT_EQ(f.host.interval, 0);
    f.playback.ToolbarClicked(ButtonPause); // pause (playing look, not checked)
    f.playback.ToolbarClicked(ButtonPause); // resume: one more frame
    EXPECT_EQ(f.RunTicks(10), 1);
    EXPECT_EQ(f.host.drawn.back(), 2);
    EXPECT_TRUE(f.sound.calls.empty()); // no track: nothing started or stopped
}

TEST(PlaybackController, StatusTexts) {
    EXPECT_EQ(FrameStatusText(12), QStringLiteral("帧：12"));
    EXPECT_EQ(TimeStatusText(65), QStringLiteral("时间：1分5秒"));
    EXPECT_EQ(TimeStatusText(3600), QStringLiteral("时间：60分0秒"));
    EXPECT_EQ(TimeStatusText(-5), QStringLiteral("时间：0分-5秒"));
}

TEST(PlaybackController, OneFrameAnimation) {
    Fixture f(1);
    f.playback.ToolbarClicked(ButtonPlay);
    EXPECT_EQ(f.RunTicks(10), 1);
    EXPECT_EQ(f.host.drawn, (std::vector<int>{1}));
    EXPECT_EQ(f.state.PlayState, PlayStopped);
}

TEST(PlaybackController, FramesKeepTheRateWhateverDrawingAndTheTimerCost) {
    // 30 frames a second for 10 seconds; drawing takes 10 ms and every tick comes 3 ms late.
    Fixture f(301, 33, "");
    f.state.FrameRate = 30.0f;
    f.host.drawUs = 10000;
    f.playback.ToolbarClicked(ButtonPlay);
    std::vector<std::int64_t> shown;
    while (f.host.interval > 0) {
        f.host.clockUs += static_cast<std::int64_t>(f.host.interval) * 1000 + 3000;
        shown.push_back(f.host.clockUs);
        f.playback.TimerTick();
    }
    ASSERT_EQ(shown.size(), 301u);
    // Frame n is drawn at the first tick + n / 30 s, give or take the tick's lateness.
    for (size_t n = 0; n < shown.size(); ++n) {
        const double due = static_cast<double>(shown[0]) + static_cast<double>(n) * 1000000.0 / 30.0;
        ASSERT_GE(static_cast<double>(shown[n]), due) << n;
        ASSERT_LE(static_cast<double>(shown[n]), due + 4000.0) << n;
    }
}

TEST(PlaybackController, AResumeSchedulesFromItsOwnFirstTick) {
    Fixture f(10, 100);
    f.state.FrameRate = 10.0f;
    f.playback.ToolbarClicked(ButtonPlay);
    f.RunTicks(2);
    f.playback.ToolbarClicked(ButtonPause); // pause
    f.host.clockUs += 7000000;
    f.playback.ToolbarClicked(ButtonPause); // resume: the next tick comes at once
    EXPECT_EQ(f.host.interval, 1);
    f.host.clockUs += 1000;
    f.playback.TimerTick();
    EXPECT_EQ(f.host.interval, 100);
}
