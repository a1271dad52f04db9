#include "mainwindow/pane_frame.h"

#include <QMouseEvent>

PaneTitleLabel::PaneTitleLabel(const QString& text, QWidget* pane, QWidget* parent)
    : QLabel(text, parent), pane_(pane) {}

void PaneTitleLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pane_ == nullptr) {
        QLabel::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    pressGlobal_ = event->globalPosition().toPoint();
    paneStart_ = pane_->pos();
    pane_->raise();
}

void PaneTitleLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    pane_->move(paneStart_ + event->globalPosition().toPoint() - pressGlobal_);
}

void PaneTitleLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        pane_->move(paneStart_ + event->globalPosition().toPoint() - pressGlobal_);
        dragging_ = false;
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

PaneCloseLabel::PaneCloseLabel(QWidget* parent, std::function<void()> closed)
    : QLabel(QStringLiteral("✕"), parent), closed_(std::move(closed)) {
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void PaneCloseLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The click ends here; the label does nothing further with it.
    if (event->button() == Qt::LeftButton && closed_) {
        closed_();
    }
    event->accept();
}

Qt::CursorShape StageFrameCursor(int x, int y, int w, int h) {
    const bool left = x < 6;
    const bool right = x > w - 5;
    const bool bottom = y > h - 5;
    if (left && bottom) {
        return Qt::SizeBDiagCursor;
    }
    if (right && bottom) {
        return Qt::SizeFDiagCursor;
    }
    if (left || right) {
        return Qt::SizeHorCursor;
    }
    if (bottom) {
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

StageFrame::StageFrame(QWidget* parent) : QFrame(parent) {
    setMouseTracking(true);
}

void StageFrame::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const Qt::CursorShape shape = StageFrameCursor(p.x(), p.y(), width(), height());
    if (cursor().shape() != shape) {
        setCursor(shape);
    }
    QFrame::mouseMoveEvent(event);
}
