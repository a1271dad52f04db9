// The painting window's live shapes: handles, hits, drags, text, copy and paste.
#include "tools/draw_animation/paint_session.h"

#include "tools/draw_animation/paint_session_detail.h"

#include <algorithm>

using paint_detail::Target;

namespace {

// For a picture, Right and Bottom hold its width and height, so they are turned into corners
// first: Left 10 with Right 40 gives right 50.
RECT NormalisedBounds(const PaintShape& shape) {
    RECT r{shape.Left, shape.Top, shape.Right, shape.Bottom};
    if (shape.Kind == ShapePicture) {
        r.right = shape.Left + shape.Right;
        r.bottom = shape.Top + shape.Bottom;
    }
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// `target` is passed to Target, which picks the canvas to draw on. Shapes draw with that canvas's
// current pen and brush.
void DrawShape(PaintSession& s, const PaintShape& shape, int target) {
    PaintCanvas& c = Target(s, target);
    switch (shape.Kind) {
    case ShapeEllipse:
        c.Ellipse(shape.Left, shape.Top, shape.Right, shape.Bottom);
        break;
    case ShapeRectangle:
        c.Rectangle(shape.Left, shape.Top, shape.Right, shape.Bottom);
        break;
    case ShapeLine:
        c.Line(shape.Left, shape.Top, shape.Right, shape.Bottom);
        break;
    case ShapePolygon:
        c.Polygon(shape.Points);
        break;
    case ShapeFreehand:
        c.Polyline(shape.Points);
        break;
    case ShapePicture:
        if (!shape.Image.isNull()) {
            // The decoded image is preferred, and the file bytes are decoded only when there is
            // none. Right and Bottom act as width and height here.
            c.DrawImage(shape.Image, shape.Left, shape.Top, shape.Right, shape.Bottom);
        } else {
            c.DrawPicture(shape.Picture, shape.Left, shape.Top, shape.Right, shape.Bottom);
        }
        break;
    case ShapeArrow:
        c.Line(shape.Left, shape.Top, shape.Right, shape.Bottom);
        // The arrow head gets the start point and the line's x and y extents.
        DrawCanvasArrowHead(s, shape.Left, shape.Top, shape.Right - shape.Left, shape.Bottom - shape.Top,
                            target);
        break;
    case ShapeText:
        c.Text(shape.Left, shape.Top, shape.Text);
        break;
    default:
        break;
    }
}

} // namespace

// ---- Live shape ----

void DrawLiveShapes(PaintSession& s) {
    // Drawn in order, so later shapes cover earlier ones.
    for (const PaintShape& shape : s.Shapes) {
        DrawShape(s, shape, 0);
    }
}

void DrawPaintHandles(PaintSession& s) {
    const PaintShape& live = s.LiveShape();
    if (live.Kind == ShapeNone) {
        return;
    }
    const RECT r = NormalisedBounds(live);
    // Midpoints for the side handles, less 3 to centre a 6-pixel square. With bounds
    // (10,10,30,20), mx = 17 and my = 12, and the top-middle square sits at (17,4).
    const int mx = r.left + (r.right - r.left) / 2 - 3;
    const int my = r.top + (r.bottom - r.top) / 2 - 3;
    const POINT corners[8] = {{mx, r.top - 6},     {r.right, r.top - 6},   {r.right, my},
                              {r.right, r.bottom}, {mx, r.bottom},         {r.left - 6, r.bottom},
                              {r.left - 6, my},    {r.left - 6, r.top - 6}};
    // The new squares replace the old ones. HandleRects keeps them for hit tests, and the overlay
    // draws them.
    s.Overlay.Handles.clear();
    for (int i = 0; i < 8; ++i) {
        s.HandleRects[i] = RECT{corners[i].x, corners[i].y, corners[i].x + 6, corners[i].y + 6};
        s.Overlay.Handles.push_back(OutlineRect(s.HandleRects[i].left, s.HandleRects[i].top,
                                                s.HandleRects[i].right, s.HandleRects[i].bottom));
    }
    s.Host.CanvasChanged();
}

int HitPaintHandle(PaintSession& s, int x, int y) {
    if (s.LiveShape().Kind == ShapeNone) {
        return 0;
    }
    // Opposite handles (i and i+4) share a pointer shape.
    static constexpr int pointers[8] = {10, 9, 12, 11, 10, 9, 12, 11};
    for (int i = 0; i < 8; ++i) {
        const RECT& r = s.HandleRects[i];
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
            s.Host.SetPointer(pointers[i]);
            // Handles are numbered 1 to 8, and 0 means no hit.
            return i + 1;
        }
    }
    return 0;
}

int HitPaintShape(PaintSession& s, int x, int y) {
    if (s.LiveShape().Kind == ShapeNone) {
        return 0;
    }
    // Searched from last to first, so the shape drawn on top wins. The result is the shape's
    // 1-based index.
    for (int i = static_cast<int>(s.Shapes.size()); i >= 1; --i) {
        const PaintShape& shape = s.Shapes[static_cast<size_t>(i) - 1];
        const RECT r = NormalisedBounds(shape);
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) {
            continue;
        }
        // A shape passes the bounds test only if it also painted the clicked pixel on the cleared
        // scratch canvas. An unfilled interior therefore misses.
        s.Scratch.Clear();
        DrawShape(s, shape, 2);
        if (s.Scratch.Pixel(x, y) != kScratchBackground) {
            return i;
        }
    }
    return 0;
}

void DragPaintShape(PaintSession& s, int x, int y) {
    // GrabbedShape is 1-based. Any value outside the list is ignored.
    if (s.GrabbedShape < 1 || s.GrabbedShape > static_cast<int>(s.Shapes.size())) {
        return;
    }
    PaintShape& shape = s.Shapes[static_cast<size_t>(s.GrabbedShape) - 1];
    const int dx = x - s.DragPoint.x;
    const int dy = y - s.DragPoint.y;
    shape.Left += dx;
    shape.Top += dy;
    // A picture's Right and Bottom are its size, so only its position moves.
    if (shape.Kind != ShapePicture) {
        shape.Right += dx;
        shape.Bottom += dy;
    }
    if (shape.Kind == ShapePolygon || shape.Kind == ShapeFreehand) {
        for (size_t i = 0; i + 1 < shape.Points.size(); i += 2) {
            shape.Points[i] += dx;
            shape.Points[i + 1] += dy;
        }
    }
    // The snapshot is restored before every shape is redrawn, so the shape's old position
    // disappears.
    RestorePaintSnapshot(s);
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
    // The next move is measured from here, so each step adds only its own delta.
    s.DragPoint = POINT{x, y};
    s.Unstored = true;
}

void PaintTextCommitted(PaintSession& s, const QString& text, int boxLeft, int boxTop) {
    s.LiveShape().Text = text;
    s.Host.HideTextBox();
    s.Overlay.Clear(); // the canvas window repaints itself: the handles go
    // The text goes straight onto the canvas, one pixel inside the text box, rather than into a
    // shape.
    s.Canvas.Text(boxLeft + 1, boxTop + 1, text);
    s.Host.CanvasChanged();
    s.Gesture = 0;
    s.Unstored = true;
}

void DrawCanvasRightUp(PaintSession& s, int x, int y) {
    // This point is the copy origin for CopyDrawFrame and the paste position for PasteDrawShapes.
    s.DragPoint = POINT{x, y};
}

void CopyDrawFrame(PaintSession& s) {
    const PaintShape& live = s.LiveShape();
    if (live.Kind == ShapeNone) {
        return;
    }
    PaintClipboardStore& clip = PaintClipboard();
    clip.CopyOrigin = s.DragPoint;
    clip.Shapes = s.Shapes;
    // Raw corners, not normalised. For a picture, Right and Bottom are its size.
    clip.Rect = RECT{live.Left, live.Top, live.Right, live.Bottom};
}

void PasteDrawShapes(PaintSession& s) {
    PaintClipboardStore& clip = PaintClipboard();
    if (clip.Shapes.empty() || clip.Shapes.front().Kind == ShapeNone) {
        return;
    }
    const POINT o = clip.CopyOrigin;
    const RECT r = clip.Rect;
    const POINT p = s.DragPoint;
    PaintShape& first = clip.Shapes.front();
    // Only the first shape moves, keeping its offset from the paste point equal to its offset from
    // the copy origin. With origin (100,100), left 80 and paste point (200,150), Left becomes 180.
    // The clipboard's own copy is changed.
    first.Left = p.x - (o.x - r.left);
    first.Top = p.y - (o.y - r.top);
    if (first.Kind != ShapePicture) {
        first.Right = p.x - (o.x - r.right);
        first.Bottom = p.y - (o.y - r.bottom);
    }
    // The snapshot is taken before the pasted shapes are drawn, so later drags restore the canvas
    // without them.
    SnapshotPaintCanvas(s);
    s.Shapes = clip.Shapes;
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
    DrawPaintHandles(s);
    s.Unstored = true;
}
