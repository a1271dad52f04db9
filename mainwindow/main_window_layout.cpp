// How the panes follow the window's size. All sizes are the window's own logical pixels, so
// the window behaves alike at every screen scale.
#include "mainwindow/main_window.h"

#include "mainwindow/pane_frame.h"

void MainWindow::FollowWindowSize() {
    // A pane the user moved or resized stays where the user put it.
    if (toolPaneLaidAt_ && ToolPane()->pos() == *toolPaneLaidAt_) {
        LayoutToolPane();
    }
    if (!stagePaneLaidAt_ || StagePane()->geometry() != *stagePaneLaidAt_) {
        return;
    }
    const QSize before = StagePane()->size();
    SizeStagePane();
    if (StagePane()->size() == before) {
        return;
    }
    // The new board places the canvas by the one rule (PlaceCanvasOnStage).
    LayoutStageWindow();
}
