#pragma once
// Filling the frame cache: every used frame of the document rendered off-screen and grabbed from
// the stage back buffer, identical neighbours merged into one entry of their summed delay. The
// export window runs it before a save or a preview; the writers and the preview read the cache.

#include "document/designer_state.h"
#include "tools/export/frame_cache.h"

#include <functional>

// ExportCacheMode: 1 for a GIF with transparency (each frame cut to what is drawn), 2 for
// everything else; 0 before anything was rendered.
int ExportCacheModeFor(bool gifSelected, bool transparentTicked);

// What a cache was rendered for. A cache serves a save or a preview only when it was made for
// the same: a transparent render holds cut pictures, and a merged one has fewer entries than
// frames (the video writers keep one entry per frame).
struct FrameCacheKind {
    int Mode = 0; // ExportCacheMode of the render
    bool Merged = false;
    bool operator==(const FrameCacheKind&) const = default;
};

struct FrameRenderRequest {
    FrameCacheKind Kind;         // Mode 1 renders the transparent pieces
    int FrameDelay = 0;          // ms per document frame; below 1 takes the state's FrameRate
    bool SetSkipElement = false; // the GIF render sets SkipElementId (the background shape)
    int SkipElementId = 0;
};

// NoCanvasBuffer: the canvas, larger than the board, needed a buffer of its own that could not be
// had (CanvasBufferRefusal says why); nothing was rendered.
enum class RenderOutcome { Done, Stopped, NoCanvasBuffer };

// Gets the percentage done after each frame; returning false stops the render after that frame.
// The export window processes its pending messages in it.
using RenderProgress = std::function<bool(int percent)>;

// Renders frames 1..UsedFrameCount into `cache` (emptied first). A stopped or refused render
// leaves `cache` empty, never half filled. Frames are drawn through the stage back buffer (StageMemoryDC),
// one of the canvas's own size where the board is smaller (CanvasCapture).
RenderOutcome RenderAllFrames(DesignerState& state, FrameCache& cache, const FrameRenderRequest& request,
                              const RenderProgress& progress = {});
