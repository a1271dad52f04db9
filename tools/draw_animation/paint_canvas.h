#pragma once
// The drawing canvas the draw-animation window paints on: a memory canvas of our GDI layer with
// the drawing attributes of a canvas control (pen, brush, text colour, font size, background).
// Colours are window colours (0x00BBGGRR). Shapes take two corners as drawn, in any order.

#include "graphics/memory_canvas.h"

#include <QImage>

#include <string>
#include <string_view>
#include <vector>

class PaintCanvas {
public:
    // A canvas of that size cleared to the background colour.
    PaintCanvas(int width, int height, int background = 0xFFFFFF);

    int Width() const { return canvas_.GetWidth(); }
    int Height() const { return canvas_.GetHeight(); }
    // A new size; what lay inside both sizes is kept, the rest is background.
    void SetSize(int width, int height);

    int PenColour = 0;
    int PenThickness = 0; // 0 draws one pixel wide
    int BrushColour = 0xFFFFFF;
    int BrushType = 1; // 0 none, 1 solid, 2..55 hatch patterns
    int TextColour = 0;
    int FontSize = 0; // 0: the default size
    int Background = 0xFFFFFF;

    // The same size and drawing attributes as `other`, cleared to the background.
    void CopyAttributes(const PaintCanvas& other);

    void Clear();
    void ClearArea(int x, int y, int width, int height);
    void Line(int x1, int y1, int x2, int y2);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    // Closed and filled with the brush.
    void Polygon(const std::vector<int>& points);
    // The lines between consecutive points.
    void Polyline(const std::vector<int>& points);
    void Text(int x, int y, const QString& text);
    // A picture file drawn at (x, y), scaled to width by height when those are above 0.
    void DrawPicture(std::string_view bytes, int x, int y, int width = 0, int height = 0);
    // A picture decoded already, drawn the same way.
    void DrawImage(const QImage& picture, int x, int y, int width = 0, int height = 0);
    // The whole of `source` (or its area) copied to (x, y).
    void CopyFrom(const PaintCanvas& source, int x = 0, int y = 0);
    void CopyArea(const PaintCanvas& source, int sourceX, int sourceY, int width, int height, int x, int y);

    // The whole canvas as a BMP file.
    std::string Picture();
    // The window colour of a pixel, -1 outside.
    int Pixel(int x, int y) const;
    const QImage& Image() const;

private:
    QImage& Pixels();
    MemoryCanvas canvas_;
};

// Window colour to QColor and back.
QColor WindowColour(int colour);
