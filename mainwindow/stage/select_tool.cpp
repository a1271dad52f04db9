// The select tool: the selection rules of a press, the move of the selection or the rubber band
// while dragging, and the rubber-band selection on release.
#include "document/geometry.h"
#include "document/helpers.h"
#include "mainwindow/stage/handle_drag.h"
#include "mainwindow/stage/hit_test.h"
#include "mainwindow/stage/stage_editor.h"
#include "mainwindow/stage/stage_tool.h"

#include <algorithm>

namespace {

// Proportions of element e in the current frame for a proportional resize. A side of 0 gives no
// ratio that divides by it (the old value stays), so no NaN reaches a size.
void TakeResizeRatios(DesignerState& state, StageEditState& edit, int e) {
    if (!state.IsLiveElement(e)) {
        return;
    }
    const ElementRecord& r = state.Element(e);
    const FrameState* s = r.StateForFrame(state.CurrentFrame);
    if (s == nullptr || state.CurrentFrame < r.FirstFrame || state.CurrentFrame > r.LastFrame) {
        return;
    }
    auto& q = edit.ResizeRatios;
    auto& taken = edit.RatioTaken;
    const double w = s->Width;
    const double h = s->Height;
    const auto take = [&](size_t i, double value, double side) {
        taken[i] = side != 0;
        if (taken[i]) {
            q[i] = value / side;
        }
    };
    take(0, h, w);
    take(1, r.CentreX, w);
    take(2, r.CentreY, h);
    if (r.BrushType == 2 && s->Points.size() >= 2) {
        take(3, s->Points[0].X, w);
        take(4, s->Points[1].X, w);
        take(5, s->Points[0].Y, h);
        take(6, s->Points[1].Y, h);
    }
}

void PressSelect(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y, int keys) {
    state.DragRect = {x, y, x, y};
    edit.HandleUnderMouse = HitHandle(state, edit, host, x, y);
    std::vector<int>& sel = state.SelectionList;
    if (edit.HandleUnderMouse == 0) {
        if (keys == 2) {
            const int e = HitElement(state, x, y);
            if (e > 0) {
                if (sel.front() == 0) {
                    sel.front() = e;
                } else if (std::find(sel.begin(), sel.end(), e) == sel.end()) {
                    sel.push_back(e);
                    ComputeSelectionBounds(state);
                }
            }
        } else {
            // A press inside the bounds of a multiple selection keeps it, so it can be dragged whole.
            if (sel.size() > 1 && PointInRect(x, y, state.SelectionBounds) == 0) {
                sel.assign(1, 0);
            }
            if (sel.size() == 1) {
                sel.front() = HitElement(state, x, y);
            }
        }
        state.OutsideCanvasClick = 0;
        const CanvasSettingsRecord& canvas = state.CanvasSettings;
        if (sel.front() == 0 && PointInBounds(x, y, 0, 0, canvas.Width, canvas.Height) == 0) {
            state.OutsideCanvasClick = 1;
        }
        return;
    }
    if (sel.front() > 0) {
        TakeResizeRatios(state, edit, sel.front());
    }
}

void MoveSelection(DesignerState& state, int x, int y, int keys) {
    const int dx = TruncToInt(static_cast<double>(x) - state.MouseStagePoint.x);
    const int dy = TruncToInt(static_cast<double>(y) - state.MouseStagePoint.y);
    for (const int n : state.SelectionList) {
        if (!state.IsLiveElement(n)) {
            continue;
        }
        ElementRecord& r = state.Element(n);
        // An element not shown in this frame has no state here and stays where it is.
        FrameState* s = r.StateForFrame(state.CurrentFrame);
        if (s == nullptr || state.CurrentFrame < r.FirstFrame || state.CurrentFrame > r.LastFrame) {
            continue;
        }
        if (r.Kind == KindSegment && keys == 1) {
            for (FrameState& each : r.States) {
                each.Left = TruncToInt(static_cast<double>(each.Left) + dx);
                each.Top = TruncToInt(static_cast<double>(each.Top) + dy);
            }
        } else {
            s->Left = TruncToInt(static_cast<double>(s->Left) + dx);
            s->Top = TruncToInt(static_cast<double>(s->Top) + dy);
        }
        if (r.Kind != KindPicture && r.Kind != KindSegment) {
            if (r.BrushType == 2) {
                RebuildElementGradient(state, r, *s);
            }
        }
    }
    if (state.SelectionList.size() > 1) {
        RECT& b = state.SelectionBounds;
        b = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    }
    state.MouseStagePoint = {x, y};
}

class Select : public StageTool {
public:
    void Press(StageContext& c, int x, int y, int keys) const override {
        PressSelect(c.state, c.edit, c.host, x, y, keys);
    }

    void Drag(StageContext& c, int x, int y, int keys) const override {
        if (c.state.SelectionList.front() > 0) {
            MoveSelection(c.state, x, y, keys);
            return;
        }
        c.state.DragRect.right = x;
        c.state.DragRect.bottom = y;
    }

    int HoverPointer(StageContext& c, int x, int y) const override {
        if (HitHandle(c.state, c.edit, c.host, x, y) > 0) {
            return c.edit.ShownPointer;
        }
        return HitElement(c.state, x, y) > 0 ? PointerSizeAll : PointerCross;
    }

    // The menu 编辑(&T) at the pointer; a paste chosen from it is meant for the pressed point.
    void RightPress(StageContext& c, int x, int y, bool /*wasOpen*/) const override {
        if (!c.host.EditMenuOffered()) {
            return;
        }
        c.state.CopyOrigin = {x, y};
        c.state.PasteFlag = 1;
        const int saved = c.edit.ShownPointer;
        SetStagePointer(c.edit, c.host, PointerArrow);
        c.host.OpenEditMenu(TruncToInt(static_cast<double>(x) + c.state.CanvasSettings.OriginX),
                            TruncToInt(static_cast<double>(y) + c.state.CanvasSettings.OriginY));
        SetStagePointer(c.edit, c.host, saved);
    }

    bool Release(StageContext& c, int /*x*/, int /*y*/) const override {
        const RECT& d = c.state.DragRect;
        if ((d.left != d.right || d.top != d.bottom) && c.state.SelectionList.size() == 1) {
            RubberBandSelect(c.state);
        }
        return true;
    }
};

} // namespace

const StageTool& SelectTool() {
    static const Select tool;
    return tool;
}
