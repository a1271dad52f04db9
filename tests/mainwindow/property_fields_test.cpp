/*
 * Tests the property panel's edit and refresh path and the element picker against a fixture of
 * three elements. Each edit goes through ApplyPropertyEdit with a control, an event and a
 * PropertyInput of text, list index and colour, and the tests check the returned Applied flag,
 * notice flags and redisplay text as well as the stored element, frame state, canvas or layer
 * table. ShowSelectedElement must run first, because it fixes which element and which per-frame
 * state later edits write to. The picker tests build item lists from element ids and names and
 * then choose elements by those items.
 */
#include "mainwindow/panels/element_picker.h"
#include "mainwindow/panels/property_fields.h"
#include "panel_fixture.h"

#include "document/elements/layers.h"
#include "document/render/render_frame.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace panel_test;
using P = PropertyControl;
using E = PropertyEvent;

// A rectangle in frames 1..3 (element 1), a text in frames 1..2 (element 2), and a 20 x 10
// picture made in frame 1 (element 3).
struct ThreeKinds : PanelFixture {
    // Builds the fixture from a rectangle section with one state per frame and a text section;
    // each brace of the rectangle gives a frame's values, and the tests below read them as left,
    // top, width, height, then pen colour, brush colour and pen width in the first.
    ThreeKinds()
        : PanelFixture({RectSection(1, 3, {{1, 2, 30, 20, 0xFF, 0xFF00, 2}, {3, 4, 30, 20}, {5, 6, 30, 20}}),
                        TextSection(1, 2, 1, "hello")}) {
        // Keeps the picture's element index, which the tests pass to Show and Element; the rows
        // below call it 3 because it is added after the two sections.
        picture = AddPicture(qRgb(255, 0, 0), 10, 20, 20, 10);
    }
    // Selects element n and refreshes the panel as a click on it does.
    void Show(int n) {
        // Selection alone leaves the panel as it was: the refresh after it is what sets
        // SelectedElement and SelectedStateIndex, which every later edit relies on.
        Select({n});
        // The refresh yields nothing when the element is not shown in the current frame, so a
        // failure here means the chosen frame does not hold the element.
        ASSERT_TRUE(ShowSelectedElement(state).has_value());
    }
    // Passes only text, so the list index and colour take PropertyInput's defaults.
    PropertyEditResult Edit(P control, E event, const QString& text) {
        return ApplyPropertyEdit(state, ui, control, event, PropertyInput{text});
    }
    // List choices always arrive as the Selected event; the text is optional and carries the
    // chosen item's caption where a check reads it, as with a typed first frame.
    PropertyEditResult Pick(P control, int index, const QString& text = {}) {
        return ApplyPropertyEdit(state, ui, control, E::Selected, PropertyInput{text, index});
    }
    // A chosen colour travels in the third field with an index of -1 and no text.
    PropertyEditResult Colour(P control, int colour) {
        return ApplyPropertyEdit(state, ui, control, E::ColourChosen, PropertyInput{{}, -1, colour});
    }
    // Reads through the state, so each call sees the element as the last edit left it.
    const ElementRecord& Element(int n) const { return state.Element(n); }
    int picture = 0;
};

// Element indexes in the fixture's order: sections come first, in the order they were given.
constexpr int kRect = 1;
constexpr int kText = 2;

TEST(PropertyFields, EveryControlWritesItsFieldOnItsEvents) {
    struct Row {
        const char* name;
        int element;
        P control;
        E event;
        QString text;
        int index; // for lists; -1 otherwise
        int colour;
        // Expected value of PropertyEditResult::Applied; false marks a control or event that must
        // leave the element untouched.
        bool applies;
        // Reads the field the row writes, from the element or from its state in the selected
        // frame; booleans come back as 1.0 or 0.0 so every row compares as a double.
        std::function<double(const ElementRecord&, const FrameState&)> field;
        double expected;
        // Expected notice flags: redraw for an applied edit and 0 for an ignored one.
        unsigned notice;
    };
    // Every applied row in this table expects the same pair of flags, elements changed plus a
    // redraw.
    const unsigned redraw = change::Elements | change::Redraw;
    const int pic = 3;
    // Rows whose expectation equals the fixture's value prove nothing was written: top stays 2
    // from the first state, and centre y stays 0.
    const std::vector<Row> rows = {
        {"name on Enter", kRect, P::Name, E::Enter, "box", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.Name == "box" ? 1.0 : 0.0; }, 1, redraw},
        {"left on focus lost", kRect, P::Left, E::FocusLost, "17", -1, 0, true,
         [](const ElementRecord&, const FrameState& s) { return s.Left; }, 17, redraw},
        {"top, not a number, reads 0", kRect, P::Top, E::Enter, "x9", -1, 0, true,
         [](const ElementRecord&, const FrameState& s) { return s.Top; }, 0, redraw},
        {"top ignores typing", kRect, P::Top, E::TextChanged, "44", -1, 0, false,
         [](const ElementRecord&, const FrameState& s) { return s.Top; }, 2, 0},
        {"centre x on Enter", kRect, P::CentreX, E::Enter, "-5", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.CentreX; }, -5, redraw},
        {"centre y as typed", kRect, P::CentreY, E::TextChanged, "8", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.CentreY; }, 8, redraw},
        {"centre y not on focus lost", kRect, P::CentreY, E::FocusLost, "9", -1, 0, false,
         [](const ElementRecord& e, const FrameState&) { return e.CentreY; }, 0, 0},
        {"width is shown only", kRect, P::Width, E::Enter, "99", -1, 0, false,
         [](const ElementRecord&, const FrameState& s) { return s.Width; }, 30, 0},
        {"id is shown only", kRect, P::Id, E::Enter, "99", -1, 0, false,
         [](const ElementRecord& e, const FrameState&) { return e.Id == 99; }, 0, 0},
        {"hidden", kRect, P::Hidden, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.Hidden; }, 1, redraw},
        {"hidden not on Enter", kRect, P::Hidden, E::Enter, "1", -1, 0, false,
         [](const ElementRecord& e, const FrameState&) { return e.Hidden; }, 0, 0},
        {"moving", kRect, P::Moving, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.Moving; }, 1, redraw},
        {"play animation", pic, P::PlayAnimation, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.PlaySegment; }, 1, redraw},
        {"directional move", kRect, P::DirectionalMove, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.DirectionalMove; }, 1, redraw},
        {"follow angle", kRect, P::FollowAngle, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.FollowPath; }, 1, redraw},
        {"timed rotation", pic, P::TimedRotation, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.TimedRotation; }, 1, redraw},
        {"destroy at edge", kRect, P::DestroyAtEdge, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.DestroyAtEdge; }, 1, redraw},
        {"destroy when stopped", kRect, P::DestroyWhenStopped, E::Selected, "", 1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.DestroyWhenStopped; }, 1, redraw},
        {"direction typed", kRect, P::Direction, E::FocusLost, "22.5", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.Direction; }, 22.5, redraw},
        {"direction chosen", kRect, P::Direction, E::Selected, "135", 3, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.Direction; }, 135, redraw},
        {"move interval", kRect, P::MoveInterval, E::Enter, "40", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.MoveInterval; }, 40, redraw},
        {"move step", kRect, P::MoveStep, E::FocusLost, "3", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.MoveStep; }, 3, redraw},
        {"move count", kRect, P::MoveCount, E::Enter, "0", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.MoveCount; }, 0, redraw},
        {"play count", pic, P::PlayCount, E::Enter, "4", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.PlayCount; }, 4, redraw},
        {"angle of the frame", pic, P::Angle, E::Enter, "12.5", -1, 0, true,
         [](const ElementRecord&, const FrameState& s) { return s.Angle; }, 12.5, redraw},
        {"rotation step", pic, P::RotationStep, E::FocusLost, "-7.25", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.RotationStep; }, -7.25, redraw},
        {"rotation interval", pic, P::RotationInterval, E::Enter, "250", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.RotationInterval; }, 250, redraw},
        {"transparency", pic, P::Transparency, E::Enter, "40", -1, 0, true,
         [](const ElementRecord&, const FrameState& s) { return s.Transparency; }, 40, redraw},
        {"transparent colour", pic, P::TransparentColour, E::FocusLost, "255", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.TransparentColour; }, 255, redraw},
        {"transparent colour picked", pic, P::TransparentPicker, E::ColourChosen, "", -1, 0x123456, true,
         [](const ElementRecord& e, const FrameState&) { return e.TransparentColour; }, 0x123456, redraw},
        {"pen colour", kRect, P::PenColour, E::ColourChosen, "", -1, 0x0000FF, true,
         [](const ElementRecord& e, const FrameState& s) {
             // Pen colour is kept both as the plain value in the frame state and as an ARGB colour
             // on the element's pen; the row checks that both agree.
             return s.PenColour == 0xFF && e.Pen.GetPenColor() == MakeArgb(0xFF);
         },
         1, redraw},
        {"brush colour", kRect, P::BrushColour, E::ColourChosen, "", -1, 0xFF0000, true,
         [](const ElementRecord& e, const FrameState& s) {
             return s.BrushColour == 0xFF0000 && e.Brush.GetSolidFillColor() == MakeArgb(0xFF0000);
         },
         1, redraw},
        {"pen width", kRect, P::PenWidth, E::Enter, "6", -1, 0, true,
         [](const ElementRecord& e, const FrameState& s) {
             return s.PenWidth == 6 && e.Pen.GetPenWidth() == 6.0f;
         },
         1, redraw},
        {"text colour", kText, P::TextColour, E::ColourChosen, "", -1, 0x00FF00, true,
         [](const ElementRecord&, const FrameState& s) { return s.TextColour; }, 0x00FF00, redraw},
        {"font size of the frame", kText, P::FontSize, E::FocusLost, "20", -1, 0, true,
         [](const ElementRecord&, const FrameState& s) { return s.FontSize; }, 20, redraw},
        {"font name", kText, P::FontName, E::Selected, "DejaVu Sans", 0, 0, true,
         [](const ElementRecord& e, const FrameState&) {
             // Choosing a font name must also build a font object, not only store the name.
             return e.Text.FontName == "DejaVu Sans" && !e.Text.Font.IsEmpty();
         },
         1, redraw},
        {"strikeout stores 8", kText, P::FontStyle, E::Selected, "", 5, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.Text.FontStyle; }, 8, redraw},
        {"text on Enter", kText, P::Text, E::Enter, "bye", -1, 0, true,
         [](const ElementRecord& e, const FrameState&) { return e.Text.Text == "bye"; }, 1, redraw},
        {"text not on focus lost", kText, P::Text, E::FocusLost, "bye", -1, 0, false,
         [](const ElementRecord& e, const FrameState&) { return e.Text.Text == "hello"; }, 1, 0},
    };
    // Each row starts from a fresh fixture, so no row sees another's edit.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ThreeKinds f;
        f.Show(row.element);
        const PropertyEditResult result = ApplyPropertyEdit(f.state, f.ui, row.control, row.event,
                                                            PropertyInput{row.text, row.index, row.colour});
        EXPECT_EQ(result.Applied, row.applies);
        EXPECT_EQ(result.Notice.Flags, row.notice);
        const ElementRecord& e = f.Element(row.element);
        // SelectedStateIndex counts states from 1, so 1 is subtracted to index States; with the
        // default frame 1 this is the first state.
        EXPECT_DOUBLE_EQ(row.field(e, e.States[static_cast<size_t>(f.state.SelectedStateIndex) - 1]),
                         row.expected);
        // None of these edits may raise a message box; only the display range checks below do.
        EXPECT_TRUE(f.ui.messages.empty());
    }
}

// With CurrentFrame 2 the refresh selects the rectangle's second state, so an edit writes only
// that state and the lefts of 1 and 5 in the others stay.
TEST(PropertyFields, PerFrameFieldsGoToTheStateOfTheCurrentFrame) {
    ThreeKinds f;
    f.state.CurrentFrame = 2;
    f.Show(kRect);
    EXPECT_EQ(f.state.SelectedStateIndex, 2);
    f.Edit(P::Left, E::Enter, "77");
    EXPECT_EQ(f.Element(kRect).States[0].Left, 1);
    EXPECT_EQ(f.Element(kRect).States[1].Left, 77);
    EXPECT_EQ(f.Element(kRect).States[2].Left, 5);
}

// After the slot is released the panel still names the element, yet both a per-frame and an
// element field edit are refused.
TEST(PropertyFields, EditsOfAReleasedElementAreIgnored) {
    ThreeKinds f;
    f.Show(kRect);
    ReleaseElementSlot(f.state, kRect);
    EXPECT_FALSE(f.Edit(P::Left, E::Enter, "9").Applied);
    EXPECT_FALSE(f.Edit(P::Name, E::Enter, "x").Applied);
}

TEST(PropertyFields, DisplayRangeChecksRestoreTheOldFrameWithTheirMessage) {
    ThreeKinds f; // the rectangle shows in frames 1..3
    f.Show(kRect);
    // A first frame of 6 after the last frame 3 is refused with a message; the result's Show text
    // restores the box to the old first frame, and the notice stays empty because nothing changed.
    PropertyEditResult r = f.Pick(P::FirstFrame, 0, "6");
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("始显示帧不得大于末显示帧"));
    // The message goes out with flags 0 and an empty title.
    EXPECT_EQ(f.ui.messages[0].flags, 0);
    EXPECT_EQ(f.ui.messages[0].title, QString());
    EXPECT_EQ(r.Show, QStringLiteral("1"));
    EXPECT_TRUE(r.Notice.Empty());
    EXPECT_EQ(f.Element(kRect).FirstFrame, 1);

    // The mirror case: a last frame of 0 before the first frame 1 is refused, and the box is
    // restored to 3.
    r = f.Edit(P::LastFrame, E::Enter, "0");
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[1].text, QStringLiteral("末显示帧不得小于始显示帧"));
    EXPECT_EQ(r.Show, QStringLiteral("3"));
    EXPECT_EQ(f.Element(kRect).LastFrame, 3);

    // Within the range the ends move and the states follow, one per frame.
    r = f.Edit(P::LastFrame, E::Enter, "5");
    // Moving an end changes the frames the element spans, so the Frames flag is raised alongside
    // the edit.
    EXPECT_TRUE(r.Notice.Has(change::Frames));
    EXPECT_EQ(f.Element(kRect).LastFrame, 5);
    // Frames 1..5 now give five states; moving the first frame to 2 then leaves frames 2..5, four
    // states.
    EXPECT_EQ(f.Element(kRect).States.size(), 5u);
    f.Edit(P::FirstFrame, E::Enter, "2");
    EXPECT_EQ(f.Element(kRect).FirstFrame, 2);
    EXPECT_EQ(f.Element(kRect).States.size(), 4u);
    // First frame 0 passes the check but changes nothing.
    f.Edit(P::FirstFrame, E::Enter, "0");
    EXPECT_EQ(f.Element(kRect).FirstFrame, 2);
    EXPECT_EQ(f.ui.messages.size(), 2u);
}

// A typed layer is taken as the tool pane takes one for new elements: any layer the table can
// hold, the layers growing to it; the box shows the layer taken.
TEST(PropertyFields, TypedLayerIsTakenAndTheLayersGrowToIt) {
    ThreeKinds f;
    ASSERT_EQ(f.state.LayerCount, 1);
    f.Show(kRect);
    struct Case {
        const char* typed;
        int layer;
        int layerCount; // afterwards
    };
    // Traced from the cases: the layer is kept within 0..9999 and the layer count grows to layer +
    // 1 but never shrinks, so "2" gives 3 layers, "99" gives 100, "-4" and "abc" give layer 0 with
    // 100 kept, and both "10000" and the int maximum give 9999 with 10000 layers.
    for (const Case& c : {Case{"2", 2, 3}, Case{"99", 99, 100}, Case{"-4", 0, 100}, Case{"abc", 0, 100},
                          Case{"10000", 9999, 10000}, Case{"2147483647", 9999, 10000}, Case{"1", 1, 10000}}) {
        SCOPED_TRACE(c.typed);
        const PropertyEditResult r = f.Edit(P::Layer, E::Enter, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.Element(kRect).Layer, c.layer);
        // Show carries the layer actually taken, so a clamped entry is redisplayed, for example
        // "-4" as "0".
        EXPECT_EQ(r.Show, QString::number(c.layer));
        EXPECT_EQ(f.state.LayerCount, c.layerCount);
        // Listed in its layer only.
        for (size_t l = 0; l < f.state.LayerTable.size(); ++l) {
            const auto& listed = f.state.LayerTable[l].Elements;
            // Moving layers must drop the element from its old layer's list and add it once to the
            // new one; every layer is checked after each case.
            EXPECT_EQ(std::count(listed.begin(), listed.end(), kRect), static_cast<int>(l) == c.layer ? 1 : 0)
                << "layer " << l;
        }
    }
}

TEST(PropertyFields, TransparentColourMinusOneClearsTheKey) {
    ThreeKinds f;
    // This picture is white and keyed on white, so its pixels are transparent and the background
    // shows through.
    const int white = f.AddPicture(qRgb(255, 255, 255), 40, 40, 10, 10, 0xFFFFFF);
    f.Show(white);
    auto pixel = [&f] {
        RenderOptions options;
        // Renders frame 1 without showing it, so the back buffer can be sampled straight after an
        // edit.
        options.CaptureOnly = 1;
        RenderFrame(f.state, 1, options);
        const CanvasSettingsRecord& c = f.state.CanvasSettings;
        // Samples a point 5 px inside the white picture at 40,40, offset by the canvas origin, and
        // drops the alpha byte.
        return f.view.BackBuffer()->pixel(c.OriginX + 45, c.OriginY + 45) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(), 0x00FF00u); // keyed out: the green background shows
    // Typing -1 removes the key, so the white pixel shows.
    f.Edit(P::TransparentColour, E::Enter, "-1");
    EXPECT_EQ(f.Element(white).TransparentColour, -1);
    EXPECT_EQ(pixel(), 0xFFFFFFu);
    // Half see-through, the picture is drawn through its attributes: no key may be left there.
    f.Edit(P::Transparency, E::Enter, "50");
    // Red above 100 means the white picture is blended in; the green background alone has no red.
    EXPECT_GT(qRed(pixel()), 100);
    // 16777215 is 0xFFFFFF written in decimal, which keys white out again even while the picture
    // is half transparent.
    f.Edit(P::TransparentColour, E::Enter, "16777215");
    EXPECT_EQ(pixel(), 0x00FF00u);
    // Clearing works on focus lost as well as on Enter.
    f.Edit(P::TransparentColour, E::FocusLost, "-1");
    EXPECT_GT(qRed(pixel()), 100);
}

TEST(PropertyFields, RefreshShowsTheFieldsAndTheStyleFrameOfTheKind) {
    ThreeKinds f;
    f.Show(kRect);
    // The view returned by a refresh maps controls to box texts, list indexes and colours; these
    // checks read the rectangle's first state and its defaults, such as a move interval of 200.
    std::optional<PropertyView> v = ShowSelectedElement(f.state);
    ASSERT_TRUE(v);
    EXPECT_EQ(f.state.SelectedElement, kRect);
    EXPECT_EQ(f.state.SelectedStateIndex, 1);
    EXPECT_EQ(v->Frame, PropertyStyleFrame::Shape);
    EXPECT_EQ(v->Texts[P::Left], QStringLiteral("1"));
    EXPECT_EQ(v->Texts[P::Width], QStringLiteral("30"));
    EXPECT_EQ(v->Texts[P::LastFrame], QStringLiteral("3"));
    EXPECT_EQ(v->Texts[P::MoveInterval], QStringLiteral("200"));
    EXPECT_EQ(v->Texts[P::Id], QString::number(f.Element(kRect).Id));
    EXPECT_EQ(v->Colours[P::PenColour], 0xFF);
    EXPECT_EQ(v->Colours[P::BrushColour], 0xFF00);
    EXPECT_EQ(v->Texts[P::PenWidth], QStringLiteral("2"));

    f.Select({kText});
    v = ShowSelectedElement(f.state);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Frame, PropertyStyleFrame::Text);
    EXPECT_EQ(v->Texts[P::Text], QStringLiteral("hello"));
    EXPECT_EQ(v->Texts[P::FontName], QStringLiteral("Arial"));
    EXPECT_EQ(v->Indexes[P::FontStyle], 1);
    // Writing style 8 straight to the element and refreshing shows list index 5, the reverse of
    // the mapping used by the edit table.
    f.state.Element(kText).Text.FontStyle = 8;
    EXPECT_EQ(ShowSelectedElement(f.state)->Indexes[P::FontStyle], 5);

    f.Select({f.picture});
    v = ShowSelectedElement(f.state);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Frame, PropertyStyleFrame::Picture);
    // A picture without a key shows -1 as text, and no colour entry is made for its picker.
    EXPECT_EQ(v->Texts[P::TransparentColour], QStringLiteral("-1"));
    EXPECT_EQ(v->Colours.count(P::TransparentPicker), 0u); // no colour to show for "none"
    EXPECT_EQ(v->Texts[P::Transparency], QStringLiteral("100"));
}

// The text spans frames 1..2, so in frame 3 the refresh returns nothing and keeps the rectangle
// and its state index as the panel's selection.
TEST(PropertyFields, ElementNotShownInTheCurrentFrameLeavesThePanelAsItWas) {
    ThreeKinds f;
    f.Show(kRect);
    f.state.CurrentFrame = 3; // the text shows in frames 1..2 only
    f.Select({kText});
    EXPECT_FALSE(ShowSelectedElement(f.state));
    EXPECT_EQ(f.state.SelectedElement, kRect);
    EXPECT_EQ(f.state.SelectedStateIndex, 1);
    // An empty selection likewise gives no view.
    f.Select({0});
    EXPECT_FALSE(ShowSelectedElement(f.state));
}

TEST(PropertyFields, PlayCountIsShownForEachElementSoEnterNeverCarriesItOver) {
    ThreeKinds f;
    // A second picture, made after the first edit target, keeps its own defaults.
    const int second = f.AddPicture(qRgb(0, 0, 255), 0, 0, 5, 5);
    f.Show(f.picture);
    f.Edit(P::PlayCount, E::Enter, "9");
    // Sets follow-angle on the first picture so the refresh of the second must show that list back
    // at index 0.
    f.Pick(P::FollowAngle, 1);
    std::optional<PropertyView> v;
    f.Select({second});
    v = ShowSelectedElement(f.state);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Texts[P::PlayCount], QStringLiteral("1"));
    EXPECT_EQ(v->Indexes[P::FollowAngle], 0);
    // Enter in the box writes what it now shows.
    f.Edit(P::PlayCount, E::Enter, v->Texts[P::PlayCount]);
    EXPECT_EQ(f.Element(second).PlayCount, 1);
    EXPECT_EQ(f.Element(f.picture).PlayCount, 9);
}

TEST(PropertyFields, StageGroupSizesRelayOutOnlyOnEnter) {
    ThreeKinds f;
    // Canvas width is stored on focus lost too, but only Enter raises the Stage flag that lays the
    // stage out again.
    PropertyEditResult r = f.Edit(P::CanvasWidth, E::FocusLost, "300");
    EXPECT_EQ(f.state.CanvasSettings.Width, 300);
    EXPECT_FALSE(r.Notice.Has(change::Stage));
    r = f.Edit(P::CanvasHeight, E::Enter, "0");
    // A height of 0 is raised to 1.
    EXPECT_EQ(f.state.CanvasSettings.Height, 1); // a canvas keeps at least one pixel
    EXPECT_TRUE(r.Notice.Has(change::Stage));
    r = ApplyPropertyEdit(f.state, f.ui, P::BackgroundColour, E::ColourChosen,
                          PropertyInput{{}, -1, 0x0000FF});
    EXPECT_EQ(f.state.CanvasSettings.BackColour, 0x0000FF);
    // The chosen value 0x0000FF ends up as ARGB 0xFFFF0000: its low byte becomes the red byte and
    // alpha is full; the brush gets the same colour.
    EXPECT_EQ(static_cast<uint32_t>(f.state.CanvasSettings.BackArgb), 0xFFFF0000u);
    EXPECT_EQ(f.state.CanvasSettings.BackBrush.GetSolidFillColor(), 0xFFFF0000u);
}

TEST(PropertyFields, SpinsStopAtTheirMinimumAndScrollFollowsThePosition) {
    // Spinning down stops at the minimum given as the third argument; text that is not a number
    // reads as 0, so "abc" spun up gives "1".
    EXPECT_EQ(SpinText(QStringLiteral("1"), false, 1), QStringLiteral("1"));
    EXPECT_EQ(SpinText(QStringLiteral("2"), false, 1), QStringLiteral("1"));
    EXPECT_EQ(SpinText(QStringLiteral("1"), true, 1), QStringLiteral("2"));
    EXPECT_EQ(SpinText(QStringLiteral("abc"), true, 0), QStringLiteral("1"));
    EXPECT_EQ(SpinText(QStringLiteral("0"), false, 0), QStringLiteral("0"));
    // Each position past 1 moves the panel 2 px up in these cases: 51 gives -(50 * 2) = -100 and
    // 100 gives -198.
    EXPECT_EQ(PropertyScrollTop(776, 573, 1), 0);
    EXPECT_EQ(PropertyScrollTop(776, 573, 51), -100);
    EXPECT_EQ(PropertyScrollTop(776, 573, 100), -198);
    EXPECT_EQ(PropertyScrollTop(776, 573, 101), -200); // the end: the panel's last 3 px below
    // A panel that fits in its frame stays at the top.
    EXPECT_EQ(PropertyScrollTop(570, 573, 101), 0);
    EXPECT_EQ(PropertyScrollTop(300, 573, 50), 0);
    // Only style 8 maps to another index; index 3 keeps style 3.
    EXPECT_EQ(FontStyleOfIndex(5), 8);
    EXPECT_EQ(FontStyleOfIndex(3), 3);
    EXPECT_EQ(IndexOfFontStyle(8), 5);
}

// --- element picker ---

TEST(ElementPicker, MatchesItemsByTheirExactId) {
    PanelFixture f;
    // Eleven pictures, each 4 x 4, placed one pixel apart and given different blue levels.
    for (int i = 0; i < 11; ++i) {
        f.AddPicture(qRgb(0, 0, i * 20), i, 0, 4, 4);
    }
    // Ids 1 and 11: the decimal id of one is the beginning of the other's.
    f.state.Element(1).Id = 1;
    f.state.Element(11).Id = 11;
    QStringList items;
    UpdatePickerItems(f.state, items);
    ASSERT_EQ(items.size(), 11);
    // Items are ordered by element and show the kind's caption followed by the id.
    EXPECT_EQ(items[0], QStringLiteral("图片 1"));
    EXPECT_EQ(items[10], QStringLiteral("图片 11"));
    // Another drop-down keeps them, once each.
    UpdatePickerItems(f.state, items);
    EXPECT_EQ(items.size(), 11);
    EXPECT_EQ(items.count(QStringLiteral("图片 1")), 1);

    // Picking only acts under the select tool; it returns the element index and makes it the sole
    // selection.
    f.state.CurrentTool = kSelectTool;
    EXPECT_EQ(PickElement(f.state, QStringLiteral("图片 11")), 11);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{11});
    EXPECT_EQ(PickElement(f.state, QStringLiteral("图片 1")), 1);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{1});

    // A released element loses its item and its id picks nothing.
    ReleaseElementSlot(f.state, 11);
    UpdatePickerItems(f.state, items);
    EXPECT_EQ(items.size(), 10);
    EXPECT_FALSE(items.contains(QStringLiteral("图片 11")));
    EXPECT_EQ(PickElement(f.state, QStringLiteral("图片 11")), 0);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{1});
}

TEST(ElementPicker, ItemsFollowNamesAndNewElementsAndPickingNeedsTheSelectTool) {
    // One rectangle shown in frames 2..3, with a state for each.
    PanelFixture f({RectSection(2, 3, {{0, 0, 5, 5}, {0, 0, 5, 5}})});
    QStringList items;
    UpdatePickerItems(f.state, items);
    ASSERT_EQ(items.size(), 1);
    const QString item = items[0];
    // An element without a name is listed under the kind's default prefix followed by a space.
    EXPECT_TRUE(item.startsWith(QStringLiteral("r ")));
    // Names are stored as GBK bytes; the item shows the decoded name followed by the id.
    f.state.Element(1).Name = platform::Utf8ToGbk("方块");
    const int picture = f.AddPicture(qRgb(1, 2, 3), 0, 0, 3, 3);
    UpdatePickerItems(f.state, items);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], QStringLiteral("方块 ") + QString::number(f.state.Element(1).Id));
    // PickerItemId reads the id back from an item's text.
    EXPECT_EQ(PickerItemId(items[1]), f.state.Element(picture).Id);

    // Under a drawing tool picking returns 0, and the selection list holds a single 0.
    f.state.CurrentTool = 2; // a drawing tool: choosing does nothing
    EXPECT_EQ(PickElement(f.state, items[0]), 0);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
    f.state.CurrentTool = kSelectTool;
    EXPECT_EQ(PickElement(f.state, items[0]), 1);
    // Its frames 2..3 are marked on the timeline.
    EXPECT_EQ(f.state.FrameTable[0].Mark, 0);
    EXPECT_EQ(f.state.FrameTable[1].Mark, 1);
    EXPECT_EQ(f.state.FrameTable[2].Mark, 1);
    // An item with no id in it picks nothing.
    EXPECT_EQ(PickElement(f.state, QStringLiteral("no id")), 0);
}

} // namespace
