#pragma once
// Timed playback and the controller window's logic: the toolbar (播放, 暂停, 停止, 上一帧,
// 下一帧), the slider and the status texts, and the ticks of the play timer. The frames are due
// on a steady clock at the first tick + n × (1000 / frame rate) ms, so drawing time and a late
// timer never add up and the picture keeps in step with the sound. The windows hand
// their controls in through ControllerView and the timer, the clock and the stage through
// PlaybackHost, so that the logic runs in tests with fakes.

#include "document/stage/frame_schedule.h"
#include "player/player_state.h"

#include <QDateTime>
#include <QString>

namespace platform {
class SoundService;
}

// Toolbar button indices (the separator counts) and state flags.
enum ControllerButton : int {
    ButtonPlay = 0,
    ButtonPause = 1,
    ButtonStop = 2,
    ButtonSeparator = 3,
    ButtonPrevious = 4,
    ButtonNext = 5,
};
enum ButtonStateFlag : int {
    ButtonChecked = 1,
    ButtonPressed = 2,
    ButtonDisabled = 4,
    ButtonHidden = 8,
    ButtonIndeterminate = 16,
};

// The controls of an open controller window.
class ControllerView {
public:
    virtual ~ControllerView() = default;
    virtual int ButtonState(int index) const = 0;
    virtual void AddButtonState(int index, int flags) = 0;
    virtual void RemoveButtonState(int index, int flags) = 0;
    // Status-bar part `part` (from 0).
    virtual void SetStatusText(int part, const QString& text) = 0;
    // Setting the position from here raises no change event.
    virtual void SetSliderPosition(int position) = 0;
    virtual int SliderPosition() const = 0;
    virtual void SetSliderRange(int minimum, int maximum) = 0;
};

// What playback needs of the main window.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    // The play timer's interval in ms; 0 stops it.
    virtual void SetTimerInterval(int ms) = 0;
    // Draws frame `frame` onto the stage.
    virtual void DrawFrame(int frame) = 0;
    virtual QDateTime Now() const = 0;
    // A steady clock in microseconds, which the frames are scheduled by.
    virtual std::int64_t ClockMicroseconds() const = 0;
};

// "帧：N" and "时间：M分S秒" (no hours; seconds keep the sign of the elapsed time).
QString FrameStatusText(int frame);
QString TimeStatusText(qint64 elapsedSeconds);

class PlaybackController {
public:
    PlaybackController(PlayerState& state, PlaybackHost& host, platform::SoundService& sound);

    // The controller window opened (its controls in their layout's look) or closed (null).
    // An opened slider gets the frames 1..FrameCount as its range.
    void AttachView(ControllerView* view);
    bool ControllerLoaded() const { return view_ != nullptr; }

    // A toolbar button (also called with 1 by the first activation, and with 2 at the end).
    void ToolbarClicked(int index);
    // The user moved the slider.
    void SliderChanged();
    // A tick of the play timer.
    void TimerTick();

private:
    void Play();
    void PauseOrResume();
    void Stop();
    // Makes `frame` current, draws it and moves the slider to it (the step buttons).
    void StepTo(int frame);
    // Milliseconds from one frame to the next, unrounded.
    double FramePeriod() const;

    PlayerState& state_;
    PlaybackHost& host_;
    platform::SoundService& sound_;
    ControllerView* view_ = nullptr;
    FrameSchedule schedule_;
};
