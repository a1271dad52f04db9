#pragma once
// Playing the animation on the stage: a play timer steps CurrentFrame through the frames at the
// chosen rate, and the drawing timer shows whatever frame is current. The frames are due on the
// timer's steady clock at start + n × (1000 / rate) ms, and each step asks the drawing timer for
// an immediate redraw, so every frame is shown at its moment. No widgets here; the
// window hands in the frame-rate text and the loop check box and shows the toolbar states.

#include "document/designer_state.h"
#include "document/stage/frame_schedule.h"

#include <QString>

class TimerService;

struct PlaybackState {
    short PlayState = 0; // 0 stopped, 1 playing, 2 paused
    int PlayInterval = 0;
    int PlayFrameCount = 0;
    double PlayPeriod = 0.0; // ms between frames, unrounded: 1000 / frames per second
};

// What playback needs of the window.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    virtual QString FrameRateText() const = 0; // 组合框_帧率
    virtual bool LoopChecked() const = 0;      // 选择框_循环
    // Toolbar buttons 8 播放, 9 停止, 10 暂停.
    virtual void SetPlayButtons(bool play, bool stop, bool pause) = 0;
    virtual bool PlayButtonEnabled() const = 0;
    virtual bool StopButtonEnabled() const = 0;
    virtual bool PauseButtonEnabled() const = 0;
    virtual void HidePropertyPane() {} // hides the property box and clears the first selection entry
};

// The frame-rate items and the starting text.
inline constexpr const char* kFrameRateItems[] = {"1", "2",  "3",  "4",  "5",  "6",
                                                  "8", "10", "12", "16", "20", "24"};
inline constexpr const char* kDefaultFrameRateText = "3";

// Milliseconds per frame for a frame-rate text: trunc(1000 / rate); 0 when the text is no rate
// that gives a frame time (0, not a number, negative, above 1000).
int FrameMilliseconds(const QString& rateText);

// Sets FrameRate (the frame time the renderer uses) from the text; a text that gives no frame
// time keeps the previous one. Returns whether it changed anything.
bool FrameRateChanged(DesignerState& state, const QString& rateText);

class Playback {
public:
    Playback(DesignerState& state, PlaybackHost& host, TimerService& playTimer);

    void StartPlayback();
    void StopPlayback();
    void PlayTimerTick();
    // Toolbar buttons 8, 9, 10 and menu 播放/停止(&B).
    void PlayClicked();
    void StopClicked();
    void PauseClicked();
    void PlayStopCommand();

    const PlaybackState& State() const { return playback_; }

private:
    void SelectCell(int frame, short selected);
    // Frame `CurrentFrame` is shown now: the next is due one period later.
    void StartSchedule();

    DesignerState& state_;
    PlaybackHost& host_;
    TimerService& timer_;
    PlaybackState playback_;
    FrameSchedule schedule_;
};
