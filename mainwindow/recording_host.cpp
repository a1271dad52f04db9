/*
 * Passes the recording window's requests to the main window through a reference to a pointer,
 * which stays null until the window exists; each request does nothing while it is null.
 */
#include "mainwindow/recording_host.h"

#include "mainwindow/main_window.h"

#include <QLineEdit>

void MainRecordingHost::ResizeStage(int width, int height) {
    if (window_ == nullptr) {
        return;
    }
    window_->State().CanvasSettings.Width = width;
    window_->State().CanvasSettings.Height = height;
    window_->CanvasWidthBox()->setText(QString::number(width));
    window_->CanvasHeightBox()->setText(QString::number(height));
    // The size goes into the state and both boxes before the stage window is laid out anew.
    window_->LayoutStageWindow();
}

void MainRecordingHost::RestoreMainWindow() {
    if (window_ == nullptr) {
        return;
    }
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
}
