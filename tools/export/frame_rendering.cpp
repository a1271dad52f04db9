#include "tools/export/frame_rendering.h"

#include "document/pictures/picture_loading.h"
#include "document/render/render_frame.h"
#include "document/stage/canvas_capture.h"
#include "document/timeline/frame_table.h"

#include <algorithm>

int ExportCacheModeFor(bool gifSelected, bool transparentTicked) {
    return gifSelected && transparentTicked ? 1 : 2;
}

namespace {

struct GrabArea {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// The stage rectangle of the frame just rendered: the whole stage, or in a transparent render
// what the elements cover, placed by its offsets from the stage origin. Always inside the stage.
GrabArea AreaOfFrame(DesignerState& state, int frame, bool transparent) {
    const CanvasSettingsRecord& c = state.CanvasSettings;
    GrabArea a;
    if (transparent) {
        // A frame without elements leaves the bounds as they were; start from nothing.
        state.DrawnBounds = {0, 0, 0, 0};
        RenderOptions bounds;
        bounds.CaptureOnly = 1;
        bounds.TrackBounds = 1;
        RenderFrame(state, frame, bounds);
        const RECT& b = state.DrawnBounds;
        // 64-bit: a damaged document's bounds reach the ends of the int range.
        const long long left = b.left;
        const long long top = b.top;
        a.offsetX = static_cast<int>(std::max(0LL, left));
        a.offsetY = static_cast<int>(std::max(0LL, top));
        long long x = c.OriginX + left;
        long long y = c.OriginY + top;
        long long r = x + (static_cast<long long>(b.right) - left + 1);
        long long bt = y + (static_cast<long long>(b.bottom) - top + 1);
        x = std::clamp<long long>(x, c.OriginX, c.OriginX + c.Width);
        y = std::clamp<long long>(y, c.OriginY, c.OriginY + c.Height);
        r = std::clamp<long long>(r, x, c.OriginX + c.Width);
        bt = std::clamp<long long>(bt, y, c.OriginY + c.Height);
        a.x = static_cast<int>(x);
        a.y = static_cast<int>(y);
        a.w = std::max(1, static_cast<int>(r - x));
        a.h = std::max(1, static_cast<int>(bt - y));
        return a;
    }
    RenderOptions plain;
    plain.CaptureOnly = 1;
    RenderFrame(state, frame, plain);
    state.DrawnBounds.left = 0;
    state.DrawnBounds.top = 0;
    a.x = c.OriginX;
    a.y = c.OriginY;
    a.w = c.Width;
    a.h = c.Height;
    return a;
}

} // namespace

RenderOutcome RenderAllFrames(DesignerState& state, FrameCache& cache, const FrameRenderRequest& request,
                              const RenderProgress& progress) {
    cache.Reset();
    const int frameCount = UsedFrameCount(state);
    const int frameDelay = request.FrameDelay > 0 ? request.FrameDelay : std::max(1, state.FrameRate);
    const bool transparent = request.Kind.Mode == 1;
    if (request.SetSkipElement) {
        state.SkipElementId = request.SkipElementId;
    }
    if (progress && !progress(0)) {
        return RenderOutcome::Stopped;
    }
    FrameCache rendered;
    for (int frame = 1; frame <= frameCount; ++frame) {
        GrabArea a;
        std::string picture;
        {
            // The whole canvas, also where the board shows only part of it; no events meanwhile.
            const CanvasCapture capture(state);
            if (!capture.HoldsCanvas()) {
                return RenderOutcome::NoCanvasBuffer;
            }
            // The first pass brings the behaviours to this frame; the second is the one grabbed.
            RenderOptions first;
            first.CaptureOnly = 1;
            RenderFrame(state, frame, first);
            a = AreaOfFrame(state, frame, transparent);
            picture = GrabDcPicture(state.StageMemoryDC, a.x, a.y, a.w, a.h);
        }
        // The last entry is always the previous picture: merging only extends it.
        if (request.Kind.Merged && !rendered.Empty() && rendered.Last().Picture == picture &&
            rendered.Last().OffsetX == a.offsetX && rendered.Last().OffsetY == a.offsetY) {
            rendered.Last().Delay += frameDelay;
        } else {
            rendered.Append({std::move(picture), frameDelay, a.offsetX, a.offsetY});
        }
        if (progress && !progress(static_cast<int>(static_cast<long long>(frame) * 100 / frameCount))) {
            return RenderOutcome::Stopped;
        }
    }
    cache = std::move(rendered);
    return RenderOutcome::Done;
}
