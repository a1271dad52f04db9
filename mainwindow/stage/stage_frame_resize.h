#pragma once
// Resizing the stage frame by its left, right and bottom edges and its bottom corners. Qt sizes
// only top-level windows by their borders, so the drag is done here: the press stops the stage
// drawing, the moves size the frame, and the release lays the stage out for the new size and
// draws again.

#include "document/designer_state.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

enum class FrameEdge { None, BottomLeft, BottomRight, Left, Right, Bottom };

// The edge or corner a press at (x, y) takes in a frame w x h: the left band is six pixels wide
// (x below 6), the right and bottom bands lie beyond w - 5 and h - 5. The top edge takes none.
FrameEdge StageFrameEdge(double x, double y, int w, int h);

// The frame `start` with `edge` dragged by `delta`: the opposite edges stay where they are and
// neither side becomes smaller than 1.
QRect ResizedStageFrame(const QRect& start, FrameEdge edge, QPoint delta);

// Watches `frame` for presses on its edges and sizes it while the left button is held. `layOut`
// lays the stage out for the frame's new size once the button is released.
class StageFrameResizer : public QObject {
public:
    StageFrameResizer(QWidget& frame, DesignerState& state, std::function<void()> layOut);

    bool Resizing() const { return edge_ != FrameEdge::None; }
    // The right edge a drag may take the frame to (in its parent), asked as the drag starts:
    // the frame stops short of the pane beside it. Unset: no bound.
    std::function<int()> RightLimit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Finish();

    QWidget& frame_;
    DesignerState& state_;
    std::function<void()> layOut_;
    FrameEdge edge_ = FrameEdge::None;
    QRect start_;
    QPoint pressGlobal_;
    int rightLimit_ = 0;
    bool bounded_ = false;
};
