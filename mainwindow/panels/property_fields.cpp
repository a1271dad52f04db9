/*
 * Applies the property panel's edits to the selected element and fills the panel from it.
 * ApplyPropertyEdit finds the control's row in a fixed table and checks that the row accepts the
 * event. It then runs the row's writer on an Edit that bundles state, UI services, event and
 * input. The writer changes the element, or its state at SelectedStateIndex, and returns the parts
 * to refresh plus any text the control must show instead. ShowSelectedElement sets SelectedElement
 * and SelectedStateIndex, which the writers read, so edits reach the element and frame last shown.
 */
#include "mainwindow/panels/property_fields.h"

#include "document/draft/draft_document.h"
#include "document/draft/draft_numbers.h"
#include "document/elements/layers.h"
#include "document/elements/text_font.h"
#include "document/geometry.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using P = PropertyControl;

// One bit per PropertyEvent value, so a row's accepted events fit in one mask. ApplyPropertyEdit
// shifts the incoming event the same way before testing the mask.
enum EventBit : unsigned {
    OnEnter = 1u << static_cast<unsigned>(PropertyEvent::Enter),
    OnFocusLost = 1u << static_cast<unsigned>(PropertyEvent::FocusLost),
    OnTextChanged = 1u << static_cast<unsigned>(PropertyEvent::TextChanged),
    OnSelected = 1u << static_cast<unsigned>(PropertyEvent::Selected),
    OnColour = 1u << static_cast<unsigned>(PropertyEvent::ColourChosen),
};

// Typed boxes commit both on Enter and on losing focus. kElementRedraw is what most element edits
// report.
constexpr unsigned kTyped = OnEnter | OnFocusLost;
constexpr unsigned kElementRedraw = change::Elements | change::Redraw;

// Holds only references, so an Edit is good for one call and must not outlive the state, services
// or input it was built from.
struct Edit {
    DesignerState& state;
    platform::UiServices& ui;
    PropertyEvent event;
    const PropertyInput& input;

    // The element shown in the panel, or null when it no longer exists.
    ElementRecord* Element() const {
        // SelectedElement is checked anew on each call. An element released since the panel was
        // filled gives null, and the edit then does nothing.
        return state.IsLiveElement(state.SelectedElement) ? &state.Element(state.SelectedElement) : nullptr;
    }
    // Its state SelectedStateIndex, or null.
    FrameState* Shown() const {
        ElementRecord* e = Element();
        const int i = state.SelectedStateIndex;
        // SelectedStateIndex is 1-based, so 0, a negative value or an index past the last state
        // gives null.
        if (e == nullptr || i < 1 || static_cast<size_t>(i) > e->States.size()) {
            return nullptr;
        }
        return &e->States[static_cast<size_t>(i) - 1];
    }
    // Typed numbers go through the draft number readers. Truth turns any non-zero list index into
    // 1.
    int Int() const { return BoxInt(input.Text); }
    float Number() const { return BoxNumber(input.Text); }
    int Truth() const { return input.Index != 0 ? 1 : 0; }
};

// The handled flag is set, then come the change flags and an optional text for the control.
// Handlers that skip return a default-built result instead.
PropertyEditResult Applied(unsigned flags, std::optional<QString> show = std::nullopt) {
    return PropertyEditResult{true, Changed(flags), std::move(show)};
}

// An edit of one field of the element.
template <typename Write> PropertyEditResult OnElement(const Edit& edit, Write write) {
    // With no live element, nothing is written and no change is reported.
    ElementRecord* e = edit.Element();
    if (e == nullptr) {
        return {};
    }
    write(*e);
    return Applied(kElementRedraw);
}

// An edit of one field of the shown state.
template <typename Write> PropertyEditResult OnState(const Edit& edit, Write write) {
    // Both the element and the shown state must exist, or nothing is written.
    ElementRecord* e = edit.Element();
    FrameState* s = edit.Shown();
    if (e == nullptr || s == nullptr) {
        return {};
    }
    write(*e, *s);
    return Applied(kElementRedraw);
}

void RebuildTextFont(TextStyle& text) {
    CreateTextFont(text);
}

void ApplyColourKey(ElementRecord& e) {
    // No key colour (-1) means no key: keying MakeArgb(-1) would make white see-through.
    if (e.TransparentColour < 0) {
        e.ImageAttributes.SetImageAttributesColorKeys2();
        return;
    }
    // The same colour is given as both bounds of the key range, so only that one colour is keyed.
    const ARGB key = MakeArgb(e.TransparentColour);
    e.ImageAttributes.SetImageAttributesColorKeys(key, key);
}

PropertyEditResult DisplayRange(const Edit& edit, bool first) {
    ElementRecord* e = edit.Element();
    if (e == nullptr) {
        return {};
    }
    // With display frames 5..20, entering 25 as the first frame is refused with a message. The box
    // is told to show 5 again, and no change is reported. Equal ends are allowed.
    const int n = edit.Int();
    if (first && n > e->LastFrame) {
        edit.ui.MessageBox(QStringLiteral("始显示帧不得大于末显示帧"), platform::MbOk, QString());
        return PropertyEditResult{true, {}, QString::number(e->FirstFrame)};
    }
    if (!first && n < e->FirstFrame) {
        edit.ui.MessageBox(QStringLiteral("末显示帧不得小于始显示帧"), platform::MbOk, QString());
        return PropertyEditResult{true, {}, QString::number(e->LastFrame)};
    }
    // This is the only element edit that also reports change::Frames.
    SetElementDisplayRange(edit.state, edit.state.SelectedElement, first ? n : 0, first ? 0 : n);
    return Applied(change::Elements | change::Frames | change::Redraw);
}

PropertyEditResult CanvasSide(const Edit& edit, int& side) {
    // A 0 or negative entry becomes 1. The side is stored on focus loss as well, but only Enter
    // reports the stage and redraw changes; focus loss reports none.
    side = std::clamp(edit.Int(), 1, kDraftMaxCanvasSide);
    return Applied(edit.event == PropertyEvent::Enter ? change::Stage | change::Redraw : 0u);
}

// Capture-free lambdas convert to the apply function pointer, which is why every row reaches its
// values through the Edit.
struct Handler {
    PropertyControl control;
    unsigned events;
    PropertyEditResult (*apply)(const Edit&);
};

// Built once, on first use. ApplyPropertyEdit acts on the first row naming a control, and a
// control with no row, such as Id, Width or Height, is ignored.
const std::vector<Handler>& Handlers() {
    static const std::vector<Handler> table = {
        {P::Name, kTyped,
         [](const Edit& d) {
             // The name is stored as GBK bytes, the form GbkToQString reads back when the panel is
             // filled.
             return OnElement(d, [&](ElementRecord& e) { e.Name = platform::QStringToGbk(d.input.Text); });
         }},
        {P::Left, kTyped,
         [](const Edit& d) {
             // Left, Top, Angle and Transparency change only the state of the frame on show, not
             // the element's other frames.
             return OnState(d, [&](ElementRecord&, FrameState& s) { s.Left = d.Int(); });
         }},
        {P::Top, kTyped,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord&, FrameState& s) { s.Top = d.Int(); });
         }},
        {P::CentreX, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.CentreX = d.Int(); });
         }},
        {P::CentreY, OnEnter | OnTextChanged,
         [](const Edit& d) {
             // CentreY is written on Enter and on every text change, but not on focus loss.
             return OnElement(d, [&](ElementRecord& e) { e.CentreY = d.Int(); });
         }},
        {P::Layer, OnSelected | OnEnter,
         [](const Edit& d) -> PropertyEditResult {
             ElementRecord* e = d.Element();
             if (e == nullptr) {
                 return {};
             }
             // Any layer the table can hold, as for new elements: the layers grow to it.
             const int to = ClampLayer(d.Int());
             // The element's current layer is passed as the layer it leaves. The box is then told
             // to show e->Layer, the layer the element ended on.
             MoveElementToLayer(d.state, d.state.SelectedElement, e->Layer, to);
             return Applied(change::Layers | change::Redraw, QString::number(e->Layer));
         }},
        {P::FirstFrame, OnSelected | OnEnter,
         [](const Edit& d) {
             return DisplayRange(d, true);
         }},
        {P::LastFrame, OnSelected | OnEnter,
         [](const Edit& d) {
             return DisplayRange(d, false);
         }},
        {P::Hidden, OnSelected,
         [](const Edit& d) {
             // Hidden, Moving and PlaySegment store the list index as it is. DirectionalMove and
             // FollowPath store 1 only for index 1, and the Truth fields store 1 for any non-zero
             // index.
             return OnElement(d, [&](ElementRecord& e) { e.Hidden = static_cast<short>(d.input.Index); });
         }},
        {P::Moving, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.Moving = static_cast<short>(d.input.Index); });
         }},
        {P::PlayAnimation, OnSelected,
         [](const Edit& d) {
             return OnElement(d,
                              [&](ElementRecord& e) { e.PlaySegment = static_cast<short>(d.input.Index); });
         }},
        {P::DirectionalMove, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.DirectionalMove = d.input.Index == 1 ? 1 : 0; });
         }},
        {P::FollowAngle, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.FollowPath = d.input.Index == 1 ? 1 : 0; });
         }},
        {P::TimedRotation, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.TimedRotation = d.Truth(); });
         }},
        {P::DestroyAtEdge, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.DestroyAtEdge = d.Truth(); });
         }},
        {P::DestroyWhenStopped, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.DestroyWhenStopped = d.Truth(); });
         }},
        {P::Direction, OnSelected | kTyped,
         [](const Edit& d) {
             // On a list choice too, the value is read from input.Text, so the caller passes the
             // chosen entry's text.
             return OnElement(d, [&](ElementRecord& e) { e.Direction = d.Number(); });
         }},
        {P::MoveInterval, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.MoveInterval = d.Int(); });
         }},
        {P::MoveStep, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.MoveStep = d.Int(); });
         }},
        {P::MoveCount, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.MoveCount = d.Int(); });
         }},
        {P::PlayCount, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.PlayCount = d.Int(); });
         }},
        {P::Angle, kTyped,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord&, FrameState& s) { s.Angle = d.Number(); });
         }},
        {P::RotationStep, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.RotationStep = d.Number(); });
         }},
        {P::RotationInterval, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) { e.RotationInterval = d.Int(); });
         }},
        {P::Transparency, kTyped,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord&, FrameState& s) { s.Transparency = d.Int(); });
         }},
        {P::TransparentColour, kTyped,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) {
                 e.TransparentColour = d.Int();
                 // The key is rebuilt at once, so drawing after this edit uses the new colour, or
                 // no key when the value is negative.
                 ApplyColourKey(e);
             });
         }},
        {P::TransparentPicker, OnColour,
         [](const Edit& d) -> PropertyEditResult {
             const QString text = QString::number(d.input.Colour);
             // The picked colour goes through the TransparentColour row as a focus loss, with its
             // number as text, so typing and picking store and key alike. Show then puts that
             // number into the text box.
             PropertyEditResult r = ApplyPropertyEdit(d.state, d.ui, P::TransparentColour,
                                                      PropertyEvent::FocusLost, PropertyInput{text, -1, 0});
             r.Show = text;
             return r;
         }},
        {P::PenColour, OnColour,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord& e, FrameState& s) {
                 s.PenColour = d.input.Colour;
                 // Both the state's window-form colour and the element's pen are written.
                 e.Pen.SetPenColor(MakeArgb(d.input.Colour));
             });
         }},
        {P::BrushColour, OnColour,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord& e, FrameState& s) {
                 s.BrushColour = d.input.Colour;
                 e.Brush.SetSolidFillColor(MakeArgb(d.input.Colour));
             });
         }},
        {P::PenWidth, kTyped,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord& e, FrameState& s) {
                 s.PenWidth = d.Int();
                 // The state keeps the integer width, and the pen gets it as a REAL.
                 e.Pen.SetPenWidth(static_cast<REAL>(s.PenWidth));
             });
         }},
        {P::TextColour, OnColour,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord&, FrameState& s) { s.TextColour = d.input.Colour; });
         }},
        {P::FontSize, kTyped,
         [](const Edit& d) {
             return OnState(d, [&](ElementRecord&, FrameState& s) { s.FontSize = d.Int(); });
         }},
        {P::FontName, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) {
                 e.Text.FontName = platform::QStringToGbk(d.input.Text);
                 // The text font is built again after a name or style change, since it is made
                 // from both.
                 RebuildTextFont(e.Text);
             });
         }},
        {P::FontStyle, OnSelected,
         [](const Edit& d) {
             return OnElement(d, [&](ElementRecord& e) {
                 // List index 5 stands for style value 8; every other index is its own style
                 // value.
                 e.Text.FontStyle = FontStyleOfIndex(d.input.Index);
                 RebuildTextFont(e.Text);
             });
         }},
        {P::Text, OnEnter,
         [](const Edit& d) {
             return OnElement(d,
                              [&](ElementRecord& e) { e.Text.Text = platform::QStringToGbk(d.input.Text); });
         }},
        {P::CanvasWidth, kTyped,
         [](const Edit& d) {
             // The side is written straight into CanvasSettings through the reference. Canvas rows
             // need no element, so they act even with nothing selected.
             return CanvasSide(d, d.state.CanvasSettings.Width);
         }},
        {P::CanvasHeight, kTyped,
         [](const Edit& d) {
             return CanvasSide(d, d.state.CanvasSettings.Height);
         }},
        {P::BackgroundColour, OnColour,
         [](const Edit& d) {
             CanvasSettingsRecord& canvas = d.state.CanvasSettings;
             // Alpha 0xFF makes the background opaque. The window-form colour is kept beside it in
             // BackColour.
             canvas.BackArgb = static_cast<int>(MakeArgb(d.input.Colour, 0xFF));
             canvas.BackBrush.SetSolidFillColor(static_cast<ARGB>(canvas.BackArgb));
             canvas.BackColour = d.input.Colour;
             return Applied(change::Redraw);
         }},
    };
    return table;
}

void ShowNumber(PropertyView& view, PropertyControl control, long long value) {
    view.Texts[control] = QString::number(value);
}

QString FloatText(float value) {
    // Seven significant digits in 'g' form, about what a float holds, so 0.1f shows as 0.1 rather
    // than its double expansion.
    return QString::number(static_cast<double>(value), 'g', 7);
}

} // namespace

int BoxInt(const QString& text) {
    // Box text is read by the same reader as draft numbers, after conversion to GBK bytes.
    return ReadDraftWhole(platform::QStringToGbk(text));
}

float BoxNumber(const QString& text) {
    return ReadDraftFloat(platform::QStringToGbk(text));
}

int FontStyleOfIndex(int index) {
    // Index 5 gives 8 and 3 gives 3.
    return index == 5 ? 8 : index;
}

int IndexOfFontStyle(int style) {
    // The inverse of FontStyleOfIndex: 8 gives 5, and any other style is its own index.
    return style == 8 ? 5 : style;
}

QString SpinText(const QString& text, bool up, int minimum) {
    // Done in long long so that 2147483647 + 1 does not overflow; the clamp then holds it at
    // INT32_MAX. Down stops at minimum: with minimum 0, "0" stays 0, and a value already below
    // minimum is left as it is.
    long long value = BoxInt(text);
    if (up) {
        value += 1;
    } else if (value > minimum) {
        value -= 1;
    }
    return QString::number(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int PropertyScrollTop(int panelHeight, int containerHeight, int position) {
    // Rows that fit in the frame do not scroll, least of all downwards.
    const int span = std::max(panelHeight - containerHeight - 3, 0);
    // A 500-high panel in a 300-high frame gives a span of 197. Position 1 gives top 0, and
    // position 51 gives -98.5, which trunc cuts toward zero to -98.
    return static_cast<int>(std::trunc(-static_cast<double>(span) * (position - 1) / 100.0));
}

PropertyEditResult ApplyPropertyEdit(DesignerState& state, platform::UiServices& ui, PropertyControl control,
                                     PropertyEvent event, const PropertyInput& input) {
    const unsigned bit = 1u << static_cast<unsigned>(event);
    for (const Handler& handler : Handlers()) {
        if (handler.control == control) {
            // A row that rejects the event ends the search at once, and nothing is applied.
            if ((handler.events & bit) == 0) {
                return {};
            }
            return handler.apply(Edit{state, ui, event, input});
        }
    }
    return {};
}

std::optional<PropertyView> ShowSelectedElement(DesignerState& state) {
    // The panel shows only the first selected element.
    const int n = state.SelectionList.empty() ? 0 : state.SelectionList.front();
    if (n < 1 || !state.IsLiveElement(n)) {
        return std::nullopt;
    }
    const ElementRecord& e = state.Element(n);
    // Outside its display range at the current frame, the element has no state to show, so no view
    // is made.
    if (state.CurrentFrame < e.FirstFrame || state.CurrentFrame > e.LastFrame) {
        return std::nullopt;
    }
    // States are counted from the element's first frame, starting at 1: with frames 5..20 and
    // current frame 7, the index is 3 and the state is States[2].
    const int index = state.CurrentFrame - e.FirstFrame + 1;
    if (static_cast<size_t>(index) > e.States.size()) {
        return std::nullopt;
    }
    // Stored for the edit handlers, so later edits go to this element and state until the next
    // show.
    state.SelectedElement = n;
    state.SelectedStateIndex = index;
    const FrameState& s = e.States[static_cast<size_t>(index) - 1];

    PropertyView view;
    ShowNumber(view, P::Id, e.Id);
    view.Texts[P::Name] = platform::GbkToQString(e.Name);
    ShowNumber(view, P::Layer, e.Layer);
    ShowNumber(view, P::Left, s.Left);
    ShowNumber(view, P::Top, s.Top);
    ShowNumber(view, P::Width, s.Width);
    ShowNumber(view, P::Height, s.Height);
    ShowNumber(view, P::FirstFrame, e.FirstFrame);
    ShowNumber(view, P::LastFrame, e.LastFrame);
    view.Indexes[P::Moving] = e.Moving;
    ShowNumber(view, P::CentreX, e.CentreX);
    ShowNumber(view, P::CentreY, e.CentreY);
    view.Indexes[P::Hidden] = e.Hidden;
    ShowNumber(view, P::MoveCount, e.MoveCount);
    ShowNumber(view, P::MoveInterval, e.MoveInterval);
    ShowNumber(view, P::MoveStep, e.MoveStep);
    view.Indexes[P::DirectionalMove] = e.DirectionalMove != 0 ? 1 : 0;
    view.Texts[P::Direction] = FloatText(e.Direction);
    view.Indexes[P::DestroyAtEdge] = e.DestroyAtEdge != 0 ? 1 : 0;
    view.Indexes[P::DestroyWhenStopped] = e.DestroyWhenStopped != 0 ? 1 : 0;
    // Shown with the rest, so that Enter in these never writes another element's values.
    ShowNumber(view, P::PlayCount, e.PlayCount);
    view.Indexes[P::FollowAngle] = e.FollowPath != 0 ? 1 : 0;

    // Pictures and segments show the picture fields, text elements the text fields, and every
    // other kind the pen and brush fields. Frame names which of these groups of boxes the panel
    // shows.
    if (e.Kind == KindPicture || e.Kind == KindSegment) {
        view.Texts[P::Angle] = FloatText(e.Angle);
        view.Indexes[P::PlayAnimation] = e.PlaySegment;
        ShowNumber(view, P::TransparentColour, e.TransparentColour);
        // The picker gets a colour only when a key is set; the number box still shows a negative
        // value as it is.
        if (e.TransparentColour >= 0) {
            view.Colours[P::TransparentPicker] = e.TransparentColour;
        }
        ShowNumber(view, P::Transparency, s.Transparency);
        view.Indexes[P::TimedRotation] = e.TimedRotation != 0 ? 1 : 0;
        view.Texts[P::RotationStep] = FloatText(e.RotationStep);
        ShowNumber(view, P::RotationInterval, e.RotationInterval);
        view.Frame = PropertyStyleFrame::Picture;
    } else if (e.Kind == KindText) {
        view.Colours[P::TextColour] = s.TextColour;
        ShowNumber(view, P::FontSize, e.Text.FontSize);
        view.Texts[P::FontName] = platform::GbkToQString(e.Text.FontName);
        view.Indexes[P::FontStyle] = IndexOfFontStyle(e.Text.FontStyle);
        view.Texts[P::Text] = platform::GbkToQString(e.Text.Text);
        view.Frame = PropertyStyleFrame::Text;
    } else {
        view.Colours[P::PenColour] = s.PenColour;
        view.Colours[P::BrushColour] = s.BrushColour;
        ShowNumber(view, P::PenWidth, s.PenWidth);
        view.Frame = PropertyStyleFrame::Shape;
    }
    return view;
}
