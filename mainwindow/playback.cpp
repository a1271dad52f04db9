#include "mainwindow/playback.h"

#include "document/stage/stage_redraw.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

int FrameMilliseconds(const QString& rateText) {
    const int rate = platform::IniTextToInt(platform::QStringToGbk(rateText));
    if (rate <= 0 || rate > 1000) {
        return 0;
    }
    return static_cast<int>(1000.0 / rate);
}

bool FrameRateChanged(DesignerState& state, const QString& rateText) {
    const int ms = FrameMilliseconds(rateText);
    // The frame time divides elapsed times everywhere; a rate that gives none is not taken.
    if (ms <= 0) {
        return false;
    }
    state.FrameRate = ms;
    return true;
}

Playback::Playback(DesignerState& state, PlaybackHost& host, TimerService& playTimer)
    : state_(state), host_(host), timer_(playTimer) {
    timer_.SetTick([this] { PlayTimerTick(); });
}

void Playback::SelectCell(int frame, short selected) {
    if (frame >= 1 && static_cast<size_t>(frame) <= state_.FrameTable.size()) {
        state_.FrameTable[static_cast<size_t>(frame) - 1].Selected = selected;
    }
}

void Playback::StartSchedule() {
    schedule_.Start(timer_.NowMicroseconds(), playback_.PlayPeriod);
}

void Playback::StartPlayback() {
    host_.HidePropertyPane();
    playback_.PlayInterval = FrameMilliseconds(host_.FrameRateText());
    playback_.PlayPeriod =
        playback_.PlayInterval > 0
            ? 1000.0 / platform::IniTextToInt(platform::QStringToGbk(host_.FrameRateText()))
            : 0.0;
    playback_.PlayFrameCount = UsedFrameCount(state_);
    ClearFrameCellMarks(state_);
    state_.CurrentFrame = 1;
    SelectCell(1, 1);
    DrawFrameCells(state_);
    if (playback_.PlayInterval > 0) {
        playback_.PlayState = 1;
        StartSchedule();
        timer_.SetInterval(playback_.PlayInterval);
    }
}

void Playback::StopPlayback() {
    playback_.PlayState = 0;
    timer_.SetInterval(0);
    host_.SetPlayButtons(true, false, false);
}

void Playback::PlayTimerTick() {
    const std::int64_t tickUs = timer_.NowMicroseconds();
    timer_.SetInterval(0);
    SelectCell(state_.CurrentFrame, 0);
    if (state_.CurrentFrame < playback_.PlayFrameCount) {
        ++state_.CurrentFrame;
    } else if (host_.LoopChecked()) {
        state_.CurrentFrame = 1;
    } else {
        StopPlayback();
        return;
    }
    SelectCell(state_.CurrentFrame, 1);
    DrawFrameCells(state_);
    // The tick itself does not render; the drawing timer shows the new frame at once rather
    // than at its own next tick, which may be most of a frame away.
    RequestStageRedraw(state_);
    if (state_.DrawingEnabled == 1 && state_.DrawTimer != nullptr) {
        state_.DrawTimer->SetInterval(1);
    }
    if (playback_.PlayState == 1) {
        timer_.SetInterval(schedule_.FrameShown(tickUs, timer_.NowMicroseconds(), playback_.PlayPeriod));
    }
}

void Playback::PlayClicked() {
    if (playback_.PlayState == 2) {
        playback_.PlayState = 1;
        // The frame on show stays a whole period after the resume.
        StartSchedule();
        timer_.SetInterval(playback_.PlayInterval);
        host_.SetPlayButtons(false, host_.StopButtonEnabled(), true);
        return;
    }
    StartPlayback();
    // A rate that plays nothing leaves the toolbar showing what is true: stopped.
    if (playback_.PlayState == 1) {
        host_.SetPlayButtons(false, true, true);
    }
}

void Playback::StopClicked() {
    StopPlayback();
}

void Playback::PauseClicked() {
    playback_.PlayState = 2;
    timer_.SetInterval(0);
    host_.SetPlayButtons(true, host_.StopButtonEnabled(), false);
}

void Playback::PlayStopCommand() {
    if (playback_.PlayState > 0) {
        StopClicked();
    } else {
        PlayClicked();
    }
}
