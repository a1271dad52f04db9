/*
 * Wraps a MemoryCanvas and draws on the QImage behind its memory DC. Each drawing call opens its
 * own QPainter on that image. It reads the public attribute fields at that moment, so changing
 * PenColour and the others affects only later calls. The painter ends when the call returns.
 * Window colours are converted to QColor on every use, and Pixel converts them back.
 */
#include "tools/draw_animation/paint_canvas.h"

#include "platform/gdi/gdi.h"
#include "platform/pictures/gif_picture.h"
#include "tools/draw_animation/hatch_brushes.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

// The low byte is red and the third byte is blue: 0x0000FF gives pure red.
QColor WindowColour(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

namespace {

// The inverse of WindowColour. Alpha is dropped, so the result always fits 0x00BBGGRR.
int FromQColor(QRgb rgb) {
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

QRect Normalised(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

// Reads the values as x, y pairs. A trailing odd value is ignored.
QPolygon ToPolygon(const std::vector<int>& points) {
    QPolygon polygon;
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        polygon << QPoint(points[i], points[i + 1]);
    }
    return polygon;
}

} // namespace

// Background is set before Clear runs, so the fresh canvas is filled with it. Sizes below 1 become
// 1.
PaintCanvas::PaintCanvas(int width, int height, int background) : Background(background) {
    canvas_.CreateMemoryCanvas(std::max(1, width), std::max(1, height));
    Clear();
}

QImage& PaintCanvas::Pixels() {
    return *platform::gdi::DCImage(canvas_.GetMemoryDC());
}

const QImage& PaintCanvas::Image() const {
    return *platform::gdi::DCImage(canvas_.GetMemoryDC());
}

void PaintCanvas::SetSize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == Width() && height == Height()) {
        return;
    }
    // The old pixels are copied now, because the image belongs to the MemoryCanvas that is about
    // to be replaced.
    const QImage old = Image().copy();
    MemoryCanvas resized;
    if (!resized.CreateMemoryCanvas(width, height)) {
        return; // too large: the canvas keeps its size
    }
    canvas_ = std::move(resized);
    // Clearing first means any part beyond the old size is background. Drawing the old image at
    // (0,0) then keeps the overlap.
    Clear();
    QPainter painter(&Pixels());
    painter.drawImage(0, 0, old);
}

void PaintCanvas::CopyAttributes(const PaintCanvas& other) {
    PenColour = other.PenColour;
    PenThickness = other.PenThickness;
    BrushColour = other.BrushColour;
    BrushType = other.BrushType;
    TextColour = other.TextColour;
    FontSize = other.FontSize;
    // Background is copied before Clear, so the canvas is cleared to the other canvas's
    // background. SetSize's kept pixels are wiped by that Clear.
    Background = other.Background;
    SetSize(other.Width(), other.Height());
    Clear();
}

void PaintCanvas::Clear() {
    Pixels().fill(WindowColour(Background));
}

void PaintCanvas::ClearArea(int x, int y, int width, int height) {
    QPainter painter(&Pixels());
    painter.fillRect(QRect(x, y, width, height), WindowColour(Background));
}

namespace {

// A negative thickness becomes 0, which Qt draws as a one-pixel cosmetic pen. With fill false the
// shape is only outlined.
void SetUp(QPainter& painter, const PaintCanvas& canvas, bool fill) {
    QPen pen(WindowColour(canvas.PenColour));
    pen.setWidth(std::max(0, canvas.PenThickness));
    painter.setPen(pen);
    painter.setBrush(fill ? CanvasBrush(canvas.BrushType, canvas.BrushColour) : QBrush(Qt::NoBrush));
}

} // namespace

void PaintCanvas::Line(int x1, int y1, int x2, int y2) {
    QPainter painter(&Pixels());
    SetUp(painter, *this, false);
    painter.drawLine(x1, y1, x2, y2);
}

void PaintCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    QPainter painter(&Pixels());
    SetUp(painter, *this, true);
    // QRect(p1, p2) includes both corners. Trimming one pixel matches the GDI convention that
    // excludes right and bottom: (10,10)-(20,20) covers pixels 10..19.
    painter.drawRect(Normalised(x1, y1, x2, y2).adjusted(0, 0, -1, -1));
}

void PaintCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    QPainter painter(&Pixels());
    SetUp(painter, *this, true);
    painter.drawEllipse(Normalised(x1, y1, x2, y2).adjusted(0, 0, -1, -1));
}

void PaintCanvas::Polygon(const std::vector<int>& points) {
    QPainter painter(&Pixels());
    SetUp(painter, *this, true);
    painter.drawPolygon(ToPolygon(points));
}

void PaintCanvas::Polyline(const std::vector<int>& points) {
    QPainter painter(&Pixels());
    SetUp(painter, *this, false);
    painter.drawPolyline(ToPolygon(points));
}

void PaintCanvas::Text(int x, int y, const QString& text) {
    QPainter painter(&Pixels());
    QFont font = painter.font();
    // With FontSize 0 the painter's default font size stays.
    if (FontSize > 0) {
        font.setPixelSize(FontSize);
    }
    painter.setFont(font);
    painter.setPen(WindowColour(TextColour));
    painter.drawText(QRect(x, y, Width(), Height()), Qt::AlignLeft | Qt::AlignTop, text);
}

void PaintCanvas::DrawPicture(std::string_view bytes, int x, int y, int width, int height) {
    // Through the checked decoder: the bytes may be an imported file. Its first frame is drawn.
    QImage picture;
    // Bytes that fail to decode draw nothing.
    if (!platform::DecodeFirstFrame(bytes, picture)) {
        return;
    }
    DrawImage(picture, x, y, width, height);
}

void PaintCanvas::DrawImage(const QImage& picture, int x, int y, int width, int height) {
    QPainter painter(&Pixels());
    // Without a positive width and height the picture is drawn at its own size.
    if (width > 0 && height > 0) {
        painter.drawImage(QRect(x, y, width, height), picture);
    } else {
        painter.drawImage(x, y, picture);
    }
}

void PaintCanvas::CopyFrom(const PaintCanvas& source, int x, int y) {
    CopyArea(source, 0, 0, source.Width(), source.Height(), x, y);
}

void PaintCanvas::CopyArea(const PaintCanvas& source, int sourceX, int sourceY, int width, int height, int x,
                           int y) {
    // Copying a canvas onto itself does nothing.
    if (&source == this) {
        return;
    }
    QPainter painter(&Pixels());
    // Source mode replaces the destination pixels, alpha included, instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), source.Image(), QRect(sourceX, sourceY, width, height));
}

std::string PaintCanvas::Picture() {
    return canvas_.GetPixels();
}

int PaintCanvas::Pixel(int x, int y) const {
    const QImage& image = Image();
    // Outside the image it returns -1, which no window colour can equal.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return -1;
    }
    return FromQColor(image.pixel(x, y));
}
