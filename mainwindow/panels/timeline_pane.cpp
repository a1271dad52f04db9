/*
 * Builds the timeline strip and routes its mouse input to the timeline routines. The strip holds a
 * view that clips the cell board, with a scroll bar beneath. TimelineWidget paints the cell image
 * it was last given and turns left-button press, move and release into signals carrying board
 * coordinates and modifier keys; TimelinePane connects these to TimelineMouseDown,
 * TimelineMouseMove and TimelineMouseUp, and sends a right release's screen point to the frame
 * menu. The board scrolls by moving it to a negative x inside the view: Scrolled does this from
 * the 0–100 bar, and KeepCurrentFrameInView moves the board directly and then sets the bar to
 * match.
 */
#include "mainwindow/panels/timeline_pane.h"

#include "document/timeline/frame_table.h"
#include "mainwindow/modifier_keys.h"
#include "mainwindow/view_keeping.h"

#include <QCursor>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

// --- TimelineWidget ---

TimelineWidget::TimelineWidget(QWidget* parent) : QWidget(parent) {
    // Tracking sends move events even with no button held, so the routines see the pointer
    // hovering as well as dragging.
    setMouseTracking(true);
    // paintEvent fills its whole rect before drawing, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimelineWidget::ShowCells(const QImage& cells) {
    // copy() gives the board its own pixels, which stay the same when the caller later draws into
    // its image.
    cells_ = cells.copy();
    update();
}

void TimelineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The white fill covers whatever part of the board the cell image does not reach.
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, cells_);
}

void TimelineWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        // Only a left press reaches the timeline routines; presses of other buttons are dropped.
        emit pressed(p.x(), p.y(), ModifierKeys(event->modifiers()));
    }
}

void TimelineWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit moved(p.x(), p.y(), ModifierKeys(event->modifiers()));
}

void TimelineWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        emit released(p.x(), p.y(), ModifierKeys(event->modifiers()));
    } else if (event->button() == Qt::RightButton) {
        // A right click acts on release, with the screen point, so the menu opens under the
        // pointer.
        emit rightReleased(event->globalPosition().toPoint());
    }
}

// --- TimelinePane ---

TimelinePane::TimelinePane(QWidget* desktop, DesignerState& state, TimelineState& timeline,
                           TimelineHost& host, std::function<void(const QPoint& globalPos)> frameMenu)
    : state_(state) {
    strip_ = new QFrame(desktop);
    // Starting geometry; FitWidth sets the widths from the client area.
    strip_->setGeometry(1, 27, 983, 43);
    strip_->setFrameShape(QFrame::StyledPanel);
    view_ = new QWidget(strip_);
    view_->setGeometry(2, 2, 733, 38);
    board_ = new TimelineWidget(view_);
    board_->setGeometry(0, 2, 956, 20);
    scroll_ = new QScrollBar(Qt::Horizontal, view_);
    scroll_->setGeometry(0, 22, 461, 16);
    scroll_->setRange(0, 100);
    hintTimer_ = new QTimer(this);
    hintTimer_->setSingleShot(true);
    // Connected with the strip as context: none of them reaches it once it is gone.
    connect(hintTimer_, &QTimer::timeout, this, [this] { HintTick(); });
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
    connect(board_, &TimelineWidget::pressed, this, [this, &timeline, &host](int x, int y, int keys) {
        TimelineMouseDown(state_, timeline, host, x, y, keys);
    });
    connect(board_, &TimelineWidget::moved, this, [this, &timeline, &host](int x, int y, int keys) {
        TimelineMouseMove(state_, timeline, host, x, y, keys);
    });
    connect(board_, &TimelineWidget::released, this, [this, &timeline, &host](int x, int y, int keys) {
        TimelineMouseUp(state_, timeline, host, x, y, keys);
    });
    connect(board_, &TimelineWidget::rightReleased, this, std::move(frameMenu));
}

void TimelinePane::FitWidth(int clientWidth) {
    strip_->resize(clientWidth - 2, strip_->height());
    view_->resize(strip_->width() - 3, view_->height());
    // The board is never narrower than the view minus 1 px. With a view 730 wide and TimelineWidth
    // 956 it is 956 and can scroll; with TimelineWidth 500 it is 729.
    board_->resize(std::max(view_->width() - 1, state_.TimelineWidth), board_->height());
    scroll_->resize(view_->width() - 1, scroll_->height());
}

void TimelinePane::KeepCurrentFrameInView() {
    const int frame = state_.CurrentFrame;
    // CurrentFrame counts from 1 into FrameTable; 0 or a frame past the table leaves the view as
    // it is.
    if (frame < 1 || frame > static_cast<int>(state_.FrameTable.size())) {
        return;
    }
    const RECT& cell = state_.FrameTable[static_cast<size_t>(frame - 1)].Rect;
    const int viewWidth = view_->width();
    const int left = BoardLeftShowing(board_->x(), board_->width(), viewWidth, cell.left, cell.right);
    // An unchanged left means the cell already shows.
    if (left == board_->x()) {
        return;
    }
    board_->move(left, board_->y());
    // The scroll bar shows the place without moving the board again by its coarser steps.
    const QSignalBlocker blocker(scroll_);
    scroll_->setValue(TimelineScrollPercent(left, board_->width(), viewWidth));
}

void TimelinePane::StartHintTimer(int milliseconds) {
    hintTimer_->start(milliseconds);
}

void TimelinePane::HintTick() {
    // Stopping here means a direct call also cancels a tick still pending.
    hintTimer_->stop();
    const QPoint p = board_->mapFromGlobal(QCursor::pos());
    // While the pointer is over the board the hint stays; the cells are drawn again only once it
    // has left.
    if (!QRect(0, 0, board_->width(), board_->height()).contains(p)) {
        DrawFrameCells(state_);
    }
}

void TimelinePane::Scrolled() {
    const double p = scroll_->value();
    // The bar's 0–100 maps onto the overhang. With value 50, board 956 and view 733: −0.5 × 223 =
    // −111.5, cast to −111. A board 1 px narrower than its view gives a positive left, which
    // std::min turns into 0.
    const int left = static_cast<int>(-p / 100.0 * (board_->width() - view_->width()));
    board_->move(std::min(left, 0), board_->y());
    DrawFrameCells(state_);
}
