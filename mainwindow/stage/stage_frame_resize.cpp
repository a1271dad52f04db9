/*
 * Lets the stage frame be resized by dragging its left, right or bottom edge or a bottom corner.
 * StageFrameEdge finds the band a press falls in, and ResizedStageFrame applies the mouse offset
 * while the opposite edges stay put. The event filter drives the drag. A press on a band stops
 * drawing and records the start geometry, the global press point and the right bound. Each move
 * resizes from those values. A release, or a move with the button up, calls Finish, which lays the
 * stage out and draws again. edge_ being None means no drag is running.
 */
#include "mainwindow/stage/stage_frame_resize.h"

#include "document/stage/drawing_switch.h"

#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// With w = 528 the right band starts beyond 523: x = 523 misses it and 523.5 is in it, while tiny
// rounding above 523 does not count.
constexpr double kTolerance = 1e-7;

bool Beyond(double value, double limit) {
    return value - limit > kTolerance;
}

bool MovesLeft(FrameEdge edge) {
    return edge == FrameEdge::Left || edge == FrameEdge::BottomLeft;
}
bool MovesRight(FrameEdge edge) {
    return edge == FrameEdge::Right || edge == FrameEdge::BottomRight;
}
bool MovesBottom(FrameEdge edge) {
    return edge == FrameEdge::Bottom || edge == FrameEdge::BottomLeft || edge == FrameEdge::BottomRight;
}

// A side of `size` + `delta`, at least 1 and within int.
int Side(int size, long long delta) {
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(size) + delta, 1, std::numeric_limits<int>::max()));
}

} // namespace

FrameEdge StageFrameEdge(double x, double y, int w, int h) {
    const bool left = x < 6;
    const bool right = Beyond(x, w - 5.0);
    const bool bottom = Beyond(y, h - 5.0);
    // Corners are tested before single edges. In a frame under about 11 pixels wide a press can
    // lie in both side bands, and then left wins.
    if (left && bottom) {
        return FrameEdge::BottomLeft;
    }
    if (right && bottom) {
        return FrameEdge::BottomRight;
    }
    if (left) {
        return FrameEdge::Left;
    }
    if (right) {
        return FrameEdge::Right;
    }
    return bottom ? FrameEdge::Bottom : FrameEdge::None;
}

QRect ResizedStageFrame(const QRect& start, FrameEdge edge, QPoint delta) {
    QRect r = start;
    if (MovesLeft(edge)) {
        // The right edge stays: the left edge stops one pixel short of it.
        const int width = Side(start.width(), -static_cast<long long>(delta.x()));
        // Start left 100, width 200, delta.x 50: width 150 and left 150, so the right edge stays
        // at 299; a delta of 250 clamps the width to 1 and the left to 299.
        r.setLeft(start.left() + start.width() - width);
        r.setWidth(width);
    }
    if (MovesRight(edge)) {
        r.setWidth(Side(start.width(), delta.x()));
    }
    if (MovesBottom(edge)) {
        r.setHeight(Side(start.height(), delta.y()));
    }
    return r;
}

StageFrameResizer::StageFrameResizer(QWidget& frame, DesignerState& state, std::function<void()> layOut)
    : QObject(&frame), frame_(frame), state_(state), layOut_(std::move(layOut)) {
    frame_.installEventFilter(this);
}

bool StageFrameResizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &frame_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Right or middle presses and presses during a running drag go on to the frame unchanged.
        if (mouse->button() != Qt::LeftButton || Resizing()) {
            return false;
        }
        const QPointF p = mouse->position();
        edge_ = StageFrameEdge(p.x(), p.y(), frame_.width(), frame_.height());
        if (!Resizing()) {
            // A press away from the edges resets any leftover resize cursor and is not consumed.
            if (frame_.cursor().shape() != Qt::ArrowCursor) {
                frame_.setCursor(Qt::ArrowCursor);
            }
            return false;
        }
        DrawingOff(state_);
        start_ = frame_.geometry();
        pressGlobal_ = mouse->globalPosition().toPoint();
        // The limit is read once per drag and is never left of the start's right edge, so a frame
        // already past it is not pulled back.
        bounded_ = static_cast<bool>(RightLimit);
        rightLimit_ = bounded_ ? std::max(RightLimit(), start_.right()) : 0;
        return true;
    }
    case QEvent::MouseMove: {
        if (!Resizing()) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The offset is measured in global coordinates because the frame itself moves under the
        // mouse when its left edge is dragged.
        QRect r = ResizedStageFrame(start_, edge_, mouse->globalPosition().toPoint() - pressGlobal_);
        // Only a drag that widens to the right can cross the bound, since a left-edge drag keeps
        // the start's right edge.
        if (bounded_ && r.right() > rightLimit_) {
            r.setRight(rightLimit_);
        }
        if (r != frame_.geometry()) {
            frame_.setGeometry(r);
        }
        // A release that never reached the frame still ends the drag.
        if ((mouse->buttons() & Qt::LeftButton) == 0) {
            Finish();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!Resizing() || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return false;
        }
        Finish();
        return true;
    default:
        return false;
    }
}

void StageFrameResizer::Finish() {
    // edge_ is cleared first, so Resizing() is already false while layOut_ runs.
    edge_ = FrameEdge::None;
    if (layOut_) {
        layOut_();
    }
    DrawingOn(state_);
}
