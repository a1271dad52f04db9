/*
 * Draws the controller's tool bar icons with QPainter instead of asking the base style.
 * standardIcon catches the five media symbols and the two tool bar extension buttons. It takes the
 * button text colour from the widget's palette, or from the standard palette, and builds an icon
 * from DrawSymbol at 16 and 32 pixels. Every other icon is left to QProxyStyle.
 */
#include "player/player_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace {

// One symbol drawn on a square of `side` pixels: the drawing is laid out on a 16-unit square.
QPixmap DrawSymbol(QStyle::StandardPixmap symbol, int side, const QColor& ink) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by side / 16 lets every shape below be given in 16-unit coordinates; at 32 pixels
    // each unit covers 2 pixels.
    p.scale(side / 16.0, side / 16.0);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Fills a triangle between x = left and x = right, spanning y 3 to 13 with its tip at y 8. For
    // example, triangle(4, 13, true) has its base at x 4 and its tip at x 13.
    const auto triangle = [&p](qreal left, qreal right, bool pointsRight) {
        QPainterPath path;
        const qreal tip = pointsRight ? right : left;
        const qreal base = pointsRight ? left : right;
        path.moveTo(base, 3);
        path.lineTo(tip, 8);
        path.lineTo(base, 13);
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (symbol) {
    case QStyle::SP_MediaPlay:
        triangle(4, 13, true);
        break;
    case QStyle::SP_MediaPause:
        p.drawRect(QRectF(4, 3, 3, 10));
        p.drawRect(QRectF(9, 3, 3, 10));
        break;
    case QStyle::SP_MediaStop:
        p.drawRect(QRectF(4, 4, 8, 8));
        break;
    case QStyle::SP_MediaSeekBackward:
        // Two triangles side by side with their tips to the left make the double arrow; seek
        // forward mirrors it.
        triangle(1, 8, false);
        triangle(8, 15, false);
        break;
    case QStyle::SP_MediaSeekForward:
        triangle(1, 8, true);
        triangle(8, 15, true);
        break;
    case QStyle::SP_ToolBarHorizontalExtensionButton:
    case QStyle::SP_ToolBarVerticalExtensionButton: {
        // Two chevrons, pointing along the bar to where its hidden buttons are.
        if (symbol == QStyle::SP_ToolBarVerticalExtensionButton) {
            // Translating by 16 and then rotating 90 degrees maps the 16-unit square onto itself,
            // so the chevrons point down instead of right.
            p.translate(16, 0);
            p.rotate(90);
        }
        // The chevrons are stroked, not filled, so the brush is cleared and a 1.6-unit pen carries
        // the ink.
        QPen pen(ink, 1.6);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const qreal x : {4.0, 9.0}) {
            p.drawPolyline(QPolygonF({QPointF(x, 4), QPointF(x + 4, 8), QPointF(x, 12)}));
        }
        break;
    }
    default:
        break;
    }
    return pixmap;
}

} // namespace

PlayerStyle::PlayerStyle() = default;

QIcon PlayerStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                const QWidget* widget) const {
    switch (standardIcon) {
    case SP_MediaPlay:
    case SP_MediaPause:
    case SP_MediaStop:
    case SP_MediaSeekBackward:
    case SP_MediaSeekForward:
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton: {
        // With no widget, the standard palette supplies the colour.
        const QPalette palette = widget != nullptr ? widget->palette() : standardPalette();
        const QColor ink = palette.color(QPalette::Active, QPalette::ButtonText);
        QIcon icon;
        // The larger one serves screens at twice the scale.
        for (const int side : {16, 32}) {
            icon.addPixmap(DrawSymbol(standardIcon, side, ink));
        }
        return icon;
    }
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}
