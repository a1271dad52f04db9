#include "document/render/render_frame.h"

#include "document/geometry.h"
#include "document/render/draw_preview.h"
#include "document/render/picture_drawing.h"
#include "document/render/render_handles.h"
#include "document/render/render_pass.h"
#include "document/render/shape_drawing.h"
#include "document/render/text_drawing.h"
#include "document/stage/stage_layout.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsShapeKind(int kind) {
    switch (kind) {
    case KindEllipse:
    case KindRectangle:
    case KindLine:
    case KindPolygon:
    case KindPath:
    case KindPolyline:
    case KindArrow:
    case KindCurve:
    case KindLongCurve:
        return true;
    default:
        return false;
    }
}

bool Selected(const DesignerState& state, int number) {
    return std::find(state.SelectionList.begin(), state.SelectionList.end(), number) !=
           state.SelectionList.end();
}

// The rectangle an element covers for the export's bounds: its frame rectangle, grown by half
// the outline for shapes, or the turned picture's bounds once it has been drawn turned.
RECT CoveredRect(const ElementRecord& e, const FrameState& s, bool turned) {
    if (turned) {
        return {TruncToInt(std::floor(e.Bounds.X)), TruncToInt(std::floor(e.Bounds.Y)),
                TruncToInt(std::ceil(e.Bounds.X + e.Bounds.Width)),
                TruncToInt(std::ceil(e.Bounds.Y + e.Bounds.Height))};
    }
    // Summed in double precision: a damaged draft's positions reach the ends of the int range.
    double grow = 0.0;
    if (IsShapeKind(e.Kind)) {
        const float penWidth = std::max(static_cast<float>(s.PenWidth), e.Pen.GetPenWidth());
        grow = std::ceil(penWidth / 2.0);
    }
    return {TruncToInt(s.Left - grow), TruncToInt(s.Top - grow), TruncToInt(s.Left + grow + s.Width),
            TruncToInt(s.Top + grow + s.Height)};
}

void CountBounds(DesignerState& state, bool& begun, const RECT& r) {
    if (!begun) {
        begun = true;
        state.DrawnBounds = r;
        return;
    }
    RECT& b = state.DrawnBounds;
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
}

void DrawBackground(DesignerState& state, GdiplusGraphics& g, bool player) {
    CanvasSettingsRecord& c = state.CanvasSettings;
    g.GraphicsClear(MakeArgb(kStageColour));
    const float x = static_cast<float>(c.OriginX);
    const float y = static_cast<float>(c.OriginY);
    g.FillRectangle(c.BackBrush, x, y, static_cast<float>(c.Width), static_cast<float>(c.Height));
    if (player || c.FitMode <= 0) {
        return;
    }
    if (c.FitMode == 1) {
        // Its own size is its pixels: drawing at a point would scale it by the resolution its
        // file declares (a 300-dpi picture to a third), unlike the size the window measured.
        g.DrawImageRectRect(c.BackPicture, x, y, static_cast<float>(c.BackPicture.GetImageWidth()),
                            static_cast<float>(c.BackPicture.GetImageHeight()));
    } else {
        g.DrawImageRectRect(c.BackPicture, x, y, static_cast<float>(c.ShownWidth),
                            static_cast<float>(c.ShownHeight));
    }
}

void DrawOverlays(DesignerState& state, GdiplusGraphics& g, const RenderOptions& options) {
    if (state.RubberBandState > 0) {
        DrawPreview(state, g);
        return;
    }
    if (options.CaptureOnly != 0 || state.CurrentTool != 20) {
        return;
    }
    if (!DrawSelectionHandles(state, g) && state.OutsideCanvasClick == 1) {
        ComputeHandleRects(state, g, 0, 0, 0, state.CanvasSettings.Width, state.CanvasSettings.Height, 1);
    }
}

} // namespace

void RenderFrame(DesignerState& state, int frame, const RenderOptions& requested, const RenderForm& form) {
    // The player reads none of the options.
    const RenderOptions options = form.Player ? RenderOptions{} : requested;
    // The drawing timer redraws after a render of anyone else: it changed the back buffer and
    // the caches the stage's hit tests read.
    ++state.RenderCount;
    GdiplusGraphics& g = state.StageGraphics;
    RenderPass pass(state, g);
    pass.frame = frame;
    pass.frameMs = form.FrameMs >= 0 ? form.FrameMs : state.FrameRate;
    pass.player = form.Player;
    const BehaviourClock clock{pass.frameMs, form.Player};
    bool boundsBegun = false;

    DrawBackground(state, g, form.Player);

    const int layers = std::min(state.LayerCount, static_cast<int>(state.LayerTable.size()));
    for (int layer = 1; layer <= layers; ++layer) {
        const LayerRecord& entry = state.LayerTable[static_cast<size_t>(layer - 1)];
        const int count = std::min(entry.Count, static_cast<int>(entry.Elements.size()));
        for (int j = 1; j <= count; ++j) {
            const int number = entry.Elements[static_cast<size_t>(j - 1)];
            // The document keeps every entry within ElementList; a damaged one is skipped.
            if (number < 1 || !state.HasElement(number)) {
                continue;
            }
            ElementRecord& e = state.Element(number);
            if (!e.IsLive() || e.Hidden == 1) {
                continue;
            }
            if (options.SelectedOnly == 1 && !Selected(state, number)) {
                continue;
            }
            if (frame < e.FirstFrame || frame > e.LastFrame) {
                continue;
            }
            // Only a frame that has its state is drawn (the player takes ranges as written).
            if (e.StateForFrame(frame) == nullptr) {
                continue;
            }
            const int s = frame - e.FirstFrame + 1; // 1..States.size() now
            if (e.Moving == 1) {
                RunBehaviours(e, frame, s, pass.motion, clock);
            }
            if (!e.IsLive()) {
                continue;
            }
            if (options.TrackBounds == 1 && state.SkipElementId > 0 && frame > 1 &&
                e.Id == state.SkipElementId) {
                continue;
            }
            bool turned = false;
            switch (e.Kind) {
            case KindPicture:
            case KindSegment:
                // A turned picture covers its turned bounds, which the drawing has just written.
                turned = DrawPictureElement(pass, e, s);
                break;
            case KindText:
            case KindControlText:
                DrawTextElement(pass, e, s);
                break;
            default:
                if (IsShapeKind(e.Kind)) {
                    DrawShapeElement(pass, number, e, e.States[static_cast<size_t>(s - 1)]);
                }
                break;
            }
            if (options.TrackBounds == 1) {
                CountBounds(state, boundsBegun, CoveredRect(e, e.States[static_cast<size_t>(s - 1)], turned));
            }
        }
    }

    if (!form.Player) {
        DrawOverlays(state, g, options);
    }
}
