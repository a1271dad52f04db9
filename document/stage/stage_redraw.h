#pragma once
// Whether the drawing timer's tick has anything new to show. The tick keeps its place and its
// interval, but renders only when what the frame shows may have changed since its last render:
// a redraw was asked for (RequestStageRedraw: input, commands, playback, DrawingOn, a new back
// buffer), the small key below changed (the frame, the board, the canvas, the document's counts,
// the selection, the gesture in progress), or another caller of RenderFrame drew into the back
// buffer meanwhile. A render is a function of the state and the frame number alone (behaviours
// count time in frames), so a tick with none of these would draw the same picture again; at
// rest the tick costs next to nothing however large the document.

#include "document/designer_state.h"

#include <array>
#include <cstdint>

// Asks the drawing timer's next tick to render.
void RequestStageRedraw(DesignerState& state);

// The scalar part of what a frame shows, cheap to take at every tick. Element fields edited in
// place are not in it: whatever edits them asks for a redraw.
using StageKey = std::array<std::int64_t, 40>;
StageKey CurrentStageKey(const DesignerState& state);

class StageRedrawCheck {
public:
    // Whether the tick must render.
    bool Needed(const DesignerState& state) const;
    // The tick rendered: what it showed is the new reference, and the request is met.
    void Rendered(DesignerState& state);

private:
    bool rendered_ = false;
    StageKey key_{};
    std::uint64_t renderCount_ = 0;
};
