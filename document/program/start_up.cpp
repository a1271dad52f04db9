/*
 * Runs the document side of start-up. StartProgram registers the named routines and reads the
 * download login from the settings file. MainWindowCreated alternates window hooks with document
 * steps to build the timeline and its first frame cells. MainWindowActivatedDocumentPart resets
 * counters and switches drawing on. StartProgram fills IniPath only when it is empty, while
 * MainWindowCreated always sets it.
 */
#include "document/program/start_up.h"

#include "document/program/named_routines.h"
#include "document/stage/drawing_switch.h"
#include "document/timeline/frame_table.h"
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <algorithm>

QString DefaultIniPath() {
    return platform::RunFolder() + QStringLiteral("/dravel.ini");
}

void MainWindowSize(int screenWidth, int screenHeight, int& width, int& height) {
    // For example, a 1920 x 1080 screen gives 1520 x 880.
    width = screenWidth - 400;
    height = screenHeight - 200;
}

void StartProgram(DesignerState& state, platform::UiServices& ui) {
    RegisterStartupRoutines(state, ui);
    if (state.IniPath.isEmpty()) {
        state.IniPath = DefaultIniPath();
    }
    // The download login is the user's to configure; nothing is built in.
    const std::string section = platform::Utf8ToGbk("下载");
    state.DownloadTask.User = platform::ReadIniValue(state.IniPath, section, platform::Utf8ToGbk("用户"), "");
    state.DownloadTask.Password =
        platform::ReadIniValue(state.IniPath, section, platform::Utf8ToGbk("密码"), "");
}

void MainWindowCreated(DesignerState& state, MainWindowHooks& hooks, int screenWidth, int screenHeight,
                       const QString& iniPath) {
    hooks.ApplyTitleColours();
    hooks.ApplyPaneColours();
    state.IniPath = iniPath.isEmpty() ? DefaultIniPath() : iniPath;
    int width = 0;
    int height = 0;
    MainWindowSize(screenWidth, screenHeight, width, height);
    hooks.SizeMainWindow(width, height);
    hooks.PlaceStageAndPropertyBox();

    state.TimelineCellWidth = 10;
    state.TimelineCellHeight = hooks.TimelineCanvasHeight();
    const int timelineWidth = hooks.TimelineCanvasWidth();
    // Both sides are raised to at least 1, so a zero or negative hook value still yields an image.
    state.TimelineCanvasRef =
        QImage(std::max(1, timelineWidth), std::max(1, state.TimelineCellHeight), QImage::Format_RGB32);
    SetUpTimeline(state, timelineWidth);

    const std::string text = platform::ReadIniValue(state.IniPath, platform::Utf8ToGbk("设定"),
                                                    platform::Utf8ToGbk("默认帧数"), "1");
    // A hand-edited settings file must not keep the window from opening.
    const int frames = std::clamp(platform::IniTextToInt(text), 0, kMaxDefaultFrames);
    AppendFrameCells(state, frames);
    state.CurrentFrame = 1;

    hooks.TogglePropertyPane();
    hooks.LayoutToolPane();
    hooks.LayoutPropertyPane();
    hooks.SetUpPropertyLabels();
    hooks.SizeStagePane();
    // The mark is skipped when the table holds fewer cells than CurrentFrame.
    if (static_cast<size_t>(state.CurrentFrame) <= state.FrameTable.size()) {
        state.FrameTable[static_cast<size_t>(state.CurrentFrame) - 1].Selected = 1;
    }
    hooks.LayoutStageWindow();
    hooks.StartUpdateCheck();
    DrawFrameCells(state);
    hooks.RegisterHotkeys();
}

void MainWindowActivatedDocumentPart(DesignerState& state) {
    state.ElementSerial = 1;
    state.LayerCount = 1;
    state.CurrentPointType = 1;
    state.DrawTimerInterval = 50;
    // The switch comes last, after the interval has been set.
    DrawingOn(state);
}
