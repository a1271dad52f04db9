/*
 * OutlineRect turns GDI-style corners into the inclusive QRect Qt outlines: (10,10,20,20) becomes
 * pixels 10..19. DrawPaintOverlay draws the preview image, then the outlines, inside save and
 * restore so the caller's painter state returns unchanged.
 */
#include "tools/draw_animation/paint_overlay.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

QRect OutlineRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right), std::max(top, bottom)))
        .adjusted(0, 0, -1, -1);
}

void DrawPaintOverlay(QPainter& painter, const PaintOverlay& overlay) {
    painter.save();
    if (!overlay.Preview.isNull()) {
        painter.drawImage(0, 0, overlay.Preview);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Width 0 is a cosmetic pen, one pixel at any scale.
    painter.setPen(QPen(Qt::black, 0));
    if (!overlay.Eraser.isNull()) {
        painter.drawRect(overlay.Eraser);
    }
    for (const QRect& handle : overlay.Handles) {
        painter.drawRect(handle);
    }
    if (!overlay.Focus.isNull()) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.drawRect(overlay.Focus);
    }
    painter.restore();
}
