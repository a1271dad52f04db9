/*
 * Shows the renderer's frames on the stage board and passes its input on. ShowFrame copies the
 * frame into shown_, reusing that buffer when the size and format match, and asks for a repaint of
 * the copied area. paintEvent then draws shown_ and fills the rest with the stage colour. Mouse
 * positions are floored to whole pixels and emitted as signals, and each key is emitted before
 * KeyFilter decides whether the parent sees it.
 */
#include "mainwindow/stage_widget.h"

#include "document/stage/stage_layout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
int Px(double v) {
    // Floor rather than truncation, so a position of -0.5 maps to -1 and not to 0, keeping pixels
    // left of or above the board off pixel 0.
    return static_cast<int>(std::floor(v));
}
} // namespace

StageWidget::StageWidget(QWidget* parent) : QWidget(parent) {
    // The whole board is repainted from the frame: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // With click focus the board receives key presses only after it has been clicked.
    setFocusPolicy(Qt::ClickFocus);
}

void StageWidget::ShowFrame(const QImage& frame, int width, int height) {
    if (frame.isNull()) {
        return;
    }
    // A size of 0 or less means the whole frame, and a larger size is clamped: width 600 on a
    // 550-wide frame copies 550.
    const int w = width > 0 ? std::min(width, frame.width()) : frame.width();
    const int h = height > 0 ? std::min(height, frame.height()) : frame.height();
    if (shown_.size() != QSize(w, h) || shown_.format() != frame.format()) {
        shown_ = frame.copy(0, 0, w, h);
    } else {
        // Same size: copy the lines into the image we already own instead of allocating.
        const qsizetype lineBytes = static_cast<qsizetype>(w) * (frame.depth() / 8);
        for (int y = 0; y < h; ++y) {
            std::memcpy(shown_.scanLine(y), frame.constScanLine(y), static_cast<size_t>(lineBytes));
        }
    }
    update(0, 0, w, h);
}

QSize StageWidget::sizeHint() const {
    return {550, 400};
}

void StageWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    if (!shown_.isNull()) {
        // Only the damaged area is drawn, taken from the same place in shown_.
        painter.drawImage(area.topLeft(), shown_, area);
    }
    // Whatever lies beyond the frame: the stage colour.
    const QRegion rest = QRegion(area) - QRegion(shown_.rect());
    for (const QRect& r : rest) {
        painter.fillRect(
            r, QColor(kStageColour & 0xFF, (kStageColour >> 8) & 0xFF, (kStageColour >> 16) & 0xFF));
    }
}

void StageWidget::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(Px(event->position().x()), Px(event->position().y()), event->button(),
                      event->modifiers());
}

void StageWidget::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(Px(event->position().x()), Px(event->position().y()), event->buttons(),
                    event->modifiers());
}

void StageWidget::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(Px(event->position().x()), Px(event->position().y()), event->button(),
                       event->modifiers());
}

void StageWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    emit mouseDoubleClicked(Px(event->position().x()), Px(event->position().y()), event->button());
}

void StageWidget::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key(), event->modifiers(), event->text());
    // keyPressed is emitted before the filter, so listeners see swallowed keys too. A false from
    // KeyFilter accepts the event and keeps it from the parent widgets.
    if (KeyFilter && !KeyFilter(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StageWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized(event->size().width(), event->size().height());
}
