/*
 * Builds the panes' style sheets from one table of window colours and gives the panes their mouse
 * handling. The title label moves its pane by the pointer's travel since the press. The close
 * label runs a callback on release. The stage frame picks its edge cursor from where the pointer
 * is. A drag keeps three values from press through move to release: whether a drag is on, the
 * press point in screen coordinates, and the pane's position at that moment.
 */
#include "mainwindow/pane_frame.h"

#include <QColor>
#include <QMouseEvent>

namespace {

// The title-bar gradient (window colours, red in the low byte); the pane colour is its third stop.
constexpr int kTitleColours[3] = {0xFFF6ED, 0xFEDCA1, 0xFEDCA1};

// Window colours keep red in the low byte and blue in bits 16..23, so the bytes are handed to
// QColor low to high as red, green, blue; name() gives the #rrggbb form a style sheet takes.
QString CssColour(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).name();
}

} // namespace

QString PaneTitleStyleSheet() {
    return QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:0.5 %2, "
                          "stop:1 %3); padding-left: 3px;")
        .arg(CssColour(kTitleColours[0]), CssColour(kTitleColours[1]), CssColour(kTitleColours[2]));
}

QString PaneStyleSheet() {
    return QStringLiteral("QFrame#pane { background: %1; }").arg(CssColour(kTitleColours[2]));
}

PaneTitleLabel::PaneTitleLabel(const QString& text, QWidget* pane, QWidget* parent)
    : QLabel(text, parent), pane_(pane) {}

void PaneTitleLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pane_ == nullptr) {
        QLabel::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    // Screen coordinates stay put while the pane moves under the pointer, so the pane's new place
    // is a plain difference from the press.
    pressGlobal_ = event->globalPosition().toPoint();
    paneStart_ = pane_->pos();
    // Brought above its sibling panes so the dragged pane is never hidden under them.
    pane_->raise();
}

void PaneTitleLabel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // For example, a press at (100,50) with the pane at (10,10) and the pointer now at (130,45)
    // puts the pane at (40,5).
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

// For w 200, right means x 196..199 and left means x 0..5. A corner with the bottom zone wins over
// a side, and there is no top zone.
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
    // Mouse tracking delivers move events with no button held, so the cursor follows the hovering
    // pointer.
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
