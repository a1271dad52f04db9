// The painting window's tools: presses, drags and releases on the canvas, and the style settings.
#include "tools/draw_animation/paint_session.h"

#include "tools/draw_animation/paint_session_detail.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using paint_detail::Target;

namespace {

// The distance is truncated toward zero: (0,0) to (3,3) is 4.24, giving 4.
int DistanceOf(int x1, int y1, int x2, int y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Grows the rectangle to include the point; freehand and polygon use it as the bounding box of
// their points.
void Widen(RECT& r, int x, int y) {
    r.left = std::min<LONG>(r.left, x);
    r.top = std::min<LONG>(r.top, y);
    r.right = std::max<LONG>(r.right, x);
    r.bottom = std::max<LONG>(r.bottom, y);
}

bool MoveOrText(const PaintSession& s) {
    return s.CheckedTool == ToolMove || s.CheckedTool == ToolText;
}

} // namespace

// ---- Tools ----

void SelectPaintTool(PaintSession& s, int tool) {
    // The pointer is set to the cross first; the eraser then overrides it with its own pointer.
    s.CurrentTool = tool;
    s.CheckedTool = tool;
    s.Host.SetPointer(2);
    if (tool == ToolMove) {
        // Choosing the move tool shows the handles of whatever live shape exists.
        DrawPaintHandles(s);
    }
    if (tool == ToolEraser) {
        s.Host.SetPointer(20);
        // The eraser drops the live shape, so it can no longer be moved or resized.
        s.LiveShape().Kind = ShapeNone;
    }
    if (tool != ToolText) {
        s.Host.HideTextBox();
    }
    // DrawCanvasMouseUp does nothing until a tool has been chosen this way.
    s.ToolChosen = 1;
}

void DrawCanvasMouseDown(PaintSession& s, int x, int y, int keys) {
    // DragPoint is the anchor that rubber-band shapes, line constraints and move/resize deltas
    // measure from.
    s.DragPoint = POINT{x, y};
    switch (s.CheckedTool) {
    case ToolFreehand:
        SnapshotPaintCanvas(s);
        s.Points = {x, y};
        s.RubberRect = RECT{x, y, x, y};
        s.Gesture = 1;
        break;
    case ToolPolygon:
        // Gesture 2 marks a polygon in progress: each press adds a vertex. A press within 4 pixels
        // of the first vertex closes it, once there are three points counting this one. The
        // closing press is kept as the last vertex.
        if (s.Gesture == 2) {
            s.Points.push_back(x);
            s.Points.push_back(y);
            Widen(s.RubberRect, x, y);
            if (s.Points.size() >= 6 && DistanceOf(s.Points[0], s.Points[1], x, y) < 4) {
                RestorePaintSnapshot(s);
                s.BackBuffer.Polygon(s.Points);
                PresentDrawCanvas(s);
                s.Gesture = 0;
                PaintShape& live = s.LiveShape();
                live = PaintShape{};
                live.Kind = s.CurrentTool;
                live.Left = s.RubberRect.left;
                live.Top = s.RubberRect.top;
                live.Right = s.RubberRect.right;
                live.Bottom = s.RubberRect.bottom;
                live.Points = s.Points;
                s.Unstored = true;
            }
        } else {
            // The first press snapshots the canvas, so a right press can cancel the polygon back
            // to it.
            SnapshotPaintCanvas(s);
            s.Points = {x, y};
            s.Gesture = 2;
            s.RubberRect = RECT{x, y, x, y};
        }
        break;
    case ToolMove:
    case ToolText:
        if (s.CheckedTool == ToolText) {
            // The text tool first copies the visible canvas into the back buffer, so text drawn on
            // the canvas is kept before anything redraws.
            CommitPaintCanvas(s);
        }
        // With keys equal to 1, the shape hit test is skipped, so the press can only grab a handle
        // or start a rubber band.
        s.GrabbedShape = keys == 1 ? 0 : HitPaintShape(s, x, y);
        if (s.GrabbedShape == 0) {
            s.Handle = HitPaintHandle(s, x, y);
            if (s.Handle == 0) {
                // A press on neither a shape nor a handle drops the live shape.
                s.LiveShape().Kind = ShapeNone;
                PresentDrawCanvas(s);
            }
        } else {
            s.Handle = 0;
        }
        s.Gesture = 1;
        break;
    case ToolEraser:
        // The eraser clears the visible canvas directly; the back buffer catches up on moves and
        // on release. The outline ends at size−1 so it covers exactly the cleared square.
        s.Canvas.ClearArea(x, y, s.EraserSize, s.EraserSize);
        s.Overlay.Eraser = OutlineRect(x, y, x + s.EraserSize - 1, y + s.EraserSize - 1);
        s.Host.CanvasChanged();
        s.Gesture = 1;
        s.Unstored = true;
        break;
    default:
        SnapshotPaintCanvas(s);
        s.Gesture = 1;
        break;
    }
}

namespace {

// Clears squares along the path from the last drag point, one x step at a time, offsetting y by
// the slope k; a vertical move steps along y instead.
void EraseAlong(PaintSession& s, int x, int y) {
    const POINT d = s.DragPoint;
    if (x != d.x) {
        const float k = static_cast<float>(std::abs(y - d.y)) / static_cast<float>(std::abs(x - d.x));
        const int step = x > d.x ? 1 : -1;
        int n = 1;
        for (int xi = d.x; xi != x + step; xi += step, ++n) {
            const float offset = static_cast<float>(n) * k;
            const int yi = static_cast<int>(d.y > y ? static_cast<float>(d.y) - offset
                                                    : static_cast<float>(d.y) + offset);
            s.Canvas.ClearArea(xi, yi, s.EraserSize, s.EraserSize);
        }
    } else {
        const int step = y > d.y ? 1 : -1;
        for (int yi = d.y; yi != y + step; yi += step) {
            s.Canvas.ClearArea(x, yi, s.EraserSize, s.EraserSize);
        }
    }
}

// Handles are numbered clockwise from the top: 1 top, 3 right, 5 bottom and 7 left, with corners
// between; a corner moves two edges.
void ResizeLiveShape(PaintSession& s, int x, int y) {
    PaintShape& live = s.LiveShape();
    const int h = s.Handle;
    const int ddx = x - s.DragPoint.x;
    const int ddy = y - s.DragPoint.y;
    const bool left = h == 6 || h == 7 || h == 8;
    const bool right = h == 2 || h == 3 || h == 4;
    const bool top = h == 8 || h == 1 || h == 2;
    const bool bottom = h == 4 || h == 5 || h == 6;
    // Picture shapes keep width and height in Right and Bottom, so a left edge moved by ddx shifts
    // Left and shrinks the width: Left 10, width 50 and ddx 5 give Left 15, width 45.
    if (live.Kind == ShapePicture) {
        if (left) {
            live.Left += ddx;
            live.Right -= ddx;
        }
        if (right) {
            live.Right += ddx;
        }
        if (top) {
            live.Top += ddy;
            live.Bottom -= ddy;
        }
        if (bottom) {
            live.Bottom += ddy;
        }
    } else if (live.Kind == ShapePolygon) {
        // Handles of a polygon: its first and second vertices follow the left and right edges.
        if (left && live.Points.size() >= 2) {
            live.Points[0] += ddx;
        }
        if (right && live.Points.size() >= 4) {
            live.Points[2] += ddx;
        }
        if (top) {
            live.Top += ddy;
        }
        if (bottom) {
            live.Bottom += ddy;
        }
    } else if (live.Kind != ShapeFreehand) {
        if (left) {
            live.Left += ddx;
        }
        if (right) {
            live.Right += ddx;
        }
        if (top) {
            live.Top += ddy;
        }
        if (bottom) {
            live.Bottom += ddy;
        }
    }
    // DragPoint advances only on the axes a handle moves, so the next move's deltas count from
    // there.
    if (left || right) {
        s.DragPoint.x = x;
    }
    if (top || bottom) {
        s.DragPoint.y = y;
    }
    // The text tool moves the text box instead of redrawing over the snapshot.
    if (s.CheckedTool == ToolText) {
        s.Host.ShowTextBox(live.Left, live.Top, live.Right - live.Left, live.Bottom - live.Top);
    } else {
        RestorePaintSnapshot(s);
    }
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
}

// The polygon being clicked together, its edge to the pointer and, near the first point, the
// closing mark: drawn as the back buffer would take them, but shown over the canvas only, so that
// storing or saving the canvas between two clicks takes none of it.
void ShowPolygonInProgress(PaintSession& s, int x, int y) {
    PresentDrawCanvas(s);
    // The preview works on a private copy, so the back buffer stays free of the unfinished
    // polygon.
    PaintCanvas preview(s.BackBuffer.Width(), s.BackBuffer.Height());
    preview.CopyAttributes(s.BackBuffer);
    preview.CopyFrom(s.BackBuffer);
    if (s.Points.size() >= 4) {
        preview.Polyline(s.Points);
    }
    // The rubber edge always runs from the last vertex clicked to the pointer.
    const int lastX = s.Points[s.Points.size() - 2];
    const int lastY = s.Points.back();
    preview.Line(lastX, lastY, x, y);
    // This matches the closing test in DrawCanvasMouseDown, so the mark shows exactly when a press
    // would close the polygon.
    if (s.Points.size() >= 6 && DistanceOf(s.Points[0], s.Points[1], x, y) < 4) {
        preview.BrushType = 0;
        preview.PenColour = 0;
        preview.Ellipse(s.Points[0] - 6, s.Points[1] - 6, s.Points[0] + 6, s.Points[1] + 6);
    }
    s.Overlay.Preview = preview.Image().copy();
    s.Host.CanvasChanged();
}

} // namespace

void DrawCanvasMouseMove(PaintSession& s, int x, int y, int keys) {
    if (s.Gesture == 0) {
        // When no button is held, the eraser outline follows the pointer. EraserActive records
        // that it is shown, for DrawEraserToggle.
        if (s.CheckedTool == ToolEraser) {
            PresentDrawCanvas(s);
            s.Overlay.Eraser = OutlineRect(x, y, x + s.EraserSize, y + s.EraserSize);
            s.EraserActive = 1;
            s.Host.CanvasChanged();
        } else if (MoveOrText(s) && keys != 1) {
            // The four-way pointer shows over a shape and the cross over empty canvas; over a
            // handle, the pointer is left as it is.
            if (HitPaintShape(s, x, y) > 0) {
                s.Host.SetPointer(8);
            } else if (HitPaintHandle(s, x, y) == 0) {
                s.Host.SetPointer(2);
            }
        }
        return;
    }
    const POINT d = s.DragPoint;
    switch (s.CheckedTool) {
    case ToolStraight: {
        RestorePaintSnapshot(s);
        POINT e{x, y};
        // With keys equal to 2, the line snaps to its dominant axis: from (10,10) to (30,14), it
        // ends at (30,10). A tie keeps the previous end.
        if (keys == 2) {
            const int ax = std::abs(x - d.x);
            const int ay = std::abs(y - d.y);
            e = ax > ay ? POINT{x, d.y} : (ax < ay ? POINT{d.x, y} : s.LineEnd);
        }
        // LineEnd is kept because the release uses it rather than the pointer, so the stored
        // straight line matches the constrained one drawn.
        s.LineEnd = e;
        s.BackBuffer.Line(d.x, d.y, e.x, e.y);
        PresentDrawCanvas(s);
        break;
    }
    case ToolEllipse:
        RestorePaintSnapshot(s);
        s.BackBuffer.Ellipse(d.x, d.y, x, y);
        PresentDrawCanvas(s);
        break;
    case ToolRectangle:
        RestorePaintSnapshot(s);
        s.BackBuffer.Rectangle(d.x, d.y, x, y);
        PresentDrawCanvas(s);
        break;
    case ToolFreehand:
        // Freehand draws segment by segment on the back buffer, without restoring, and moves the
        // anchor along.
        s.BackBuffer.Line(d.x, d.y, x, y);
        s.Points.push_back(x);
        s.Points.push_back(y);
        s.DragPoint = POINT{x, y};
        Widen(s.RubberRect, x, y);
        PresentDrawCanvas(s);
        break;
    case ToolPolygon:
        ShowPolygonInProgress(s, x, y);
        return; // nothing is painted until the polygon closes
    case ToolArrow:
        RestorePaintSnapshot(s);
        s.BackBuffer.Line(d.x, d.y, x, y);
        DrawCanvasArrowHead(s, d.x, d.y, x - d.x, y - d.y);
        PresentDrawCanvas(s);
        break;
    case ToolMove:
    case ToolText:
        if (s.Handle > 0) {
            ResizeLiveShape(s, x, y);
        } else if (s.GrabbedShape > 0) {
            DragPaintShape(s, x, y);
        } else if (x != d.x && y != d.y) {
            PresentDrawCanvas(s);
            s.FocusRect = RECT{std::min<LONG>(d.x, x), std::min<LONG>(d.y, y), std::max<LONG>(d.x, x),
                               std::max<LONG>(d.y, y)};
            s.Overlay.Focus =
                OutlineRect(s.FocusRect.left, s.FocusRect.top, s.FocusRect.right, s.FocusRect.bottom);
            s.Host.CanvasChanged();
        }
        return;
    case ToolEraser:
        // The present copies the back buffer to the canvas and clears the old outline. The erasing
        // then happens on the canvas and is committed back.
        PresentDrawCanvas(s);
        EraseAlong(s, x, y);
        s.DragPoint = POINT{x, y};
        CommitPaintCanvas(s);
        s.Overlay.Eraser = OutlineRect(x, y, x + s.EraserSize - 1, y + s.EraserSize - 1);
        s.Host.CanvasChanged();
        break;
    default:
        return;
    }
    // Only tools that painted reach here; polygon, move and text return early and leave Unstored
    // alone.
    s.Unstored = true;
}

void DrawCanvasMouseUp(PaintSession& s, int x, int y, int /*keys*/) {
    if (s.ToolChosen != 1) {
        return;
    }
    const POINT d = s.DragPoint;
    PaintShape& live = s.LiveShape();
    switch (s.CheckedTool) {
    case ToolStraight:
    case ToolEllipse:
    case ToolRectangle:
    case ToolArrow:
        if (s.Gesture > 0) {
            s.Unstored = true;
        }
        // A press and release within 1 pixel paints, but keeps the previous live shape.
        if (DistanceOf(d.x, d.y, x, y) > 1) {
            live = PaintShape{};
            live.Kind = s.CurrentTool;
            live.Left = d.x;
            live.Top = d.y;
            const POINT end = s.CheckedTool == ToolStraight ? s.LineEnd : POINT{x, y};
            live.Right = end.x;
            live.Bottom = end.y;
        }
        break;
    case ToolFreehand:
        // The press alone leaves two numbers in Points, so more than two means the pointer moved.
        if (s.Points.size() > 2) {
            live = PaintShape{};
            live.Kind = ShapeFreehand;
            live.Left = s.RubberRect.left;
            live.Top = s.RubberRect.top;
            live.Right = s.RubberRect.right;
            live.Bottom = s.RubberRect.bottom;
            live.Points = s.Points;
        }
        break;
    case ToolPolygon:
        // Polygons are built and closed by presses only; releases are ignored.
        return;
    case ToolMove:
    case ToolText:
        // The rubber band belongs to the drag: it goes with the release, wherever that is.
        s.Overlay.Focus = QRect();
        s.Host.CanvasChanged();
        if (x != d.x && y != d.y) {
            PresentDrawCanvas(s);
            const int w = s.FocusRect.right - s.FocusRect.left;
            const int h = s.FocusRect.bottom - s.FocusRect.top;
            // FocusRect.right is set to 0 after lifting an area, so the same band cannot be lifted
            // twice.
            if (s.Handle == 0 && s.GrabbedShape == 0 && std::abs(w) > 1 && std::abs(h) > 1 &&
                s.FocusRect.right != 0) {
                if (s.CheckedTool == ToolMove) {
                    const RECT r = s.FocusRect;
                    // The scratch canvas is resized to the band to copy just that area, then set
                    // back to the canvas size once its bytes are taken.
                    s.Scratch.SetSize(w, h);
                    s.Scratch.CopyArea(s.Canvas, r.left, r.top, w, h, 0, 0);
                    s.Canvas.ClearArea(r.left, r.top, w, h);
                    // The snapshot is taken after clearing, so later drags of the lifted picture
                    // restore the gap rather than the original pixels.
                    SnapshotPaintCanvas(s);
                    live = PaintShape{};
                    live.Kind = ShapePicture;
                    live.Left = r.left;
                    live.Top = r.top;
                    live.Right = w;
                    live.Bottom = h;
                    live.Picture = s.Scratch.Picture();
                    s.Scratch.SetSize(s.Canvas.Width(), s.Canvas.Height());
                    s.FocusRect.right = 0;
                    DrawLiveShapes(s);
                    PresentDrawCanvas(s);
                } else {
                    s.Host.ShowTextBox(d.x, d.y, x - d.x, y - d.y);
                    live = PaintShape{};
                    live.Kind = ShapeText;
                    live.Left = d.x;
                    live.Top = d.y;
                    live.Right = x;
                    live.Bottom = y;
                }
            }
        }
        // Handles are redrawn after every move/text release, whether or not a shape was made.
        DrawPaintHandles(s);
        s.Gesture = 0;
        return;
    case ToolEraser:
        CommitPaintCanvas(s);
        break;
    default:
        break;
    }
    s.Gesture = 0;
}

// A right press during a polygon restores the pre-polygon pixels and presents, dropping the
// preview; any tool's gesture is reset.
void DrawCanvasRightDown(PaintSession& s) {
    if (s.CheckedTool == ToolPolygon && s.Gesture == 2) {
        RestorePaintSnapshot(s);
        PresentDrawCanvas(s);
    }
    s.Gesture = 0;
}

// Removes the hovering eraser outline once; further calls do nothing until the pointer moves
// again.
void DrawEraserToggle(PaintSession& s) {
    if (s.CheckedTool == ToolEraser && s.EraserActive == 1) {
        PresentDrawCanvas(s);
        s.EraserActive = 0;
    }
}

// The barbs lie 10 pixels back from the tip, at ±π/6 (30°) off the reversed line direction. A line
// from (0,0) by (10,0) gives tip (10,0) and barbs (1,5) and (1,−5).
void ArrowBarbs(int x0, int y0, int dx, int dy, POINT& barb1, POINT& barb2) {
    const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    const POINT tip{x0 + dx, y0 + dy};
    // A zero-length line has no direction, so fixed diagonal barbs 5 pixels from the tip are used.
    if (length <= 1e-7) {
        barb1 = POINT{tip.x + 5, tip.y - 5};
        barb2 = POINT{tip.x - 5, tip.y + 5};
        return;
    }
    const double theta = std::atan2(-dy / length, -dx / length);
    const double a = static_cast<double>(0.5235988f);
    barb1 = POINT{tip.x + static_cast<LONG>(std::lround(10 * std::cos(theta - a))),
                  tip.y + static_cast<LONG>(std::lround(10 * std::sin(theta - a)))};
    barb2 = POINT{tip.x + static_cast<LONG>(std::lround(10 * std::cos(theta + a))),
                  tip.y + static_cast<LONG>(std::lround(10 * std::sin(theta + a)))};
}

void DrawCanvasArrowHead(PaintSession& s, int x0, int y0, int dx, int dy, int target) {
    POINT b1{};
    POINT b2{};
    ArrowBarbs(x0, y0, dx, dy, b1, b2);
    // The tip and the two barbs form a triangle drawn on the chosen target canvas.
    Target(s, target).Polygon({x0 + dx, y0 + dy, static_cast<int>(b1.x), static_cast<int>(b1.y),
                               static_cast<int>(b2.x), static_cast<int>(b2.y)});
}

void DrawWindowButton1Clicked(PaintSession& s) {
    // Clearing the back buffer and the snapshot, then presenting, blanks the visible canvas too.
    // Unstored is set so the blank is stored over the current frame on the next store.
    s.BackBuffer.Clear();
    s.Snapshot.Clear();
    s.Shapes.assign(1, PaintShape{});
    PresentDrawCanvas(s);
    s.Handle = 0;
    s.GrabbedShape = 0;
    s.Gesture = 0;
    s.Unstored = true;
}

// Brush type and both colours go to the canvas, back buffer and snapshot.
void ApplyBrushType(PaintSession& s, int type) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Snapshot}) {
        c->BrushType = type;
    }
}
void ApplyPenColour(PaintSession& s, int colour) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Snapshot}) {
        c->PenColour = colour;
    }
}
void ApplyBrushColour(PaintSession& s, int colour) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Snapshot}) {
        c->BrushColour = colour;
    }
}
// Pen thickness and font size go to the canvas, back buffer and scratch canvas.
void ApplyPenThickness(PaintSession& s, int thickness) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Scratch}) {
        c->PenThickness = thickness;
    }
}
void ApplyPaintFontSize(PaintSession& s, int size) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Scratch}) {
        c->FontSize = size;
    }
}
// Text colour and background go to the visible canvas and the back buffer only.
void ApplyTextColour(PaintSession& s, int colour) {
    s.Canvas.TextColour = colour;
    s.BackBuffer.TextColour = colour;
}
void ApplyBackgroundColour(PaintSession& s, int colour) {
    s.Canvas.Background = colour;
    s.BackBuffer.Background = colour;
}
