#pragma once
// The main window as the recording window sees it: the stage that takes the recording's size and
// the window that comes back when the recording window closes.

#include "tools/capture/recording_window.h"

class MainWindow;

class MainRecordingHost : public capture::RecordingHost {
public:
    explicit MainRecordingHost(MainWindow*& window) : window_(window) {}
    void ResizeStage(int width, int height) override;
    void RestoreMainWindow() override;

private:
    MainWindow*& window_; // set once the main window exists
};
