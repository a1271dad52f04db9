/*
 * Runs the text tool on DesignerState::RubberBandState, which is 1 while a box rectangle is
 * dragged, 2 while the in-place box is open and 0 after it is discarded. Press starts a rectangle,
 * or closes the open box when it lands outside it. Drag resizes the rectangle or sets the pointer,
 * and Release asks the host to open the box. CommitTextEntry turns the box's text into a new text
 * element and then calls DiscardTextEntry, which hides the box and resets the state.
 */
#include "mainwindow/stage/text_tool.h"

#include "document/elements/text_font.h"
#include "document/geometry.h"
#include "document/stage/timer_service.h"
#include "mainwindow/stage/hit_test.h"
#include "mainwindow/stage/new_shape.h"
#include "mainwindow/stage/stage_editor.h"

namespace {

class Text : public StageTool {
public:
    void Press(StageContext& c, int x, int y, int /*keys*/) const override {
        DesignerState& state = c.state;
        TextInProgressRecord& text = state.TextInProgress;
        if (state.RubberBandState == 2) {
            c.edit.HandleUnderMouse = HitHandle(state, c.edit, c.host, x, y);
            // Handle 0 means no handle lies under the pointer. If the point is also outside the
            // box, the box is discarded and state 1 begins, so this same press starts a new
            // rectangle below.
            if (c.edit.HandleUnderMouse == 0 && PointInRectF(x, y, text.Rect) == 0) {
                // A press outside the box closes it and starts the next one.
                DiscardTextEntry(c);
                state.RubberBandState = 1;
            }
        }
        if (state.RubberBandState != 2) {
            text.Rect = {static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f};
        } else if (!state.SelectionList.empty()) {
            state.SelectionList.front() = 0;
        }
    }

    void Drag(StageContext& c, int x, int y, int /*keys*/) const override {
        DesignerState& state = c.state;
        GpRectF& box = state.TextInProgress.Rect;
        if (state.RubberBandState == 1) {
            // Sizes are the signed distance from the pressed corner, so a drag up or to the left
            // gives a negative width or height.
            box.Width = static_cast<float>(x - static_cast<double>(box.X));
            box.Height = static_cast<float>(y - static_cast<double>(box.Y));
        } else if (state.RubberBandState == 2 && PointInRectF(x, y, box) == 1) {
            SetStagePointer(c.edit, c.host, PointerIBeam);
            return;
        }
        if (HitHandle(state, c.edit, c.host, x, y) == 0) {
            SetStagePointer(c.edit, c.host, PointerCross);
        }
    }

    bool Release(StageContext& c, int /*x*/, int /*y*/) const override {
        DesignerState& state = c.state;
        const GpRectF box = state.TextInProgress.Rect;
        // The width must exceed 5 pixels. A 5-wide drag or a leftward drag (negative width) opens
        // no box, and the call returns true. The height is not checked.
        if (!(box.Width - 5.0 > 1e-7)) {
            return true; // too narrow: the gesture is dropped
        }
        if (state.RubberBandState != 2) {
            // The rectangle is in canvas coordinates, so the canvas origin is added back for the
            // host: origin X 20 and box X 100 open the box at 120.
            c.host.OpenTextBox(TruncToInt(state.CanvasSettings.OriginX + static_cast<double>(box.X)),
                               TruncToInt(state.CanvasSettings.OriginY + static_cast<double>(box.Y)),
                               TruncToInt(box.Width), TruncToInt(box.Height));
            state.RubberBandState = 2;
        } else if (c.edit.HandleUnderMouse > 0) {
            c.edit.HandleUnderMouse = 0;
            c.host.FocusTextBox();
        }
        return false;
    }

    void RightPress(StageContext& c, int /*x*/, int /*y*/, bool /*wasOpen*/) const override {
        DiscardTextEntry(c);
    }
};

} // namespace

bool TextEntryKeyDown(StageContext& c, int key, int keys) {
    // keys must be exactly 1, Ctrl with no other modifier; Shift+Ctrl+Enter therefore goes to the
    // box.
    if (key == kEnterKey && keys == 1) {
        CommitTextEntry(c);
        return false;
    }
    return true;
}

void CommitTextEntry(StageContext& c) {
    DesignerState& state = c.state;
    TextInProgressRecord& text = state.TextInProgress;
    text.Text = c.host.TextBoxText();
    const int n = StartNewShape(state, KindText);
    ElementRecord& e = state.Element(n);
    FrameState& s = e.States.front();
    // The first frame state takes the box's rectangle, with its left edge moved kPlacedTextShift
    // (2.0) pixels to the left, plus the colour and size typed with.
    s.Left = TruncToInt(text.Rect.X - kPlacedTextShift);
    s.Top = TruncToInt(text.Rect.Y);
    s.Width = TruncToInt(text.Rect.Width);
    s.Height = TruncToInt(text.Rect.Height);
    s.TextColour = text.TextColour;
    s.FontSize = text.FontSize;
    TextStyle& t = e.Text;
    t.TextRect = text.Rect;
    t.Text = text.Text;
    t.FontName = text.FontName;
    t.FontSize = text.FontSize;
    t.FontStyle = text.FontStyle;
    t.TextColour = text.TextColour;
    // The font object is built only after the name, size and style have been copied into the style
    // record.
    CreateTextFont(t);
    t.TextBrush.CreateSolidFill(text.Brush.GetSolidFillColor());
    FinishNewElement(state, c.host, n);
    DiscardTextEntry(c);
    c.host.ClearTextBox();
    SetStagePointer(c.edit, c.host, PointerCross);
    // A null DrawTimer is allowed; in that case no interval is set.
    if (state.DrawTimer != nullptr) {
        state.DrawTimer->SetInterval(1);
    }
}

void DiscardTextEntry(StageContext& c) {
    // The box keeps its text here; CommitTextEntry clears it afterwards. Zeroing Width also means
    // any later Release without a new drag is dropped as too narrow.
    c.host.HideTextBox();
    c.state.TextInProgress.Rect.Width = 0;
    c.state.RubberBandState = 0;
    c.state.TextInProgress.Text.clear();
}

const StageTool& TextTool() {
    // One tool object serves every call. Its methods are const and keep all state in the
    // StageContext they are given.
    static const Text tool;
    return tool;
}
