// Playback driven by explicit ticks of a hand-driven play timer.
#include "mainwindow/playback.h"

#include "document/doc_fixture.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/timeline_panel.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the window. Playback reads the rate text and loop box from it, and the three
// button flags it sets are read back through the Enabled getters. The defaults are a stopped
// toolbar (play on, stop and pause off) with a rate of "3", which gives 333 ms frames; hides
// counts how many times the property pane is hidden.
struct FakePlaybackHost : PlaybackHost {
    QString FrameRateText() const override { return rate; }
    bool LoopChecked() const override { return loop; }
    void SetPlayButtons(bool p, bool s, bool z) override {
        play = p;
        stop = s;
        pause = z;
    }
    bool PlayButtonEnabled() const override { return play; }
    bool StopButtonEnabled() const override { return stop; }
    bool PauseButtonEnabled() const override { return pause; }
    void HidePropertyPane() override { ++hides; }
    QString rate = QStringLiteral("3");
    bool loop = false;
    bool play = true;
    bool stop = false;
    bool pause = false;
    int hides = 0;
};

// Members are built in declaration order, so doc, host and timer exist before playback takes
// references to them; playback must stay declared last.
struct PlaybackFixture : ::testing::Test {
    explicit PlaybackFixture(int frames = 3) : doc(frames), playback(doc.state, host, timer) {}
    // Returns the flags in the order play, stop, pause, to compare with the B tuples below.
    std::tuple<bool, bool, bool> Buttons() const { return {host.play, host.stop, host.pause}; }
    DocFixture doc;
    FakePlaybackHost host;
    ManualTimerService timer;
    Playback playback;
};

} // namespace

// The frame time is 1000 divided by the rate, truncated: "24" gives 41 because 1000/24 is 41.67.
// "1001" gives 0 because the truncated time is zero. Empty, negative or non-numeric text also
// gives 0, which callers treat as unusable.
TEST(PlaybackRate, FrameMillisecondsTruncatesAndRefusesRatesWithoutAFrameTime) {
    struct Case {
        const char* text;
        int ms;
    };
    const Case cases[] = {{"3", 333}, {"24", 41}, {"1", 1000}, {"1000", 1}, {"0", 0},
                          {"abc", 0}, {"", 0},    {"-5", 0},   {"1001", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(FrameMilliseconds(QString::fromUtf8(c.text)), c.ms) << c.text;
    }
}

TEST(PlaybackRate, FrameRateChangedKeepsThePreviousRateForAnUnusableText) {
    DocFixture doc;
    // A rate of 10 is stored as its 100 ms frame time; the unusable texts below return false and
    // leave that 100 in place.
    EXPECT_TRUE(FrameRateChanged(doc.state, QStringLiteral("10")));
    EXPECT_EQ(doc.state.FrameRate, 100);
    for (const char* text : {"0", "abc", "", "5000"}) {
        EXPECT_FALSE(FrameRateChanged(doc.state, QString::fromUtf8(text))) << text;
        EXPECT_EQ(doc.state.FrameRate, 100) << text;
    }
}

TEST_F(PlaybackFixture, PlayPauseResumeAndStopStepThroughTheFrames) {
    using B = std::tuple<bool, bool, bool>;
    doc.state.CurrentFrame = 2;
    // Starting from frame 2 rewinds to frame 1, sets the 333 ms interval and hides the property
    // pane once.
    playback.PlayClicked();
    EXPECT_EQ(playback.State().PlayState, 1);
    EXPECT_EQ(playback.State().PlayInterval, 333);
    EXPECT_EQ(timer.Interval(), 333);
    EXPECT_EQ(doc.state.CurrentFrame, 1);
    EXPECT_EQ(Buttons(), B(false, true, true));
    EXPECT_EQ(host.hides, 1);

    ASSERT_TRUE(timer.Fire());
    EXPECT_EQ(doc.state.CurrentFrame, 2);
    // Each tick moves on one frame and leaves only that frame selected in the timeline.
    EXPECT_EQ(CollectSelectedFrames(doc.state), std::vector<int>{2});

    playback.PauseClicked();
    EXPECT_EQ(playback.State().PlayState, 2);
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(Buttons(), B(true, true, false));

    // Resuming from a pause (state 2) does not rewind; it plays on from frame 2.
    playback.PlayClicked(); // resume where it paused
    EXPECT_EQ(playback.State().PlayState, 1);
    EXPECT_EQ(doc.state.CurrentFrame, 2);
    EXPECT_EQ(timer.Interval(), 333);
    EXPECT_EQ(Buttons(), B(false, true, true));

    ASSERT_TRUE(timer.Fire());
    EXPECT_EQ(doc.state.CurrentFrame, 3);
    ASSERT_TRUE(timer.Fire()); // the last frame without loop stops
    EXPECT_EQ(playback.State().PlayState, 0);
    EXPECT_EQ(doc.state.CurrentFrame, 3);
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(Buttons(), B(true, false, false));
    // FrameTable is zero-based, so index 2 is frame 3, which is left unselected when playback
    // ends.
    EXPECT_EQ(doc.state.FrameTable[2].Selected, 0);
}

TEST_F(PlaybackFixture, StopAndPlayStopCommand) {
    using B = std::tuple<bool, bool, bool>;
    playback.PlayStopCommand();
    EXPECT_EQ(playback.State().PlayState, 1);
    playback.PauseClicked();
    // PlayStopCommand toggles: from stopped it plays, and from playing or paused it stops.
    playback.PlayStopCommand(); // F5 during a pause stops
    EXPECT_EQ(playback.State().PlayState, 0);
    EXPECT_EQ(Buttons(), B(true, false, false));
    playback.PlayClicked();
    ASSERT_TRUE(timer.Fire());
    playback.StopClicked();
    EXPECT_EQ(playback.State().PlayState, 0);
    EXPECT_EQ(doc.state.CurrentFrame, 2); // stays where it was
    // After a stop the timer is no longer running, so Fire reports that nothing ran.
    EXPECT_FALSE(timer.Fire());
}

TEST_F(PlaybackFixture, LoopReturnsToFrameOne) {
    host.loop = true;
    playback.PlayClicked();
    // With loop on, the tick after the last frame goes back to frame 1 and playback keeps running.
    for (int expected : {2, 3, 1, 2}) {
        ASSERT_TRUE(timer.Fire());
        EXPECT_EQ(doc.state.CurrentFrame, expected);
    }
    EXPECT_EQ(playback.State().PlayState, 1);
}

TEST(PlaybackSingleFrame, OneFrameStopsAtTheFirstTickUnlessLooping) {
    for (bool loop : {false, true}) {
        DocFixture doc(1);
        FakePlaybackHost host;
        host.loop = loop;
        ManualTimerService timer;
        Playback playback(doc.state, host, timer);
        playback.PlayClicked();
        ASSERT_TRUE(timer.Fire());
        EXPECT_EQ(doc.state.CurrentFrame, 1);
        EXPECT_EQ(playback.State().PlayState, loop ? 1 : 0) << loop;
        EXPECT_EQ(timer.Running(), loop);
    }
}

// The frame count taken when play starts still bounds playback after the timeline is refreshed, so
// the third tick stops at frame 3.
TEST_F(PlaybackFixture, FramesAddedWhilePlayingAreNotSeen) {
    playback.PlayClicked();
    RefreshTimeline(doc.state, true);
    for (int i = 0; i < 3; ++i) {
        timer.Fire();
    }
    EXPECT_EQ(playback.State().PlayState, 0);
    EXPECT_EQ(doc.state.CurrentFrame, 3);
}

TEST_F(PlaybackFixture, UnusableRateLeavesPlaybackStoppedAndTheToolbarAsItWas) {
    using B = std::tuple<bool, bool, bool>;
    // Each of these texts gives a 0 ms frame time, so Play refuses and changes neither the state
    // nor the buttons.
    for (const char* text : {"0", "abc", "2000"}) {
        host.rate = QString::fromUtf8(text);
        playback.PlayClicked();
        EXPECT_EQ(playback.State().PlayState, 0) << text;
        EXPECT_FALSE(timer.Running()) << text;
        EXPECT_EQ(Buttons(), B(true, false, false)) << text;
    }
}

// At 24 frames per second, frame f is due at (f-1)×1000000/24 µs. For frame 2 that is 41667; the
// first tick lands at 41×1000+4000 = 45000, which is within 5000 of it. The interval set after
// each tick is shortened so that lateness does not build up.
TEST(PlaybackSchedule, FramesKeepTheChosenRateWhateverTheTimersLateness) {
    DocFixture doc(100);
    doc.state.DrawingEnabled = 1;
    FakePlaybackHost host;
    host.rate = QStringLiteral("24");
    ManualTimerService timer;
    Playback playback(doc.state, host, timer);
    playback.PlayClicked();
    // Every tick comes 4 ms after the moment the timer was set for (a busy event loop).
    std::int64_t now = 0;
    for (int frame = 2; frame <= 49; ++frame) {
        now += static_cast<std::int64_t>(timer.Interval()) * 1000 + 4000;
        timer.Advance(now - timer.NowMicroseconds());
        // Set to 50 ms so that the expected value of 1 shows the tick itself reset the drawing
        // timer.
        doc.timer.SetInterval(50);
        ASSERT_TRUE(timer.Fire());
        ASSERT_EQ(doc.state.CurrentFrame, frame);
        // The drawing timer is asked to show the new frame at once.
        EXPECT_EQ(doc.timer.Interval(), 1);
        // Frame f is shown no earlier than its moment and never more than the lateness after it.
        const double due = (frame - 1) * 1000000.0 / 24.0;
        EXPECT_GE(static_cast<double>(now), due) << frame;
        EXPECT_LE(static_cast<double>(now), due + 5000.0) << frame;
    }
    // Two seconds of frames took two seconds, not 48 × 45 ms.
    EXPECT_LE(now, 2000000 + 5000);
}

TEST(PlaybackSchedule, AStallIsNotRushedThroughAndAResumeStartsAfresh) {
    DocFixture doc(100);
    FakePlaybackHost host;
    host.rate = QStringLiteral("10");
    ManualTimerService timer;
    Playback playback(doc.state, host, timer);
    playback.PlayClicked();
    timer.Advance(100000);
    ASSERT_TRUE(timer.Fire());
    EXPECT_EQ(timer.Interval(), 100);
    // Held up for a second: the next frame follows a whole period later, not at once.
    timer.Advance(1000000);
    // A one-second stall is followed by a full 100 ms period, not by a burst of frames to catch
    // up.
    ASSERT_TRUE(timer.Fire());
    EXPECT_EQ(timer.Interval(), 100);
    // Paused for a long time, resumed: the next frame is a period after the resume.
    playback.PauseClicked();
    timer.Advance(5000000);
    // The schedule restarts at resume, so the five-second pause leaves no debt.
    playback.PlayClicked();
    timer.Advance(100000);
    ASSERT_TRUE(timer.Fire());
    EXPECT_EQ(timer.Interval(), 100);
    // A tick that came 30 ms late is followed by a wait 30 ms shorter.
    timer.Advance(130000);
    ASSERT_TRUE(timer.Fire());
    // The tick came 130 ms after the last one, 30 ms late, so the next wait is 100 − 30 = 70 ms.
    EXPECT_EQ(timer.Interval(), 70);
}
