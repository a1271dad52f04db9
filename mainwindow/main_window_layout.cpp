// How the panes follow the window's size. All sizes are the window's own logical pixels, so
// the window behaves alike at every screen scale.
#include "mainwindow/main_window.h"

#include "mainwindow/pane_frame.h"

namespace {

// Whether the canvas of `side` at `origin` lies wholly on a board of `board`.
bool Fits(int origin, int side, int board) {
    return origin >= 0 && origin + side <= board;
}

} // namespace

void MainWindow::FollowWindowSize() {
    // A pane the user moved or resized stays where the user put it.
    if (toolPaneLaidAt_ && toolPane_->pos() == *toolPaneLaidAt_) {
        LayoutToolPane();
    }
    if (!stagePaneLaidAt_ || stagePane_->geometry() != *stagePaneLaidAt_) {
        return;
    }
    const QSize before = stagePane_->size();
    SizeStagePane();
    if (stagePane_->size() == before) {
        return;
    }
    CanvasSettingsRecord& canvas = state_.CanvasSettings;
    const bool fitted = Fits(canvas.OriginX, canvas.Width, state_.StageWidth) &&
                        Fits(canvas.OriginY, canvas.Height, state_.StageHeight);
    LayoutStageWindow();
    // A canvas the smaller board cut off is centred on the larger one, as at start.
    if (stageInitialised_ && !fitted) {
        canvas.OriginX = (state_.StageWidth - canvas.Width) / 2;
        canvas.OriginY = (state_.StageHeight - canvas.Height) / 2;
    }
}
