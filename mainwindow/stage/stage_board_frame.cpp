/*
 * Builds the stage frame (its title, three disabled window buttons, the board and an edge resizer)
 * and ties the board to the renderer. The board's white image is registered as the paint target in
 * DesignerState, and the StageView's Present hands each rendered frame to the board. Start and
 * Layout both register the target and size the back buffers to the board, Layout only once started
 * and with drawing off in between. ReleaseBoard undoes RegisterBoard and does nothing when no
 * target is registered.
 */
#include "mainwindow/stage/stage_board_frame.h"

#include "document/stage/drawing_switch.h"
#include "document/stage/stage_layout.h"
#include "mainwindow/pane_frame.h"
#include "mainwindow/stage/stage_frame_resize.h"
#include "mainwindow/stage_widget.h"
#include "platform/gdi/gdi.h"

#include <QToolButton>

#include <algorithm>

StageBoardFrame::StageBoardFrame(QWidget* desktop, DesignerState& state, std::function<void()> layOut,
                                 std::function<int()> rightLimit)
    : state_(state), view_(std::make_unique<StageView>(state)) {
    view_->ConnectTimer();
    frame_ = new StageFrame(desktop);
    frame_->setGeometry(225, 76, 528, 516);
    frame_->setFrameShape(QFrame::StyledPanel);
    auto* resizer = new StageFrameResizer(*frame_, state_, std::move(layOut)); // owned by the frame
    // Widened by its edge, the frame stops short of the tool pane on its right.
    resizer->RightLimit = std::move(rightLimit);
    title_ = new PaneTitleLabel(QStringLiteral("舞台"), frame_, frame_);
    title_->setGeometry(0, 0, 528, 22);
    // The buttons go into buttons_ in this order, and Layout relies on it: index 0 takes
    // MinimiseLeft, 1 MaximiseLeft and 2 CloseLeft.
    for (const char* caption : {"_", "□", "✕"}) {
        auto* button = new QToolButton(frame_);
        button->setText(QString::fromUtf8(caption));
        // The x of 0 holds only until Layout moves each button to its computed left; Layout keeps
        // this y of 2.
        button->setGeometry(0, 2, 18, 18);
        // The stage frame's window buttons are part of its title only: they have no handlers.
        button->setEnabled(false);
        buttons_.push_back(button);
    }
    board_ = new StageWidget(frame_);
    PlaceBoard();
    // The lambda captures the board pointer, not this object, and passes each rendered frame and
    // its size to the board.
    view_->Present = [board = board_](const QImage& frame, int width, int height) {
        board->ShowFrame(frame, width, height);
    };
}

StageBoardFrame::~StageBoardFrame() {
    view_.reset();
    ReleaseBoard();
}

void StageBoardFrame::Start() {
    if (started_) {
        return;
    }
    started_ = true;
    RegisterBoard();
    // The buffers take the board's current size: 518 x 422 from PlaceBoard, unless a Layout has
    // already resized it.
    view_->RecreateBackBuffer(board_->width(), board_->height());
}

void StageBoardFrame::PlaceBoard() {
    board_->setGeometry(5, 22, 518, 422);
}

void StageBoardFrame::Layout() {
    const int titleHeight = title_->height();
    const StagePaneLayout layout = ComputeStagePaneLayout(frame_->width(), frame_->height(), titleHeight,
                                                          buttons_[0]->width(), buttons_[1]->width());
    // Each side is kept to at least 1, so a frame too small for its title and borders still leaves
    // a 1-pixel board: a BoardWidth of -3 gives 1.
    board_->resize(std::max(layout.BoardWidth, 1), std::max(layout.BoardHeight, 1));
    title_->resize(layout.TitleWidth, titleHeight);
    buttons_[0]->move(layout.MinimiseLeft, buttons_[0]->y());
    buttons_[1]->move(layout.MaximiseLeft, buttons_[1]->y());
    buttons_[2]->move(layout.CloseLeft, buttons_[2]->y());
    // Before Start there is no paint target, so only the widgets move.
    if (!started_) {
        return;
    }
    // Drawing stays off while the target and back buffers are replaced, and comes back on once
    // both match the board's new size.
    DrawingOff(state_);
    RegisterBoard();
    view_->RecreateBackBuffer(board_->width(), board_->height());
    DrawingOn(state_);
}

void StageBoardFrame::RegisterBoard() {
    // Releasing first means each Layout leaves exactly one registered target and DC in the state.
    ReleaseBoard();
    // The image is at least 1 x 1 and starts white, so the board shows white until the first frame
    // arrives.
    boardImage_ = QImage(std::max(board_->width(), 1), std::max(board_->height(), 1),
                         QImage::Format_ARGB32_Premultiplied);
    boardImage_.fill(Qt::white);
    state_.PaintTarget = platform::gdi::RegisterWindow(
        &boardImage_, {}, [board = board_] { return board->isVisible() && !board->window()->isMinimized(); });
    // The DC is kept in the state beside its target; ReleaseBoard gives it back before
    // unregistering the target.
    state_.StageCanvasDC = GetDC(state_.PaintTarget);
}

void StageBoardFrame::ReleaseBoard() {
    if (state_.PaintTarget == nullptr) {
        return;
    }
    if (state_.StageCanvasDC != nullptr) {
        ReleaseDC(state_.PaintTarget, state_.StageCanvasDC);
    }
    platform::gdi::UnregisterWindow(state_.PaintTarget);
    // Nulling both makes a second release return early, which covers the destructor after a
    // Layout.
    state_.PaintTarget = nullptr;
    state_.StageCanvasDC = nullptr;
}
