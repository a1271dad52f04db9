#pragma once
// The tool windows as the main window opens them from its menus: 录制动画, 生成动画, 新建元素,
// GIF分解, 路径设定, 特效文本, 背景清除器, 绘制动画 and the two screenshots. Registered through
// MainWindowServices::Windows, so that main_window.cpp knows none of them and a test opens each
// through the real menu entry.

#include "mainwindow/main_window.h"
#include "platform/sound/sound_recorder.h"
#include "platform/ui/dialog_services.h"
#include "tools/capture/cursor_source.h"
#include "tools/capture/recording_window.h"
#include "tools/capture/screen_source.h"

#include <functional>
#include <map>

struct ToolWindowsContext {
    // The main window; called only when a window opens, after the main window exists.
    std::function<MainWindow&()> Designer;
    platform::UiServices* Ui = nullptr;
    capture::ScreenSource* Screen = nullptr;
    capture::CursorSource* Cursor = nullptr;
    platform::SoundRecorder* Sound = nullptr; // null: no sound input
    capture::RecordingHost* RecordingHost = nullptr;
};

// Adds the openers of the tool windows to `windows`. What a window keeps between openings (the
// last recording, the remover's pictures) lives as long as the openers.
void AddToolWindows(std::map<MainCommand, WindowOpener>& windows, ToolWindowsContext context);
