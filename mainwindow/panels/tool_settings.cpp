/*
 * Turns the tool pane's control events into changes of DesignerState. ApplyToolSetting switches on
 * the control, returns a default result (Applied false, nothing to show) for any event that
 * control does not act on, writes the value otherwise, and reports the text the control should
 * show and how the stage's typing box should look. Done builds every result that acted.
 * FontSizeEntered rebuilds the typing font. The remaining free functions fill the layer list,
 * clear the current frame and run the key-check tick.
 */
#include "mainwindow/panels/tool_settings.h"

#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/geometry.h"
#include "document/stage/drawing_switch.h"
#include "document/stage/timer_service.h"

#include <algorithm>

namespace {

using T = ToolControl;

// Only TextChanged counts as typing; Enter, FocusLost and Selected do not.
bool Typed(PropertyEvent event) {
    return event == PropertyEvent::TextChanged;
}

// Every result that acts goes through here, so Applied is true exactly when state was written;
// with no argument the control keeps its text.
ToolEditResult Done(std::optional<QString> show = std::nullopt) {
    ToolEditResult result;
    result.Applied = true;
    result.Show = std::move(show);
    return result;
}

// The size is stored as BoxInt reads it, with no lower bound here; a size of 0 or less still
// reaches FontPixels, and ShowTypingLook ignores such a size.
ToolEditResult FontSizeEntered(DesignerState& state, const PropertyInput& input) {
    TextInProgressRecord& text = state.TextInProgress;
    const int size = BoxInt(input.Text);
    text.FontSize = size;
    // The record's old font is released before a new one is created with the family, size and
    // style already stored.
    text.Font.DeleteFont();
    text.Font.CreateFont(text.FontFamily, static_cast<float>(size), text.FontStyle, UnitPixel);
    ToolEditResult result = Done();
    // In pixels, as the stage draws the text: points would round the size and follow the
    // screen's resolution.
    result.Typing.FontPixels = size;
    return result;
}

} // namespace

// Gives "0", "1", "2" for a count of 3, and an empty list for 0 or a negative count.
QStringList LayerListItems(int layerCount) {
    QStringList items;
    for (int k = 0; k < layerCount; ++k) {
        items.push_back(QString::number(k));
    }
    return items;
}

ToolEditResult ApplyToolSetting(DesignerState& state, ToolControl control, PropertyEvent event,
                                const PropertyInput& input) {
    const bool colour = event == PropertyEvent::ColourChosen;
    switch (control) {
    case T::NewElementLayer: {
        // Selected comes from picking an item, TextChanged from typing; Enter and FocusLost end
        // the entry, and only they compare the whole text.
        const bool finished = event == PropertyEvent::Enter || event == PropertyEvent::FocusLost;
        if (event != PropertyEvent::Selected && !Typed(event) && !finished) {
            return {};
        }
        // Any layer the table can hold: layers above the top one are made when the first
        // element goes there. While typing, only a number no layer has (negative, past the last)
        // is brought back, so that typing goes on undisturbed; once the entry ends the box shows
        // the layer taken ("abc" is 0).
        const int typed = BoxInt(input.Text);
        state.NewElementLayer = ClampLayer(typed);
        const QString taken = QString::number(state.NewElementLayer);
        // While typing, the box is rewritten only when ClampLayer moved the number. On finish, any
        // text that differs from the decimal form of the layer taken is replaced, even when the
        // number itself was kept.
        const bool rewrite = finished ? input.Text != taken : state.NewElementLayer != typed;
        return Done(rewrite ? std::optional<QString>(taken) : std::nullopt);
    }
    case T::PointType:
        if (event != PropertyEvent::Selected) {
            return {};
        }
        // Item 1 (贝塞尔曲线) stores 3; item 0 and any other index store 1.
        state.CurrentPointType = input.Index == 1 ? 3 : 1;
        return Done();
    case T::LongCurveMinSegment:
    case T::TraceRadius:
    case T::TracePointInterval:
    case T::PatternRangeMax:
    case T::PatternTransparencyMin: {
        if (!Typed(event)) {
            return {};
        }
        const int value = BoxInt(input.Text);
        // The case labels above admit only five controls, so the last branch of this chain is
        // reached only for PatternTransparencyMin.
        int& target = control == T::LongCurveMinSegment  ? state.LongCurveMinSegment
                      : control == T::TraceRadius        ? state.TraceRadius
                      : control == T::TracePointInterval ? state.TracePointInterval
                      : control == T::PatternRangeMax    ? state.PatternSettings.RangeMax
                                                         : state.PatternSettings.TransparencyMin;
        target = value;
        return Done();
    }
    case T::PenColour:
        if (!colour) {
            return {};
        }
        // The pen object and the stored colour are both set, so later drawing and anything reading
        // PenColour agree.
        state.DrawStyle.Pen.SetPenColor(MakeArgb(input.Colour, 0xFF));
        state.DrawStyle.PenColour = input.Colour;
        return Done();
    case T::BrushColour2:
        if (!colour) {
            return {};
        }
        state.DrawStyle.BrushColour2 = input.Colour;
        // The gradient runs from the stored first brush colour to the new second one; the first
        // colour is read, not changed.
        state.DrawStyle.GradientBrush.SetLineColors(MakeArgb(state.DrawStyle.BrushColour),
                                                    MakeArgb(input.Colour));
        return Done();
    case T::TextColour: {
        if (!colour) {
            return {};
        }
        state.TextInProgress.TextColour = input.Colour;
        state.TextInProgress.Brush.SetSolidFillColor(MakeArgb(input.Colour));
        ToolEditResult result = Done();
        result.Typing.TextColour = input.Colour;
        return result;
    }
    case T::FontStyle: {
        if (event != PropertyEvent::Selected) {
            return {};
        }
        const int style = FontStyleOfIndex(input.Index);
        state.TextInProgress.FontStyle = style;
        ToolEditResult result = Done();
        // Style 3 sets both Bold and Italic; 0 and the styles above 3 clear both.
        result.Typing.Bold = style == 1 || style == 3;
        result.Typing.Italic = style == 2 || style == 3;
        // Focus goes back to the typing box, which the combo box took when it dropped down.
        result.Typing.TakeFocus = true;
        return result;
    }
    case T::FontSize:
        if (event != PropertyEvent::Enter) {
            return {};
        }
        return FontSizeEntered(state, input);
    }
    return {};
}

ChangeNotice ClearCurrentFrame(DesignerState& state) {
    DeleteElementsOfCurrentFrame(state);
    // The selection list keeps a single entry, 0.
    state.SelectionList.assign(1, 0);
    return Changed(change::Elements | change::Selection | change::Layers | change::Redraw);
}

// Returns false and keeps the timer running while the left button is held, so the check repeats on
// the next tick.
bool KeyCheckTick(DesignerState& state, bool leftButtonDown) {
    if (leftButtonDown) {
        return false;
    }
    if (state.KeyCheckTimer != nullptr) {
        // With no timer, drawing is still switched on and true is returned.
        state.KeyCheckTimer->SetInterval(0);
    }
    DrawingOn(state);
    return true;
}
