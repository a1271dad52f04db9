/*
 * Implements GDI+ region arithmetic on QPainterPath areas that carry an `infinite` flag.
 * CombineRegions handles infinite operands by keeping the flag where it can, and stands the large
 * InfinitePath rectangle in for them where a finite result is needed. Mask rasterises an area into
 * a grayscale image over its outward-rounded bounds. IsEmptyArea and RegionScans read that image
 * to test for pixels and to list them as rectangles, and fall back to the bounding box when the
 * image would be too large.
 */
#include "platform/gdiplus/region_ops.h"

#include "platform/gdiplus/surface_painter.h"

#include <QPainter>

#include <cmath>

namespace platform::gdiplus {

QPainterPath InfinitePath() {
    QPainterPath p;
    p.addRect(QRectF(kInfiniteStart, kInfiniteStart, kInfiniteSize, kInfiniteSize));
    return p;
}

bool CombineRegions(GpRegion& t, const GpRegion& o, GpCombineMode mode) {
    // Infinite operands become the large rectangle here. Xor, Exclude and Complement use these
    // finite forms.
    const QPainterPath a = t.infinite ? InfinitePath() : t.area;
    const QPainterPath b = o.infinite ? InfinitePath() : o.area;
    switch (mode) {
    case CombineModeReplace:
        t.infinite = o.infinite;
        t.area = o.area;
        return true;
    case CombineModeIntersect:
        // Intersecting with an infinite target leaves the other region as it is. When the other
        // region is infinite, the target is left unchanged.
        if (t.infinite) {
            t.infinite = o.infinite;
            t.area = o.area;
        } else if (!o.infinite) {
            t.area = a.intersected(b);
        }
        return true;
    case CombineModeUnion:
        // A union with an infinite region is infinite, and its area is cleared. An infinite target
        // stays as it is.
        if (o.infinite) {
            t.infinite = true;
            t.area = QPainterPath();
        } else if (!t.infinite) {
            t.area = a.united(b);
        }
        return true;
    case CombineModeXor:
        // These three modes always give a finite result. For example, excluding a rectangle from
        // an infinite region gives the large rectangle with a hole in it.
        t.area = a.united(b).subtracted(a.intersected(b));
        t.infinite = false;
        return true;
    case CombineModeExclude:
        t.area = a.subtracted(b);
        t.infinite = false;
        return true;
    case CombineModeComplement:
        t.area = b.subtracted(a);
        t.infinite = false;
        return true;
    default:
        return false;
    }
}

namespace {

// Rasterises the area (pixel centres) within its bounds; null for areas too big to hold.
QImage Mask(const QPainterPath& area, QRect& bounds) {
    const QRectF r = area.boundingRect();
    // Areas reaching beyond what a mask can hold are answered from their bounds instead.
    if (!(std::abs(r.left()) < 1e8 && std::abs(r.right()) < 1e8 && std::abs(r.top()) < 1e8 &&
          std::abs(r.bottom()) < 1e8)) {
        bounds = QRect();
        return QImage();
    }
    // Bounds are rounded outward. QRect's corner constructor is inclusive, so an area spanning 0
    // to 10 gives an 11-pixel-wide mask.
    bounds = QRect(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                   QPoint(int(std::ceil(r.right())), int(std::ceil(r.bottom()))));
    if (bounds.width() <= 0 || bounds.height() <= 0 ||
        qint64(bounds.width()) * bounds.height() > 16'000'000) {
        return QImage();
    }
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    // Without antialiasing each pixel is either 0 or white, set by whether its centre is inside
    // the path.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-bounds.left(), -bounds.top());
    p.fillPath(area, Qt::white);
    return mask;
}

} // namespace

bool IsEmptyArea(const QPainterPath& area) {
    if (area.isEmpty()) {
        return true;
    }
    const QRectF r = area.boundingRect();
    // An area whose bounds have no width or height, such as a line, holds no pixels.
    if (r.width() <= 0 || r.height() <= 0) {
        return true;
    }
    QRect bounds;
    const QImage mask = Mask(area, bounds);
    if (mask.isNull()) {
        // An area too large to rasterise is counted as not empty.
        return false;
    }
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            if (row[x]) {
                return false;
            }
        }
    }
    return true;
}

std::vector<QRect> RegionScans(const QPainterPath& area) {
    std::vector<QRect> out;
    QRect bounds;
    const QImage mask = Mask(area, bounds);
    if (mask.isNull()) {
        // Without a mask, the answer is one rectangle of the outward-rounded bounds. Its size is
        // worked out in 64 bits and capped at INT32_MAX.
        const QRectF r = area.boundingRect();
        if (!area.isEmpty() && !r.isEmpty()) {
            const int left = RoundToInt(std::floor(r.left())), top = RoundToInt(std::floor(r.top()));
            const int right = RoundToInt(std::ceil(r.right())), bottom = RoundToInt(std::ceil(r.bottom()));
            out.push_back(QRect(left, top, int(std::min<qint64>(qint64(right) - left, INT32_MAX)),
                                int(std::min<qint64>(qint64(bottom) - top, INT32_MAX))));
        }
        return out;
    }
    std::vector<QRect> previous;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        std::vector<QRect> runs;
        for (int x = 0; x < mask.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < mask.width() && row[end]) {
                ++end;
            }
            runs.push_back(QRect(bounds.left() + x, bounds.top() + y, end - x, 1));
            x = end;
        }
        // A row with the same runs as the row above extends those rectangles.
        bool same = runs.size() == previous.size();
        for (size_t i = 0; same && i < runs.size(); ++i) {
            same = runs[i].left() == previous[i].left() && runs[i].width() == previous[i].width();
        }
        // The last runs.size() rectangles in `out` belong to the row above, because it was either
        // appended or extended. Example: a solid 3×2 block gives one run in row 0, and row 1
        // raises that rectangle's height to 2.
        if (same && !runs.empty()) {
            for (size_t i = 0; i < runs.size(); ++i) {
                out[out.size() - runs.size() + i].setBottom(bounds.top() + y);
            }
        } else {
            out.insert(out.end(), runs.begin(), runs.end());
        }
        previous = runs;
    }
    return out;
}

} // namespace platform::gdiplus
