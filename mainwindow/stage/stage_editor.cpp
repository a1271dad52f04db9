/*
 * Turns the board's mouse and key events into steps of the current tool. Each handler moves the
 * point from board pixels to stage coordinates by taking off the canvas origin. It then records
 * the gesture in DesignerState and StageEditState and calls the tool from
 * ToolFor(state.CurrentTool). A press records the start. A move sets the last point, with Shift
 * squaring it, then sets the hover pointer, drags a handle or drags the tool. On release the tool
 * decides whether the common finish runs: resetting the gesture, then updating the property box
 * and the timeline marks.
 */
#include "mainwindow/stage/stage_editor.h"

#include "document/geometry.h"
#include "document/timeline/frame_table.h"
#include "mainwindow/stage/handle_drag.h"
#include "mainwindow/stage/hit_test.h"
#include "mainwindow/stage/stage_tool.h"
#include "mainwindow/timeline_panel.h"

#include <algorithm>

namespace {

POINT ToStage(const DesignerState& state, int x, int y) {
    return {TruncToInt(static_cast<double>(x) - state.CanvasSettings.OriginX),
            TruncToInt(static_cast<double>(y) - state.CanvasSettings.OriginY)};
}

// 0 stands for no selection, as does the 0 placeholder that RubberBandSelect leaves in front when
// nothing is hit.
int FirstSelection(const DesignerState& state) {
    return state.SelectionList.empty() ? 0 : state.SelectionList.front();
}

} // namespace

void StageMouseDown(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y, int keys) {
    edit.MouseRawPoint = {x, y};
    const POINT p = ToStage(state, x, y);
    state.MouseStagePoint = p;
    state.MouseLastPoint = p;
    // Kept so the release can tell whether something was selected before this press.
    edit.FirstSelected = FirstSelection(state);
    edit.MouseButtonDown = 1;
    // In state 2 a multi-click shape (polygon, path or text box) is still open, so the press
    // extends it instead of starting a new band.
    if (state.RubberBandState != 2) {
        edit.RubberBandRect = {p.x, p.y, p.x, p.y};
        state.RubberBandState = 1;
    }
    StageContext c{state, edit, host};
    ToolFor(state.CurrentTool).Press(c, p.x, p.y, keys);
}

void StageMouseMove(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y, int keys) {
    edit.MouseCanvasPoint = {x, y};
    const POINT p = ToStage(state, x, y);
    // keys is compared as a whole, so only Shift alone snaps, and never while a handle is dragged.
    if (keys == 2 && edit.HandleUnderMouse == 0) {
        // Shift: the corner on the falling diagonal through the start (square, circle, 45°).
        const POINT a = state.MouseStagePoint;
        // With the start at (10,10) and the mouse at (30,20), d = (20 + 10) / 2 = 15, giving the
        // last point (25,25) on the diagonal.
        const int d = TruncToInt(((static_cast<double>(p.x) - a.x) + (static_cast<double>(p.y) - a.y)) / 2.0);
        state.MouseLastPoint = {TruncToInt(static_cast<double>(a.x) + d),
                                TruncToInt(static_cast<double>(a.y) + d)};
    } else {
        state.MouseLastPoint = p;
    }
    StageContext c{state, edit, host};
    // State 0 means no gesture runs, so the move only updates the pointer.
    if (state.RubberBandState == 0) {
        SetStagePointer(edit, host, ToolFor(state.CurrentTool).HoverPointer(c, p.x, p.y));
        return;
    }
    // A handle taken by the press wins over the tool's own drag.
    if (edit.HandleUnderMouse > 0) {
        DragHandle(c, p.x, p.y, keys);
        return;
    }
    ToolFor(state.CurrentTool).Drag(c, p.x, p.y, keys);
}

void StageMouseUp(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y, int /*keys*/) {
    const POINT p = ToStage(state, x, y);
    // The button is marked up before the tool's Release runs.
    edit.MouseButtonDown = 0;
    StageContext c{state, edit, host};
    // A false return leaves the rubber-band state and the handle as the tool left them.
    if (!ToolFor(state.CurrentTool).Release(c, p.x, p.y)) {
        return;
    }
    state.DragRect.right = 0;
    state.RubberBandState = 0;
    edit.HandleUnderMouse = 0;
    const int first = FirstSelection(state);
    // When something is selected after the release, its frame range is marked in the timeline, but
    // only if its slot still holds a live element.
    if (first > 0) {
        host.RefreshPropertyPanel();
        if (state.IsLiveElement(first)) {
            const ElementRecord& e = state.Element(first);
            MarkFrameRange(state, e.FirstFrame, e.LastFrame, false);
        }
        return;
    }
    if (host.PropertyBoxVisible()) {
        host.HidePropertyBox();
    }
    // The previous selection's marks are cleared only if something was selected when the button
    // went down.
    if (edit.FirstSelected > 0) {
        ClearElementRangeMarks(state);
    }
}

void StageRightButtonDown(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y,
                          int /*keys*/) {
    const POINT p = ToStage(state, x, y);
    // Read before the reset below, which would hide it.
    const bool wasOpen = state.RubberBandState == 2;
    state.RubberBandState = 0;
    StageContext c{state, edit, host};
    ToolFor(state.CurrentTool).RightPress(c, p.x, p.y, wasOpen);
}

bool StageKeyDown(DesignerState& /*state*/, StageEditState& /*edit*/, StageHost& /*host*/, int key,
                  int keys) {
    // Ctrl+Enter belongs to the in-place text box; on the board it is swallowed.
    return !(key == kEnterKey && keys == 1);
}

void RubberBandSelect(DesignerState& state) {
    // One 0 entry acts as the placeholder for the first hit, so an empty result still leaves
    // front() at 0.
    state.SelectionList.assign(1, 0);
    const RECT d = state.DragRect;
    const int count = static_cast<int>(state.ElementList.size());
    // Element numbers are 1-based, from 1 to ElementList.size().
    for (int n = 1; n <= count; ++n) {
        // A released slot is no element, whatever its last position was.
        if (!state.IsLiveElement(n)) {
            continue;
        }
        const ElementRecord& e = state.Element(n);
        if (state.CurrentFrame < e.FirstFrame || state.CurrentFrame > e.LastFrame) {
            continue;
        }
        const FrameState* s = e.StateForFrame(state.CurrentFrame);
        if (s == nullptr) {
            continue;
        }
        const int right = TruncToInt(static_cast<double>(s->Left) + s->Width);
        const int bottom = TruncToInt(static_cast<double>(s->Top) + s->Height);
        // The centre decides the hit: Left 10 and Width 5 give 10 + 2.5 = 12.5, passed to
        // TruncToInt.
        const int cx = TruncToInt(s->Left + s->Width / 2.0);
        const int cy = TruncToInt(s->Top + s->Height / 2.0);
        if (PointInRect(cx, cy, d) == 0) {
            continue;
        }
        // The first hit starts the bounds from its own rectangle; every later hit widens them.
        if (state.SelectionList.front() == 0) {
            state.SelectionList.front() = n;
            state.SelectionBounds = {s->Left, s->Top, right, bottom};
            continue;
        }
        state.SelectionList.push_back(n);
        RECT& b = state.SelectionBounds;
        b.left = std::min<int>(b.left, s->Left);
        b.top = std::min<int>(b.top, s->Top);
        b.right = std::max<int>(b.right, right);
        b.bottom = std::max<int>(b.bottom, bottom);
    }
}

void ClearElementRangeMarks(DesignerState& state) {
    bool cleared = false;
    // The table is walked from the start and stops at the first empty cell. Only the first run of
    // marked cells is cleared: marks 0,1,1,0,1 clear the second and third cells only.
    for (FrameCell& cell : state.FrameTable) {
        if (cell.HasContent == 0) {
            break;
        }
        if (cell.Mark == 1) {
            cell.Mark = 0;
            cleared = true;
        } else if (cleared) {
            break;
        }
    }
    if (cleared) {
        // Redraws only when some mark changed.
        DrawFrameCells(state);
    }
}
