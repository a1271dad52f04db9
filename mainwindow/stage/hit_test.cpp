/*
 * Finds what lies under a stage point: a handle of the selection or stage, or the topmost element
 * shown in the current frame. HitElement walks the layers from the top and drops candidates by
 * frame, state and box. For kinds with drawn outlines it calls HitElementExact, which draws the
 * one figure with DrawFigure into the hit-test surface and reads pixels back. DrawFigure also
 * brings the element's cached pen, brush, text colour and font up to the tested state's values, so
 * a hit test leaves them set for that state.
 */
#include "mainwindow/stage/hit_test.h"

#include "document/geometry.h"
#include "document/render/shape_drawing.h"
#include "graphics/graphics_surface.h"
#include "platform/gdi/gdi.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <array>

namespace {

// Slack for comparing int points with float or double edges, so a point on a computed edge counts
// as inside.
constexpr double kTol = 1e-7;

// A handle number (0 for none) and the pointer to show over it.
struct HandleArea {
    int handle;
    int pointer;
};

// Pointers of the eight square handles, 1 top centre clockwise to 8 top left.
constexpr std::array<int, 8> kSquarePointers = {PointerSizeNs,   PointerSizeNesw, PointerSizeWe,
                                                PointerSizeNwse, PointerSizeNs,   PointerSizeNesw,
                                                PointerSizeWe,   PointerSizeNwse};

bool InHandleRect(int x, int y, const HandleRect& r) {
    return PointInBounds(x, y, r.left, r.top, r.right, r.bottom) == 1;
}

// The 5 x 5 square of a round handle: whole-number lower bounds, tolerant upper bounds.
bool InRoundHandle(int x, int y, const HandlePoint& p) {
    // Example: a handle at (10, 20) takes x from 10 to 15 and y from 20 to 25.
    return x >= p.x && y >= p.y && x - (p.x + 5.0) <= kTol && y - (p.y + 5.0) <= kTol;
}

// The element's box in the frame: the drawn bounds of a turned element, else its state's
// rectangle. A shape dragged up or to the left keeps its signed size, so the box is taken
// from the smaller to the larger edge and stays clickable.
bool InElementBox(const ElementRecord& e, const FrameState& s, int x, int y) {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    // Only an angle above the tolerance takes the drawn bounds.
    if (e.Angle > kTol) {
        left = e.Bounds.X;
        top = e.Bounds.Y;
        right = static_cast<double>(e.Bounds.X) + e.Bounds.Width;
        bottom = static_cast<double>(e.Bounds.Y) + e.Bounds.Height;
    } else {
        left = s.Left;
        top = s.Top;
        right = static_cast<double>(s.Left) + s.Width;
        bottom = static_cast<double>(s.Top) + s.Height;
    }
    // Example: Left 50 with width -20 gives 50..30, which is swapped to 30..50.
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    return x - left >= -kTol && y - top >= -kTol && x - right <= kTol && y - bottom <= kTol;
}

// Kinds the renderer draws with nothing (brush strokes, points, effect texts): only their box
// can find them, as it finds pictures.
bool HitByBoxAlone(int kind) {
    switch (kind) {
    case KindPicture:
    case KindSegment:
    case KindBrushStroke:
    case KindPoint:
    case KindEffectText:
        return true;
    default:
        return false;
    }
}

// RenderCache keeps the colour last put into the pen, so the pen is set only when the state's
// colour differs; RefreshBrush does the same for the solid brush.
void RefreshPen(ElementRecord& e, const FrameState& s) {
    if (e.RenderCache.AppliedPenColour != s.PenColour) {
        e.RenderCache.AppliedPenColour = s.PenColour;
        e.Pen.SetPenColor(MakeArgb(s.PenColour));
    }
}

void RefreshBrush(ElementRecord& e, const FrameState& s) {
    if (e.RenderCache.AppliedBrushColour != s.BrushColour) {
        e.RenderCache.AppliedBrushColour = s.BrushColour;
        e.Brush.SetSolidFillColor(MakeArgb(s.BrushColour));
    }
}

// Takes the first count points, or all of them if there are fewer, and moves them to the state's
// position. Example: Left 10, Top 20 and point (3, 4) give (13, 24).
std::vector<GpPointF> Placed(const PointList& points, const FrameState& s, size_t count) {
    std::vector<GpPointF> out(std::min(count, points.size()));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = {static_cast<float>(s.Left + static_cast<double>(points[i].X)),
                  static_cast<float>(s.Top + static_cast<double>(points[i].Y))};
    }
    return out;
}

// Draws the element's figure, unturned, in stage coordinates with its own objects.
void DrawFigure(GdiplusGraphics& g, ElementRecord& e, const FrameState& s) {
    auto x = static_cast<float>(s.Left);
    auto y = static_cast<float>(s.Top);
    auto w = static_cast<float>(s.Width);
    auto h = static_cast<float>(s.Height);
    switch (e.Kind) {
    case KindEllipse:
    case KindRectangle: {
        const bool ellipse = e.Kind == KindEllipse;
        // Drawn as the renderer draws it: a box of signed size from its corners.
        NormaliseBox(x, y, w, h);
        // Brush type 1 fills solid and 2 fills with the gradient brush, while any other type
        // leaves the inside empty; the outline is drawn in every case.
        if (e.BrushType == 1) {
            RefreshBrush(e, s);
            if (ellipse) {
                g.FillEllipse(e.Brush, x, y, w, h);
            } else {
                g.FillRectangle(e.Brush, x + 1, y + 1, w - 1, h - 1);
            }
        } else if (e.BrushType == 2) {
            if (ellipse) {
                g.FillEllipse(e.GradientBrush, x, y, w, h);
            } else {
                g.FillRectangle(e.GradientBrush, x, y, w, h);
            }
        }
        RefreshPen(e, s);
        if (ellipse) {
            g.DrawEllipse(e.Pen, x, y, w, h);
        } else {
            g.DrawRectangle(e.Pen, x, y, w, h);
        }
        break;
    }
    case KindLine: {
        RefreshPen(e, s);
        // With fewer than two points nothing is drawn, which the exact test reads as a miss.
        const std::vector<GpPointF> p = Placed(s.Points, s, 2);
        if (p.size() == 2) {
            g.DrawLine(e.Pen, p[0].X, p[0].Y, p[1].X, p[1].Y);
        }
        break;
    }
    case KindPolygon: {
        const std::vector<GpPointF> p = Placed(s.Points, s, s.Points.size());
        // Only a solid brush fills a polygon.
        if (e.BrushType == 1) {
            RefreshBrush(e, s);
            g.FillPolygon(e.Brush, p, FillModeAlternate);
        }
        RefreshPen(e, s);
        g.DrawPolygon(e.Pen, p);
        break;
    }
    case KindPath: {
        // Points and types are paired up to the shorter list, and no path is made from none.
        const size_t count = std::min(e.PathPoints.size(), e.PathPointTypes.size());
        const std::vector<GpPointF> p = Placed(e.PathPoints, s, count);
        const std::vector<BYTE> types(e.PathPointTypes.begin(),
                                      e.PathPointTypes.begin() + static_cast<long>(p.size()));
        GdiplusGraphicsPath path;
        if (!p.empty() && path.CreatePath2(p, types, FillModeAlternate)) {
            g.DrawPath(e.Pen, path);
        }
        break;
    }
    case KindPolyline:
        RefreshPen(e, s);
        g.DrawLines(e.Pen, Placed(s.Points, s, s.Points.size()));
        break;
    case KindArrow: {
        RefreshPen(e, s);
        RefreshBrush(e, s);
        const std::vector<GpPointF> p = Placed(s.Points, s, 2);
        if (p.size() == 2) {
            g.DrawLine(e.Pen, p[0].X, p[0].Y, p[1].X, p[1].Y);
            // The head comes from the start point and the vector to the end, both truncated to
            // int.
            const std::array<POINT, 3> head =
                ArrowHeadCorners(TruncToInt(p[0].X), TruncToInt(p[0].Y), TruncToInt(p[1].X - p[0].X),
                                 TruncToInt(p[1].Y - p[0].Y));
            std::vector<GpPointF> corners;
            for (const POINT& c : head) {
                corners.push_back({static_cast<float>(c.x), static_cast<float>(c.y)});
            }
            g.FillPolygon(e.Brush, corners, FillModeAlternate);
            g.DrawPolygon(e.Pen, corners);
        }
        break;
    }
    case KindCurve: {
        const std::vector<GpPointF> p = Placed(s.Points, s, 4);
        if (p.size() == 4) {
            g.DrawBezier(e.Pen, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y);
        }
        break;
    }
    case KindLongCurve:
        RefreshPen(e, s);
        g.DrawCurve(e.Pen, Placed(s.Points, s, s.Points.size()));
        break;
    case KindText: {
        TextStyle& t = e.Text;
        t.TextRect = {x, y, w, h};
        // Brush and font are remade only when the state's colour or size differs from the style's
        // stored values.
        if (t.TextColour != s.TextColour) {
            t.TextColour = s.TextColour;
            t.TextBrush.SetSolidFillColor(MakeArgb(s.TextColour));
        }
        if (t.FontSize != s.FontSize) {
            t.FontSize = s.FontSize;
            t.Font.DeleteFont();
            t.Font.CreateFont(t.FontFamily, static_cast<float>(s.FontSize), t.FontStyle, UnitPixel);
        }
        // Empty text draws nothing, so the exact test never finds it.
        if (!t.Text.empty()) {
            g.DrawString(t.Text, t.Font, t.TextBrush, t.TextRect);
        }
        break;
    }
    case KindControlText: {
        const std::vector<GpPointF> p = Placed(s.Points, s, s.Points.size());
        // One glyph per position: characters beyond the last position are not drawn.
        std::u16string text = platform::GbkToUtf16(e.Text.Text);
        if (text.size() > p.size()) {
            text.resize(p.size());
        }
        if (!text.empty()) {
            // Glyph i is drawn at position i, so only as many positions as there are characters
            // are passed.
            g.DrawDriverString2(text, e.Text.Font, e.Text.TextBrush,
                                std::vector<GpPointF>(p.begin(), p.begin() + static_cast<long>(text.size())));
        }
        break;
    }
    // Kinds not listed draw nothing, so HitElementExact never finds them.
    default:
        break;
    }
}

} // namespace

int PointInRect(int x, int y, const RECT& r) {
    return PointInBounds(x, y, r.left, r.top, r.right, r.bottom);
}

int PointInBounds(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

int PointInRectF(int x, int y, const GpRectF& r) {
    return x - static_cast<double>(r.X) >= -kTol && x - (static_cast<double>(r.X) + r.Width) <= kTol &&
                   y - static_cast<double>(r.Y) >= -kTol && y - (static_cast<double>(r.Y) + r.Height) <= kTol
               ? 1
               : 0;
}

// ShownPointer holds the last code sent, so moves over the same handle do not call the host again.
void SetStagePointer(StageEditState& edit, StageHost& host, int code) {
    if (edit.ShownPointer != code) {
        edit.ShownPointer = code;
        host.SetStagePointer(code);
    }
}

int HitHandle(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y) {
    const int first = state.SelectionList.empty() ? 0 : state.SelectionList.front();
    if (!(first > 0 || state.OutsideCanvasClick == 1 || host.TextBoxVisible())) {
        return 0;
    }
    HandleArea found{0, 0};
    // Square handles are tried from 1 to 8 and the first hit wins, so where two overlap the lower
    // number is returned.
    for (int i = 0; i < 8 && found.handle == 0; ++i) {
        if (InHandleRect(x, y, state.HandleRects[static_cast<size_t>(i)])) {
            found = {i + 1, kSquarePointers[static_cast<size_t>(i)]};
        }
    }
    // The round handles are tested only while RotateHandlePoint's x is above 0. Handle 9 wins over
    // 10 where they overlap, and the centre handle 11 is tried last.
    if (found.handle == 0 && state.RotateHandlePoint.x > 0) {
        if (InRoundHandle(x, y, state.RotateHandlePoint)) {
            found = {9, PointerUpArrow};
        } else if (InRoundHandle(x, y, state.RotateCentrePoint)) {
            found = {10, PointerUpArrow};
        }
    }
    if (found.handle == 0 && InHandleRect(x, y, state.CentreHandleRect)) {
        found = {11, PointerUpArrow};
    }
    if (found.handle != 0) {
        SetStagePointer(edit, host, found.pointer);
    }
    return found.handle;
}

int HitElement(DesignerState& state, int x, int y) {
    if (state.DrawingEnabled == 0) {
        return 0;
    }
    // Both counts are clamped to their vectors, so a count above the stored entries reads nothing
    // past them.
    const int layers = std::min(state.LayerCount, static_cast<int>(state.LayerTable.size()));
    for (int layer = layers; layer >= 1; --layer) {
        const LayerRecord& entry = state.LayerTable[static_cast<size_t>(layer - 1)];
        const int count = std::min(entry.Count, static_cast<int>(entry.Elements.size()));
        // The last entry of a layer is tried first, so a later entry wins over an earlier one at
        // the same point.
        for (int k = count; k >= 1; --k) {
            const int n = entry.Elements[static_cast<size_t>(k - 1)];
            if (!state.IsLiveElement(n)) {
                continue;
            }
            ElementRecord& e = state.Element(n);
            if (state.CurrentFrame < e.FirstFrame || state.CurrentFrame > e.LastFrame) {
                continue;
            }
            // A range longer than its states (a damaged draft) has no state to test here.
            const FrameState* s = e.StateForFrame(state.CurrentFrame);
            if (s == nullptr || !InElementBox(e, *s, x, y)) {
                continue;
            }
            // Other kinds need a drawn pixel: a point inside a figure's box but off its lines
            // passes on to the elements below.
            if (HitByBoxAlone(e.Kind)) {
                return n;
            }
            // States count from the first frame. Example: FirstFrame 5 and CurrentFrame 7 test
            // state 3.
            if (HitElementExact(state, n, state.CurrentFrame - e.FirstFrame + 1, x, y) == 1) {
                return n;
            }
        }
    }
    return 0;
}

int HitElementExact(DesignerState& state, int n, int stateIndex, int x, int y) {
    // HasElement is checked here rather than IsLiveElement; without a hit-test surface there is no
    // hit.
    if (!state.HasElement(n) || state.HitTestDC == nullptr) {
        return 0;
    }
    ElementRecord& e = state.Element(n);
    if (stateIndex < 1 || static_cast<size_t>(stateIndex) > e.States.size()) {
        return 0;
    }
    const FrameState& s = e.States[static_cast<size_t>(stateIndex - 1)];
    GdiplusGraphics g;
    if (!g.CreateFromHDC(state.HitTestDC)) {
        return 0;
    }
    // Only the five probed pixels are read, so only the square around them is cleared and drawn.
    g.SetClipRectI(x - 1, y - 1, 3, 3);
    g.GraphicsClear(MakeArgb(kHitTestBackground));
    DrawFigure(g, e, s);
    g.DeleteGraphics();
    // The point and its four direct neighbours form a cross inside the 3 x 3 clip, so a thin line
    // passing right beside the point still counts.
    const POINT probes[5] = {{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const POINT& p : probes) {
        // GetPixel answers CLR_INVALID outside the surface; such a probe shows nothing drawn.
        if (p.x < 0 || p.y < 0 || p.x >= state.StageWidth || p.y >= state.StageHeight) {
            continue;
        }
        const COLORREF c = GetPixel(state.HitTestDC, p.x, p.y);
        // Only the 24 colour bits are compared; any pixel other than the background means the
        // figure covered it.
        if (c != CLR_INVALID && (c & 0xFFFFFF) != kHitTestBackground) {
            return 1;
        }
    }
    return 0;
}
