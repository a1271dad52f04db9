#pragma once
// The stage window inside the main window, the frame 外形框_舞台窗: its title bar 标签_标题栏, its
// three window buttons and the stage board 画板_绘, with the board's paint target (PaintTarget,
// StageCanvasDC) and the back buffers the renderer draws into (StageView), whose frames the board
// shows. Laying the frame out sizes its parts and, once the stage has started, gives the back
// buffers the board's new size.

#include "document/designer_state.h"
#include "document/stage/stage_view.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class PaneTitleLabel;
class QToolButton;
class QWidget;
class StageFrame;
class StageWidget;

class StageBoardFrame {
public:
    // Builds the frame on `desktop`; the drawing timer's tick renders into its back buffers from
    // now on. `layOut` is the window's layout of the stage, which a drag of the frame's edges
    // runs; `rightLimit` is where such a drag stops (StageFrameResizer::RightLimit).
    StageBoardFrame(QWidget* desktop, DesignerState& state, std::function<void()> layOut,
                    std::function<int()> rightLimit);
    // Releases the back buffers, then the board's paint target; the widgets go with the desktop.
    ~StageBoardFrame();
    StageBoardFrame(const StageBoardFrame&) = delete;
    StageBoardFrame& operator=(const StageBoardFrame&) = delete;

    StageFrame* Frame() const { return frame_; }
    PaneTitleLabel* Title() const { return title_; }
    StageWidget* Board() const { return board_; }
    StageView& View() const { return *view_; }

    // The first activation: the board's paint target and back buffers of its size. Runs once;
    // later calls do nothing.
    void Start();
    bool Started() const { return started_; }
    // The board where the frame's design puts it, before the first layout.
    void PlaceBoard();
    // Lays the frame's parts out for its size (ComputeStagePaneLayout); once started, new back
    // buffers of the board's size, with drawing off meanwhile.
    void Layout();

private:
    void RegisterBoard();
    void ReleaseBoard();

    DesignerState& state_;
    std::unique_ptr<StageView> view_;
    // The board's own image, which GetDC of PaintTarget draws on.
    QImage boardImage_;
    StageFrame* frame_ = nullptr;       // 外形框_舞台窗
    PaneTitleLabel* title_ = nullptr;   // 标签_标题栏
    std::vector<QToolButton*> buttons_; // the frame's window buttons
    StageWidget* board_ = nullptr;      // 画板_绘
    bool started_ = false;
};
