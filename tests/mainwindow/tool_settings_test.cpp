/*
 * Tests the tool-settings panel logic and the main command table against a PanelFixture's state.
 * Most tests feed one control an event through ApplyToolSetting, carrying typed text, a list index
 * or a colour. They then read the stored value and the returned ToolEditResult. Other tests call
 * ClearCurrentFrame and KeyCheckTick directly on the same state. The last two check that every
 * menu item and toolbar button resolves in the command table, and that window commands open only
 * when the CommandWindow reports them available.
 */
#include "mainwindow/commands/command_table.h"
#include "mainwindow/panels/tool_settings.h"
#include "panel_fixture.h"

#include "document/stage/drawing_switch.h"

#include <gtest/gtest.h>

namespace {

using namespace panel_test;
using T = ToolControl;
using E = PropertyEvent;

// Bundles text, list index and colour into one PropertyInput, so each call names only what its
// control reads. Index -1 and colour 0 are the defaults for controls that take typed text.
ToolEditResult Apply(PanelFixture& f, T control, E event, const QString& text, int index = -1,
                     int colour = 0) {
    return ApplyToolSetting(f.state, control, event, PropertyInput{text, index, colour});
}

TEST(ToolSettings, LayerListOffersTheLayersAndATypedLayerIsTakenUpToTheLast) {
    PanelFixture f({RectSection(1, 1, {{}}, 2)}); // an element in layer 2: three layers
    ASSERT_EQ(f.state.LayerCount, 3);
    // The items are the layer numbers 0 to count-1 as text, so a count of 3 gives "0","1","2" and
    // a count of 0 gives an empty list.
    EXPECT_EQ(LayerListItems(f.state.LayerCount), (QStringList{"0", "1", "2"}));
    EXPECT_TRUE(LayerListItems(0).isEmpty());
    // While typing only a number no layer can have is rewritten; once the entry ends the box
    // shows the layer taken, whatever was typed.
    struct Case {
        const char* typed;
        E event;
        int layer;
        const char* shown; // null: the box keeps the typed text
    };
    // Traced cases: "10000" is clamped to 9999 and the box is rewritten, while "-1" becomes 0 and
    // is rewritten at once. "x" and "" store 0 while typing but keep their text. "007" on Enter
    // stores 7 and shows "7". "5" is taken although only three layers exist, so the upper bound is
    // 9999, not the layer count.
    for (const Case& c :
         {Case{"1", E::TextChanged, 1, nullptr}, Case{"5", E::TextChanged, 5, nullptr},
          Case{"9999", E::TextChanged, 9999, nullptr}, Case{"10000", E::TextChanged, 9999, "9999"},
          Case{"-1", E::TextChanged, 0, "0"}, Case{"x", E::TextChanged, 0, nullptr},
          Case{"", E::TextChanged, 0, nullptr}, Case{"5", E::Enter, 5, nullptr},
          Case{"10000", E::Enter, 9999, "9999"}, Case{"abc", E::Enter, 0, "0"},
          Case{"", E::FocusLost, 0, "0"}, Case{"007", E::Enter, 7, "7"}}) {
        // One fixture serves every case, so each case's layer overwrites the last. The cases that
        // store 0 show that unreadable text resets the layer rather than keeping the previous one.
        const ToolEditResult r = Apply(f, T::NewElementLayer, c.event, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.state.NewElementLayer, c.layer) << c.typed;
        EXPECT_EQ(r.Show,
                  c.shown != nullptr ? std::optional<QString>(QString::fromUtf8(c.shown)) : std::nullopt)
            << c.typed;
    }
    // A pick from the list stores its index, here layer 2.
    Apply(f, T::NewElementLayer, E::Selected, QStringLiteral("2"), 2);
    EXPECT_EQ(f.state.NewElementLayer, 2);
}

TEST(ToolSettings, EachSettingStoresItsValue) {
    PanelFixture f;
    // The point-type list maps index 1 to the stored value 3 and index 0 to 1, so the stored value
    // is not the index.
    Apply(f, T::PointType, E::Selected, {}, 1);
    EXPECT_EQ(f.state.CurrentPointType, 3);
    Apply(f, T::PointType, E::Selected, {}, 0);
    EXPECT_EQ(f.state.CurrentPointType, 1);
    Apply(f, T::LongCurveMinSegment, E::TextChanged, QStringLiteral("15"));
    Apply(f, T::TraceRadius, E::TextChanged, QStringLiteral("7"));
    // Text that is not a number stores 0.
    Apply(f, T::TracePointInterval, E::TextChanged, QStringLiteral("abc"));
    Apply(f, T::PatternRangeMax, E::TextChanged, QStringLiteral("40"));
    // Unlike the layer box, this setting keeps a negative value as typed.
    Apply(f, T::PatternTransparencyMin, E::TextChanged, QStringLiteral("-3"));
    EXPECT_EQ(f.state.LongCurveMinSegment, 15);
    EXPECT_EQ(f.state.TraceRadius, 7);
    EXPECT_EQ(f.state.TracePointInterval, 0);
    EXPECT_EQ(f.state.PatternSettings.RangeMax, 40);
    EXPECT_EQ(f.state.PatternSettings.TransparencyMin, -3);

    // The pen exists before the colour is chosen, so the check also covers the pen object;
    // 0x00FF00 reaches it as 0xFF00FF00 with full alpha.
    f.state.DrawStyle.Pen.CreatePen1(MakeArgb(0), 1.0f, UnitPixel);
    Apply(f, T::PenColour, E::ColourChosen, {}, -1, 0x00FF00);
    EXPECT_EQ(f.state.DrawStyle.PenColour, 0x00FF00);
    EXPECT_EQ(f.state.DrawStyle.Pen.GetPenColor(), 0xFF00FF00u);

    f.state.DrawStyle.BrushColour = 0x0000FF;
    f.state.DrawStyle.GradientBrush.CreateLineBrush({0, 0}, {10, 0}, MakeArgb(0), MakeArgb(0));
    // With BrushColour 0x0000FF and 0xFF0000 chosen, both ends of the line brush change from their
    // zero start. They come out 0xFFFF0000 and 0xFF0000FF, so choosing the second colour rebuilds
    // the whole gradient.
    Apply(f, T::BrushColour2, E::ColourChosen, {}, -1, 0xFF0000);
    EXPECT_EQ(f.state.DrawStyle.BrushColour2, 0xFF0000);
    ARGB first = 0;
    ARGB second = 0;
    ASSERT_TRUE(f.state.DrawStyle.GradientBrush.GetLineColors(first, second));
    EXPECT_EQ(first, 0xFFFF0000u);
    EXPECT_EQ(second, 0xFF0000FFu);

    f.state.TextInProgress.Brush.CreateSolidFill(MakeArgb(0));
    // The stored 0x0000FF reaches the brush as 0xFFFF0000, so the low byte of a stored text colour
    // becomes the red channel.
    const ToolEditResult r = Apply(f, T::TextColour, E::ColourChosen, {}, -1, 0x0000FF);
    EXPECT_EQ(f.state.TextInProgress.TextColour, 0x0000FF);
    EXPECT_EQ(f.state.TextInProgress.Brush.GetSolidFillColor(), 0xFFFF0000u);
    // The result also carries the colour for the typing box, so text being typed picks it up.
    EXPECT_EQ(r.Typing.TextColour, 0x0000FF);
    // Events a control does not act on change nothing.
    EXPECT_FALSE(Apply(f, T::TraceRadius, E::Enter, QStringLiteral("99")).Applied);
    // Still the 7 set earlier, since TraceRadius ignores Enter.
    EXPECT_EQ(f.state.TraceRadius, 7);
}

TEST(ToolSettings, TypingStyleAndFontSize) {
    PanelFixture f;
    TextInProgressRecord& text = f.state.TextInProgress;
    text.FontFamily.CreateFontFamilyFromName("Arial");
    // Style index 5 stores 8 and reports neither bold nor italic; index 3 reports both. TakeFocus
    // asks for focus to go back to typing after the pick.
    ToolEditResult r = Apply(f, T::FontStyle, E::Selected, {}, 5);
    EXPECT_EQ(text.FontStyle, 8);
    EXPECT_EQ(r.Typing.Bold, false);
    EXPECT_EQ(r.Typing.Italic, false);
    EXPECT_TRUE(r.Typing.TakeFocus);
    r = Apply(f, T::FontStyle, E::Selected, {}, 3);
    EXPECT_EQ(r.Typing.Bold, true);
    EXPECT_EQ(r.Typing.Italic, true);

    // Spinning down from 7 gives 6 and stops there; up from 6 gives 7 and rebuilds the font.
    QString size = SpinText(QStringLiteral("7"), false, kMinTypingFontSize);
    EXPECT_EQ(size, QStringLiteral("6"));
    EXPECT_EQ(SpinText(size, false, kMinTypingFontSize), QStringLiteral("6"));
    size = SpinText(size, true, kMinTypingFontSize);
    // Enter stores 7 and rebuilds the font from the family set above, so the font is no longer
    // empty and has size 7.
    r = Apply(f, T::FontSize, E::Enter, size);
    EXPECT_EQ(text.FontSize, 7);
    EXPECT_FALSE(text.Font.IsEmpty());
    EXPECT_FLOAT_EQ(text.Font.GetFontSize(), 7.0f);
    r = Apply(f, T::FontSize, E::Enter, QStringLiteral("20"));
    // FontPixels carries the stored size unchanged: "20" gives 20.
    EXPECT_EQ(r.Typing.FontPixels, 20);
}

TEST(ToolSettings, ClearEmptiesTheCurrentFrameAndTheSelection) {
    PanelFixture f({RectSection(1, 1, {{}}), RectSection(1, 2, {{}, {}}), RectSection(2, 2, {{}})});
    f.Select({1, 2});
    // Elements 1 and 2 go and 3 stays. The selection list falls back to {0} and the notice reports
    // the selection change.
    const ChangeNotice notice = ClearCurrentFrame(f.state);
    EXPECT_FALSE(f.state.IsLiveElement(1));
    EXPECT_FALSE(f.state.IsLiveElement(2));
    EXPECT_TRUE(f.state.IsLiveElement(3));
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
    EXPECT_TRUE(notice.Has(change::Selection));
    // With nothing shown the selection is still reset.
    f.state.CurrentFrame = 4;
    f.Select({3});
    ClearCurrentFrame(f.state);
    EXPECT_TRUE(f.state.IsLiveElement(3));
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
}

TEST(ToolSettings, KeyCheckTickWaitsForTheButtonThenDrawsAgain) {
    PanelFixture f;
    ManualTimerService keys;
    f.state.KeyCheckTimer = &keys;
    keys.SetInterval(50);
    // With drawing off, a tick while the button is held changes nothing. The first tick after
    // release stops the key timer at interval 0, turns drawing on and restarts the draw timer.
    DrawingOff(f.state);
    EXPECT_FALSE(KeyCheckTick(f.state, true));
    EXPECT_EQ(keys.Interval(), 50);
    EXPECT_EQ(f.state.DrawingEnabled, 0);
    EXPECT_TRUE(KeyCheckTick(f.state, false));
    EXPECT_EQ(keys.Interval(), 0);
    EXPECT_EQ(f.state.DrawingEnabled, 1);
    EXPECT_GT(f.timer.Interval(), 0);
}

// A window that has no windows of its own to open.
struct NoWindows : CommandWindow {
    void TogglePropertyPane() override {}
    void ToggleToolPane() override {}
    void ToggleMoveTool() override {}
    // Playback and drafts throw, so any command that reaches them fails the test loudly.
    Playback& Player() override { throw std::logic_error("no playback"); }
    DraftWindow& Drafts() override { throw std::logic_error("no drafts"); }
    // Only the command put in `given` counts as available; `opened` records each window request in
    // order.
    bool WindowAvailable(MainCommand command) const override { return command == given; }
    void OpenCommandWindow(MainCommand command) override { opened.push_back(command); }
    void OpenGenerateWindow() override {}
    void OpenRecordingWindow() override {}
    MainCommand given = MainCommand::None;
    std::vector<MainCommand> opened;
};

TEST(CommandTable, EveryMenuItemAndButtonHasAnEntry) {
    NoWindows window;
    for (const MenuSpec& menu : MainMenuTable()) {
        for (const MenuItemSpec& item : menu.Items) {
            // Items with an empty caption are skipped; every other item's command must be found
            // under the same command.
            if (!item.Caption.isEmpty()) {
                EXPECT_EQ(FindCommand(item.Command).Command, item.Command) << item.Caption.toStdString();
            }
        }
    }
    for (const ToolbarButtonSpec& button : ToolbarTable()) {
        if (button.Command != MainCommand::None) {
            EXPECT_EQ(FindCommand(button.Command).Command, button.Command) << button.ToolTip.toStdString();
        }
    }
    // This window answers true for None, since `given` starts as None, yet None is unavailable, so
    // it is refused before the window is asked.
    EXPECT_FALSE(CommandAvailable(MainCommand::None, window));
}

TEST(CommandTable, WindowCommandsOpenTheirWindowOnlyWhenGiven) {
    PanelFixture f;
    NoWindows window;
    CommandContext context{f.state, f.ui, window};
    EXPECT_FALSE(CommandAvailable(MainCommand::About, window));
    // About is a window command: while the window does not offer it, running it opens nothing, and
    // once offered it opens exactly one window.
    RunMainCommand(MainCommand::About, context);
    EXPECT_TRUE(window.opened.empty());
    window.given = MainCommand::About;
    EXPECT_TRUE(CommandAvailable(MainCommand::About, window));
    RunMainCommand(MainCommand::About, context);
    EXPECT_EQ(window.opened, std::vector<MainCommand>{MainCommand::About});
    // Document commands run through the same table and report what they changed.
    EXPECT_TRUE(CommandAvailable(MainCommand::SizeTween, window));
    RunMainCommand(MainCommand::SizeTween, context);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, QStringLiteral("请选择要创建补间动画的图形"));
}

} // namespace
