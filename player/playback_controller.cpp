/*
 * Turns toolbar clicks, slider moves and play-timer ticks into changes of the shared PlayerState,
 * calls on the host and starts and stops of the sound. Play, PauseOrResume and Stop set the play
 * state and button flags, and arm the timer at 1 ms so the first tick comes at once. Each
 * TimerTick shows the status, draws the current frame, advances it, and then either ends the run
 * or re-arms the timer through the frame schedule. The view is used only while attached, so
 * playback also runs without a controller window.
 */
#include "player/playback_controller.h"

#include "platform/sound/sound_service.h"

#include <algorithm>

QString FrameStatusText(int frame) {
    return QStringLiteral("帧：%1").arg(frame);
}

QString TimeStatusText(qint64 elapsedSeconds) {
    // Example: 125 s gives "时间：2分5秒"; division truncates toward zero, so -65 s gives -1 and -5.
    return QStringLiteral("时间：%1分%2秒").arg(elapsedSeconds / 60).arg(elapsedSeconds % 60);
}

PlaybackController::PlaybackController(PlayerState& state, PlaybackHost& host, platform::SoundService& sound)
    : state_(state), host_(host), sound_(sound) {}

void PlaybackController::AttachView(ControllerView* view) {
    view_ = view;
    if (view_ != nullptr) {
        // The maximum is at least 1, so a frame count of 0 still gives the valid range 1..1.
        view_->SetSliderRange(1, std::max(1, state_.FrameCount));
    }
}

void PlaybackController::ToolbarClicked(int index) {
    switch (index) {
    case ButtonPlay:
        Play();
        break;
    case ButtonPause:
        PauseOrResume();
        break;
    case ButtonStop:
        Stop();
        break;
    case ButtonPrevious:
        // Stepping leaves the play state and the timer alone, so a running play goes on from the
        // stepped frame at its next tick.
        if (state_.CurrentFrame > 1) {
            StepTo(state_.CurrentFrame - 1);
        }
        break;
    case ButtonNext:
        if (state_.CurrentFrame < state_.FrameCount) {
            StepTo(state_.CurrentFrame + 1);
        }
        break;
    default:
        break;
    }
}

void PlaybackController::StepTo(int frame) {
    state_.CurrentFrame = frame;
    host_.DrawFrame(frame);
    if (view_ != nullptr) {
        view_->SetSliderPosition(frame);
    }
}

double PlaybackController::FramePeriod() const {
    // Example: 12 frames a second gives 83.333 ms, kept unrounded so the schedule does not drift;
    // without a positive rate the play interval is used.
    if (state_.FrameRate > 0.0f) {
        return 1000.0 / static_cast<double>(state_.FrameRate);
    }
    return static_cast<double>(state_.PlayInterval);
}

void PlaybackController::Play() {
    if (view_ != nullptr) {
        view_->AddButtonState(ButtonPlay, ButtonDisabled);
        view_->RemoveButtonState(ButtonPause, ButtonDisabled);
        view_->RemoveButtonState(ButtonStop, ButtonDisabled);
    }
    state_.CurrentFrame = 1;
    state_.PlayStartTime = host_.Now();
    state_.PlayState = PlayPlaying;
    if (!state_.SoundTempPath.isEmpty()) {
        sound_.PlayFile(state_.SoundTempPath, 1);
    } else if (!state_.SoundTrack.empty()) {
        sound_.PlayBytes(state_.SoundTrack, false);
    }
    // The first tick, at once, starts the frames' schedule.
    schedule_.Reset();
    host_.SetTimerInterval(1);
}

void PlaybackController::PauseOrResume() {
    // Without a window the button counts as disabled, so the call resumes (the automatic start).
    const int flags = view_ != nullptr ? view_->ButtonState(ButtonPause) : ButtonDisabled;
    // Flags of 0 mean enabled and unchecked, so the click pauses; a checked (paused) or disabled
    // button resumes. view_ is non-null here, since a null view yields ButtonDisabled.
    if (flags == 0) {
        state_.PlayState = PlayPaused;
        view_->AddButtonState(ButtonPause, ButtonChecked);
        host_.SetTimerInterval(0);
        return;
    }
    if (view_ != nullptr) {
        view_->RemoveButtonState(ButtonPause, ButtonChecked);
    }
    // Only a start after a stop resets the start time; resuming from a pause keeps it.
    if (state_.PlayState == PlayStopped) {
        state_.PlayStartTime = host_.Now();
    }
    state_.PlayState = PlayPlaying;
    schedule_.Reset();
    host_.SetTimerInterval(1);
}

void PlaybackController::Stop() {
    state_.PlayState = PlayStopped;
    if (view_ != nullptr) {
        view_->RemoveButtonState(ButtonPlay, ButtonDisabled);
        view_->RemoveButtonState(ButtonPause, ButtonChecked);
        view_->AddButtonState(ButtonPause, ButtonDisabled);
        view_->AddButtonState(ButtonStop, ButtonDisabled);
    }
    host_.SetTimerInterval(0);
}

void PlaybackController::SliderChanged() {
    if (view_ != nullptr) {
        state_.CurrentFrame = view_->SliderPosition();
    }
}

void PlaybackController::TimerTick() {
    const std::int64_t tickUs = host_.ClockMicroseconds();
    // The timer stays off during the tick and is re-armed at the end only while still playing, so
    // a pause or the last frame leaves it stopped.
    host_.SetTimerInterval(0);
    if (view_ != nullptr) {
        view_->SetStatusText(1, FrameStatusText(state_.CurrentFrame));
        view_->SetStatusText(2, TimeStatusText(state_.PlayStartTime.secsTo(host_.Now())));
        view_->SetSliderPosition(state_.CurrentFrame);
    }
    host_.DrawFrame(state_.CurrentFrame);
    ++state_.CurrentFrame;
    // Example: with 3 frames, the tick that draws frame 3 advances to 4 and ends the run.
    if (state_.CurrentFrame > state_.FrameCount) {
        host_.SetTimerInterval(0);
        // The run is over whether or not the controller is open to show it.
        Stop();
        if (!state_.SoundTrack.empty()) {
            sound_.StopAll();
        }
    } else if (state_.PlayState == PlayPlaying && state_.PlayInterval > 0) {
        // With no positive play interval the timer is not re-armed after the first frame.
        // FrameShown gets the tick time, the time after drawing and the period, and its result
        // becomes the next interval.
        host_.SetTimerInterval(schedule_.FrameShown(tickUs, host_.ClockMicroseconds(), FramePeriod()));
    }
}
