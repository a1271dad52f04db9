// One frame of 200 mixed shapes (lines, rectangles, ellipses, polygons, cardinal curves and
// gradient fills) at 550 x 400, drawn through the graphics class library onto a memory canvas and,
// side by side, with QPainter directly on an image. The "ratio" counter of BM_LibraryOverDirect
// is library time over direct time for the same frame (target: at most 1.5).

#include "graphics/brush.h"
#include "graphics/memory_canvas.h"
#include "graphics/pen.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

// Canvas size shared by the library canvas, the direct image and the random coordinates of every
// shape.
constexpr int kWidth = 550;
constexpr int kHeight = 400;

// MakeShapes picks Kind(i % 8), so the 200 shapes cycle through these eight kinds in this order,
// 25 of each.
enum class Kind { Line, Rectangle, FilledRectangle, Ellipse, FilledEllipse, Polygon, Curve, Gradient };

struct Shape {
    Kind kind;
    std::vector<PointF> points; // two corners for boxes, the vertices otherwise
    ARGB colour;
    // Second colour, read only for the polygon outline and the gradient's end.
    ARGB colour2;
    float width;
};

// A fixed seed gives the same 200 shapes on every run and to both drawings; each colour is ORed
// with 0xFF000000 so it is opaque.
std::vector<Shape> MakeShapes() {
    std::mt19937 random(20261212);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), w(1, 4);
    std::uniform_int_distribution<unsigned> c(0, 0xFFFFFF);
    std::vector<Shape> shapes;
    for (int i = 0; i < 200; ++i) {
        Shape s{Kind(i % 8), {}, 0xFF000000 | c(random), 0xFF000000 | c(random), w(random)};
        // Polygons get six vertices, curves five, and every other kind two points used as corners.
        const int n = s.kind == Kind::Polygon ? 6 : s.kind == Kind::Curve ? 5 : 2;
        for (int k = 0; k < n; ++k) {
            s.points.push_back({x(random), y(random)});
        }
        // Example: corners (300,50) and (100,200) become (100,50) and (300,200), so the box is 200
        // wide and 150 high; gradients are sorted too.
        if (s.kind != Kind::Line && s.kind != Kind::Polygon && s.kind != Kind::Curve) {
            // Boxes from the first corner, positive sizes.
            PointF& a = s.points[0];
            PointF& b = s.points[1];
            if (b.X < a.X) {
                std::swap(a.X, b.X);
            }
            if (b.Y < a.Y) {
                std::swap(a.Y, b.Y);
            }
        }
        shapes.push_back(std::move(s));
    }
    return shapes;
}

// Built on the first call and then shared by every benchmark in the process, so both drawings see
// identical shapes.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = MakeShapes();
    return shapes;
}

// The renderer's way: one pen and two brushes, recoloured for each shape.
void DrawWithLibrary(MemoryCanvas& canvas, GdiplusPen& pen, GdiplusSolidBrush& brush) {
    // Opaque white, matching the white fill that DrawDirect starts from.
    canvas.GraphicsClear(0xFFFFFFFF);
    for (const Shape& s : Shapes()) {
        // For polygons and curves, a and b are just the first two vertices and go unused.
        const PointF a = s.points[0], b = s.points[1];
        // Recolours and resizes the one shared pen before each stroke and hands it back, so no pen
        // is made per shape.
        const auto stroke = [&pen, &s](ARGB colour) -> const GdiplusPen& {
            pen.SetPenColor(colour);
            pen.SetPenWidth(s.width);
            return pen;
        };
        switch (s.kind) {
        case Kind::Line:
            canvas.DrawLine(stroke(s.colour), a.X, a.Y, b.X, b.Y);
            break;
        case Kind::Rectangle:
            canvas.DrawRectangle(stroke(s.colour), a.X, a.Y, b.X - a.X, b.Y - a.Y);
            break;
        case Kind::FilledRectangle:
            brush.SetSolidFillColor(s.colour);
            canvas.FillRectangle(brush, a.X, a.Y, b.X - a.X, b.Y - a.Y);
            break;
        case Kind::Ellipse:
            canvas.DrawEllipse(stroke(s.colour), a.X, a.Y, b.X - a.X, b.Y - a.Y);
            break;
        case Kind::FilledEllipse:
            brush.SetSolidFillColor(s.colour);
            canvas.FillEllipse(brush, a.X, a.Y, b.X - a.X, b.Y - a.Y);
            break;
        case Kind::Polygon:
            brush.SetSolidFillColor(s.colour);
            canvas.FillPolygon(brush, s.points);
            // The fill goes down first and the outline in the second colour is drawn over it, as
            // DrawDirect does.
            canvas.DrawPolygon(stroke(s.colour2), s.points);
            break;
        case Kind::Curve:
            canvas.DrawCurve(stroke(s.colour), s.points);
            break;
        case Kind::Gradient: {
            // A gradient brush is made for each gradient shape, unlike the reused pen and solid
            // brush.
            GdiplusLinearGradientBrush gradient;
            gradient.CreateLineBrush(a, b, s.colour, s.colour2);
            canvas.FillRectangle(gradient, a.X, a.Y, b.X - a.X, b.Y - a.Y);
            break;
        }
        }
    }
}

QColor Colour(ARGB argb) {
    return QColor::fromRgba(argb);
}

// Turns the points into one cubic Bézier per segment with control points p1 + t(p2 - p0) and p2 -
// t(p3 - p1), t = 0.5/3, clamping the neighbours at the ends. Example: (0,0) to (30,0) gives
// controls (5,0) and (25,0).
QPainterPath Cardinal(const std::vector<PointF>& p) {
    QPainterPath path(QPointF(p[0].X, p[0].Y));
    const size_t n = p.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const PointF p0 = p[i > 0 ? i - 1 : 0], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2 < n ? i + 2 : n - 1];
        const double t = 0.5 / 3;
        path.cubicTo(p1.X + t * (p2.X - p0.X), p1.Y + t * (p2.Y - p0.Y), p2.X - t * (p3.X - p1.X),
                     p2.Y - t * (p3.Y - p1.Y), p2.X, p2.Y);
    }
    return path;
}

// The pen is rebuilt for each shape with flat caps and mitre joins; the painter ends when it
// leaves scope.
void DrawDirect(QImage& image) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    for (const Shape& s : Shapes()) {
        const QPointF a(s.points[0].X, s.points[0].Y), b(s.points[1].X, s.points[1].Y);
        const QPen pen(Colour(s.colour), s.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        switch (s.kind) {
        case Kind::Line:
            painter.setPen(pen);
            painter.drawLine(a, b);
            break;
        case Kind::Rectangle:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // QRectF from two corners; the sorted corners give positive sizes.
            painter.drawRect(QRectF(a, b));
            break;
        case Kind::FilledRectangle:
            // fillRect draws no outline, like the library's FillRectangle.
            painter.fillRect(QRectF(a, b), Colour(s.colour));
            break;
        case Kind::Ellipse:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QRectF(a, b));
            break;
        case Kind::FilledEllipse:
            painter.setPen(Qt::NoPen);
            painter.setBrush(Colour(s.colour));
            painter.drawEllipse(QRectF(a, b));
            break;
        case Kind::Polygon: {
            QPolygonF poly;
            for (const PointF& p : s.points) {
                poly << QPointF(p.X, p.Y);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(Colour(s.colour));
            // Random vertices can cross; under the odd-even rule the overlapping parts stay
            // unfilled.
            painter.drawPolygon(poly, Qt::OddEvenFill);
            painter.setPen(QPen(Colour(s.colour2), s.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(poly);
            break;
        }
        case Kind::Curve:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(Cardinal(s.points));
            break;
        case Kind::Gradient: {
            QLinearGradient gradient(a, b);
            gradient.setColorAt(0, Colour(s.colour));
            gradient.setColorAt(1, Colour(s.colour2));
            gradient.setSpread(QGradient::RepeatSpread);
            painter.fillRect(QRectF(a, b), gradient);
            break;
        }
        }
    }
}

// Canvas, pen and brush are made once, outside every timing loop, and then only recoloured.
struct Library {
    MemoryCanvas canvas;
    GdiplusPen pen;
    GdiplusSolidBrush brush;
    Library() {
        canvas.CreateMemoryCanvas(kWidth, kHeight);
        pen.CreatePen1(0xFF000000, 1);
        brush.CreateSolidFill(0xFF000000);
    }
};

// Times the library drawing alone; the canvas is not read back.
void BM_Library(benchmark::State& state) {
    Library lib;
    for (auto _ : state) {
        DrawWithLibrary(lib.canvas, lib.pen, lib.brush);
    }
}
BENCHMARK(BM_Library)->Unit(benchmark::kMillisecond);

void BM_Direct(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DrawDirect(image);
        // Keeps the image's pixels alive so the drawing cannot be optimised away.
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond);

// Both in one run, frame by frame, so that the ratio compares like with like.
void BM_LibraryOverDirect(benchmark::State& state) {
    Library lib;
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Seconds summed over all iterations for each side; the framework's own time covers both
    // drawings together.
    double library = 0, direct = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        DrawWithLibrary(lib.canvas, lib.pen, lib.brush);
        const auto t1 = std::chrono::steady_clock::now();
        DrawDirect(image);
        const auto t2 = std::chrono::steady_clock::now();
        library += std::chrono::duration<double>(t1 - t0).count();
        direct += std::chrono::duration<double>(t2 - t1).count();
    }
    // Example: 3 ms of library time against 2 ms of direct time gives 1.5; if no direct time was
    // measured the ratio is reported as 0.
    state.counters["ratio"] = direct > 0 ? library / direct : 0;
}
BENCHMARK(BM_LibraryOverDirect)->Unit(benchmark::kMillisecond);

} // namespace
