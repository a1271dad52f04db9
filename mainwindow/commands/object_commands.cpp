/*
 * Carries out the edit-menu commands that act on the selection or the stage, working on
 * DesignerState. Each command reads the first entry of SelectionList and checks that it names a
 * live element. It then returns either an empty ChangeNotice or one that flags what needs
 * refreshing. The picture commands all go through GrabStagePicture. It turns drawing off, renders
 * the current frame into the stage memory DC while a CanvasCapture holds the canvas, copies out a
 * rectangle and turns drawing back on. A refusal string in the result tells callers why no bytes
 * came back.
 */
#include "mainwindow/commands/object_commands.h"

#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/pictures/clipboard_picture.h"
#include "document/pictures/picture_loading.h"
#include "document/render/render_frame.h"
#include "document/stage/canvas_capture.h"
#include "document/stage/drawing_switch.h"

#include <cmath>

namespace {

// Returns 0 when nothing is selected. Element numbers in use start at 1, so 0 never names an
// element.
int FirstSelected(const DesignerState& state) {
    return state.SelectionList.empty() ? 0 : state.SelectionList.front();
}

// The first selected element when it is one in use, else 0 after the message.
int SelectedForLayerMove(DesignerState& state, platform::UiServices& ui, const char* message) {
    // An id below 1, or one that is no longer in use, gets the message and a result of 0.
    const int e = FirstSelected(state);
    if (e < 1 || !state.IsLiveElement(e)) {
        ui.MessageBox(QString::fromUtf8(message), platform::MbOk, QString());
        return 0;
    }
    return e;
}

// Moves element e from its current layer to `to`, then shows the layer it ends on, read back from
// the record after the move. The view is optional; without one, only the notice reports the
// change.
ChangeNotice MoveToLayer(DesignerState& state, int e, int to) {
    MoveElementToLayer(state, e, state.Element(e).Layer, to);
    if (state.View != nullptr) {
        state.View->ShowLayerNumber(state.Element(e).Layer);
    }
    return Changed(change::Layers | change::Redraw);
}

} // namespace

ChangeNotice CopySelection(DesignerState& state) {
    // With nothing selected, the internal clipboard, paste offset and cut flag are left as they
    // were.
    if (FirstSelected(state) > 0) {
        state.InternalClipboard = state.SelectionList;
        // The paste offset starts from CopyOrigin. Clearing CutPending makes this a plain copy
        // even after an earlier cut.
        state.PasteOffset = state.CopyOrigin;
        state.CutPending = 0;
    }
    return {};
}

ChangeNotice CutSelection(DesignerState& state) {
    // CopySelection clears CutPending, so the flag has to be set after the copy.
    CopySelection(state);
    state.CutPending = 1;
    return {};
}

ChangeNotice MoveSelectionLayerUp(DesignerState& state, platform::UiServices& ui) {
    const int e = SelectedForLayerMove(state, ui, "请选择要上移的物体");
    if (e == 0) {
        return {};
    }
    // No upper bound is checked here; layer + 1 is passed on as it is.
    return MoveToLayer(state, e, state.Element(e).Layer + 1);
}

ChangeNotice MoveSelectionLayerDown(DesignerState& state, platform::UiServices& ui) {
    const int e = SelectedForLayerMove(state, ui, "请选择要下移的物体");
    // Layer 0 is the bottom, so a move down from it changes nothing and returns an empty notice.
    if (e == 0 || state.Element(e).Layer <= 0) {
        return {};
    }
    return MoveToLayer(state, e, state.Element(e).Layer - 1);
}

ChangeNotice MoveSelectionToBottomLayer(DesignerState& state, platform::UiServices& ui) {
    const int e = SelectedForLayerMove(state, ui, "请选择要上移的物体");
    if (e == 0) {
        return {};
    }
    return MoveToLayer(state, e, 0);
}

StageGrab GrabStagePicture(DesignerState& state, int x, int y, int width, int height, bool selectedOnly) {
    StageGrab grab;
    // Drawing is off from before the capture is made until after the capture is released at the
    // closing brace. This means the capture's destructor runs while drawing is still off.
    DrawingOff(state);
    {
        const CanvasCapture capture(state);
        // The requested rectangle is offset by the canvas origin inside the stage DC. For example,
        // with origin (10, 20) and x = 5, y = 0, the grab starts at (15, 20).
        if (capture.HoldsCanvas()) {
            RenderOptions options;
            options.CaptureOnly = 1;
            options.SelectedOnly = selectedOnly ? 1 : 0;
            RenderFrame(state, state.CurrentFrame, options);
            const CanvasSettingsRecord& canvas = state.CanvasSettings;
            grab.Bytes =
                GrabDcPicture(state.StageMemoryDC, canvas.OriginX + x, canvas.OriginY + y, width, height);
        } else {
            grab.Refusal = CanvasBufferRefusal(state);
        }
    }
    DrawingOn(state);
    return grab;
}

namespace {

// The grab on the system clipboard, or the message why there is none.
void CopyGrabToClipboard(const StageGrab& grab, platform::UiServices& ui) {
    // A refusal wins over any bytes, and the clipboard is left untouched.
    if (!grab.Refusal.isEmpty()) {
        ui.MessageBox(QStringLiteral("无法复制到剪贴板。\n") + grab.Refusal, platform::MbIconError,
                      QString());
        return;
    }
    PutBitmapOnClipboard(grab.Bytes);
}

} // namespace

ChangeNotice CopySelectedElementToClipboard(DesignerState& state, platform::UiServices& ui) {
    const int e = FirstSelected(state);
    if (e < 1 || !state.IsLiveElement(e)) {
        return {};
    }
    // The element may have no state for this frame. In that case nothing is copied and no message
    // is shown.
    const FrameState* s = state.Element(e).StateForFrame(state.CurrentFrame);
    if (s == nullptr) {
        return {};
    }
    // The rectangle is copied out of the frame state before GrabStagePicture renders the frame.
    const FrameState shown = *s;
    CopyGrabToClipboard(GrabStagePicture(state, shown.Left, shown.Top, shown.Width, shown.Height, true), ui);
    return {};
}

ChangeNotice CopyStageToClipboard(DesignerState& state, platform::UiServices& ui) {
    const CanvasSettingsRecord& canvas = state.CanvasSettings;
    // Grabs the whole canvas from (0, 0), with every element drawn.
    CopyGrabToClipboard(GrabStagePicture(state, 0, 0, canvas.Width, canvas.Height, false), ui);
    return {};
}

ChangeNotice MergeShapes(DesignerState& state, platform::UiServices& ui) {
    const int e = FirstSelected(state);
    if (e < 1 || !state.IsLiveElement(e)) {
        ui.MessageBox(QStringLiteral("请选择要合并的图形"), platform::MbOk, QString());
        return {};
    }
    int width = 0;
    int height = 0;
    // A single selection takes its rectangle from its own frame state and writes the corner into
    // SelectionBounds. Several selected elements use the bounds already stored there. Both cases
    // add 1 to the size, so a state 99 wide gives a width of 100.
    if (state.SelectionList.size() == 1) {
        const FrameState* s = state.Element(e).StateForFrame(state.CurrentFrame);
        if (s == nullptr) {
            return {};
        }
        state.SelectionBounds.left = s->Left;
        state.SelectionBounds.top = s->Top;
        width = s->Width + 1;
        height = s->Height + 1;
    } else {
        width = state.SelectionBounds.right - state.SelectionBounds.left + 1;
        height = state.SelectionBounds.bottom - state.SelectionBounds.top + 1;
    }
    const CanvasSettingsRecord& canvas = state.CanvasSettings;
    // Whatever lies off the canvas is cut away, on the near side first.
    int x = state.SelectionBounds.left;
    int y = state.SelectionBounds.top;
    int cutX = 0;
    int cutY = 0;
    // Example: on a canvas 200 wide, x = -30 with width 100 gives cutX = 30, x = 0 and width 70.
    // With x = 150 instead, cutX = 50 and width 50. Only one side is clipped per axis.
    if (x < 0) {
        cutX = -x;
        x = 0;
    } else if (x + width > canvas.Width) {
        cutX = x + width - canvas.Width;
    }
    if (y < 0) {
        cutY = -y;
        y = 0;
    } else if (y + height > canvas.Height) {
        cutY = y + height - canvas.Height;
    }
    width -= cutX;
    height -= cutY;
    // If nothing is left on the canvas, no element is made and no message is shown.
    if (width <= 0 || height <= 0) {
        return {};
    }
    StageGrab grab = GrabStagePicture(state, x, y, width, height, true);
    if (!grab.Refusal.isEmpty()) {
        ui.MessageBox(QStringLiteral("无法合并为位图。\n") + grab.Refusal, platform::MbIconError, QString());
        return {};
    }
    std::string picture = std::move(grab.Bytes);
    // An empty grab without a refusal also ends quietly.
    if (picture.empty()) {
        return {};
    }
    CreateElementOptions options;
    // The new element has one frame with delay 0 and the merged size. The canvas back colour is
    // passed as the transparent colour.
    options.delays = std::vector<int>{0};
    options.width = width;
    options.height = height;
    options.transparentColour = canvas.BackColour;
    CreateElement(state, {std::move(picture)}, options);
    return Changed(change::Elements | change::Layers | change::Frames | change::Redraw);
}

ChangeNotice CreateTween(DesignerState& state, platform::UiServices& ui) {
    const int e = FirstSelected(state);
    if (e < 1 || !state.IsLiveElement(e)) {
        ui.MessageBox(QStringLiteral("请选择要创建补间动画的图形"), platform::MbIconInformation, QString());
        return {};
    }
    // start comes from TimelineLast and end from TimelineFirst. span must be at least 2: frames 3
    // to 5 (span 2) tween only frame 4.
    const long long start = state.TimelineLast;
    const long long end = state.TimelineFirst;
    const long long span = end - start;
    if (span <= 1) {
        ui.MessageBox(QStringLiteral("最少经过三帧的图形才能创建补间动画"), platform::MbIconInformation,
                      QString());
        return {};
    }
    ElementRecord& record = state.Element(e);
    auto& states = record.States;
    const long long n = static_cast<long long>(states.size());
    // a and b are 1-based indexes into States, counted from the element's FirstFrame, and b is
    // capped at the number of states. Example: FirstFrame 2, start 3, end 7 and 10 states give a =
    // 2, b = 6.
    const long long a = start - record.FirstFrame + 1;
    const long long b = std::min(end - record.FirstFrame + 1, n);
    // Without a state at the start there is no size to step from.
    if (a < 1 || a > n) {
        return {};
    }
    const FrameState& from = states[static_cast<size_t>(a) - 1];
    const FrameState& to = states[static_cast<size_t>(b) - 1];
    const float stepW =
        static_cast<float>(static_cast<double>(to.Width - from.Width) / static_cast<double>(span));
    const float stepH =
        static_cast<float>(static_cast<double>(to.Height - from.Height) / static_cast<double>(span));
    const int fromW = from.Width;
    const int fromH = from.Height;
    // Only frames strictly between a and b change. The step divides by span rather than b - a.
    // Each gain is truncated toward zero, and half of it is taken off Left and Top so the centre
    // stays put. Example: from 40 wide to 60 over span 4 gives a step of 5, so frame a+1 becomes
    // 45 wide and its Left moves back by 2.5, truncated toward zero.
    for (long long k = a + 1; k <= b - 1; ++k) {
        FrameState& s = states[static_cast<size_t>(k) - 1];
        const int gw = static_cast<int>(std::trunc(static_cast<double>(k - a) * stepW));
        const int gh = static_cast<int>(std::trunc(static_cast<double>(k - a) * stepH));
        s.Width = fromW + gw;
        s.Height = fromH + gh;
        s.Left = static_cast<int>(std::trunc(s.Left - gw / 2.0));
        s.Top = static_cast<int>(std::trunc(s.Top - gh / 2.0));
    }
    return Changed(change::Elements | change::Redraw);
}
