/*
 * Snapshots the scalars a frame's picture depends on into a fixed key, then compares the key, the
 * request flag and the render counter against the last render. Needed is asked at each tick.
 * Rendered must follow the render: it clears the flag and takes the key and counter from the state
 * that was just drawn.
 */
#include "document/stage/stage_redraw.h"

#include <cstddef>

void RequestStageRedraw(DesignerState& state) {
    state.StageRedrawWanted = true;
}

StageKey CurrentStageKey(const DesignerState& state) {
    const CanvasSettingsRecord& c = state.CanvasSettings;
    const auto size = [](const auto& v) {
        return static_cast<std::int64_t>(v.size());
    };
    // Handles and the memory DC count by address only, so a new object at a new address registers
    // as a change, while contents edited in place do not.
    const auto address = [](const void* p) {
        return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p));
    };
    const std::vector<int>& selection = state.SelectionList;
    // The selection enters only by its size and its two ends, so a change in its middle that keeps
    // the size and both ends is not seen here.
    StageKey key{
        state.CurrentFrame,
        state.FrameRate,
        state.StageWidth,
        state.StageHeight,
        address(state.StageMemoryDC),
        c.BackArgb,
        c.BackColour,
        c.Width,
        c.Height,
        c.OriginX,
        c.OriginY,
        address(c.BackBrush.GetNativeHandle()),
        address(c.BackPicture.GetNativeHandle()),
        size(c.BackPictureBytes),
        c.ShownWidth,
        c.ShownHeight,
        c.FitMode,
        size(state.ElementList),
        size(state.FreeSlots),
        state.ElementSerial,
        state.LastAllocatedElement,
        size(state.UndoList),
        state.LayerCount,
        size(state.LayerTable),
        size(state.FrameTable),
        size(selection),
        selection.empty() ? 0 : selection.front(),
        selection.empty() ? 0 : selection.back(),
        state.SelectedElement,
        state.CurrentTool,
        state.RubberBandState,
        state.OutsideCanvasClick,
        state.DragRect.left,
        state.DragRect.top,
        state.DragRect.right,
        state.DragRect.bottom,
        size(state.PolygonPoints),
        size(state.PathPoints),
        state.MouseStagePoint.x,
        state.MouseStagePoint.y,
    };
    return key;
}

bool StageRedrawCheck::Needed(const DesignerState& state) const {
    return !rendered_ || state.StageRedrawWanted || state.RenderCount != renderCount_ ||
           CurrentStageKey(state) != key_;
}

void StageRedrawCheck::Rendered(DesignerState& state) {
    rendered_ = true;
    state.StageRedrawWanted = false;
    renderCount_ = state.RenderCount;
    key_ = CurrentStageKey(state);
}
