// 文本附加到路径: a text typed on the stage and a path drawn with the path tool make a control
// text; what it stores, where its glyphs are drawn, and the selections it refuses.
#include "stage_fixture.h"

#include "mainwindow/stage/hit_test.h"
#include "mainwindow/stage/text_on_path.h"
#include "mainwindow/stage/text_tool.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kFontSize = 16;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // exclusive right and bottom; empty when equal
    bool Empty() const { return left == right; }
};

struct TextOnPathFixture : StageFixture {
    // A path of straight segments through `points`, made by presses and a right press.
    int DrawPath(const std::vector<POINT>& points) {
        const std::vector<int> before = Live();
        Tool(KindPath);
        state.CurrentPointType = 1;
        for (const POINT& p : points) {
            Click(p.x, p.y);
        }
        StageRightButtonDown(state, edit, host, BoardX(points.back().x), BoardY(points.back().y), 0);
        return Added(before);
    }

    // A text typed into a box dragged from (x, y), in red, committed with Ctrl+Enter; shown to
    // the last frame when `toLastFrame`.
    int TypeText(const std::string& typed, int x, int y, bool toLastFrame) {
        const std::vector<int> before = Live();
        text.extend = toLastFrame;
        ChooseTool(state, edit, text, KindText);
        TextInProgressRecord& t = state.TextInProgress;
        t.FontName = platform::Utf8ToGbk("宋体");
        t.FontSize = kFontSize;
        t.TextColour = 0x0000FF;
        t.Brush.CreateSolidFill(MakeArgb(0x0000FF));
        StageMouseDown(state, edit, text, BoardX(x), BoardY(y), 0);
        StageMouseMove(state, edit, text, BoardX(x + 60), BoardY(y + 20), 0);
        StageMouseUp(state, edit, text, BoardX(x + 60), BoardY(y + 20), 0);
        text.text = typed;
        StageContext c{state, edit, text};
        TextEntryKeyDown(c, kEnterKey, 1);
        return Added(before);
    }

    int Added(const std::vector<int>& before) const {
        for (const int n : Live()) {
            if (std::find(before.begin(), before.end(), n) == before.end()) {
                return n;
            }
        }
        return 0;
    }

    // The bounds of the pixels that are not canvas white within the canvas box.
    Box InkBounds(const Box& within) const {
        Box b{within.right, within.bottom, within.left, within.top};
        for (int y = within.top; y < within.bottom; ++y) {
            for (int x = within.left; x < within.right; ++x) {
                if (Px(x, y) != 0xFFFFFF) {
                    b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
                         std::max(b.bottom, y + 1)};
                }
            }
        }
        return b.left >= b.right ? Box{} : b;
    }

    TextHost text;
    platform::FakeUiServices ui;
};

struct TextOnPathTest : ::testing::Test, TextOnPathFixture {};

} // namespace

TEST(TextOnPath, EitherOrderLaysTheTextOnThePathInEveryFrame) {
    for (const bool textFirst : {false, true}) {
        SCOPED_TRACE(textFirst);
        TextOnPathFixture f;
        const int path = f.DrawPath({{10, 20}, {40, 20}, {70, 30}});
        const int text = f.TypeText("abc", 10, 50, true);
        ASSERT_GT(path, 0);
        ASSERT_GT(text, 0);
        const size_t frames = f.state.Element(text).States.size();
        ASSERT_GT(frames, 1u);
        f.state.SelectionList = textFirst ? std::vector<int>{text, path} : std::vector<int>{path, text};
        const ChangeNotice notice = TextOnPath(f.state, f.ui);
        EXPECT_TRUE(f.ui.messages.empty());
        EXPECT_TRUE(notice.Has(change::Elements));
        const ElementRecord& e = f.state.Element(text);
        EXPECT_EQ(e.Kind, KindControlText);
        EXPECT_EQ(e.Name, platform::Utf8ToGbk("文本")); // its name stays
        EXPECT_EQ(f.state.SelectionList, std::vector<int>{text});
        EXPECT_EQ(f.state.Element(path).Kind, KindPath);
        ASSERT_EQ(e.States.size(), frames);
        const std::vector<GpPointF> expected = {{0, 16}, {30, 16}, {60, 26}};
        for (const FrameState& s : e.States) {
            EXPECT_EQ(s.Left, 10);
            EXPECT_EQ(s.Top, 20);
            EXPECT_EQ(s.Width, 60 + kFontSize);
            EXPECT_EQ(s.Height, 10 + kFontSize);
            ASSERT_EQ(s.Points.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_FLOAT_EQ(s.Points[i].X, expected[i].X);
                EXPECT_FLOAT_EQ(s.Points[i].Y, expected[i].Y);
            }
        }
    }
}

TEST_F(TextOnPathTest, GlyphsStandBelowThePathPointsAndExtraCharactersAreNotDrawn) {
    const int path = DrawPath({{10, 20}, {40, 20}, {70, 20}});
    // Six characters for three points: the last three have no place.
    const int t = TypeText("HHHHHH", 10, 50, true);
    state.SelectionList = {path, t};
    TextOnPath(state, ui);
    ASSERT_EQ(state.Element(t).Kind, KindControlText);
    for (const int frame : {1, 5}) {
        SCOPED_TRACE(frame);
        state.CurrentFrame = frame;
        Render(frame);
        // The baseline lies the font size below the path (y 36); the glyph rows are 21..39.
        const Box first = InkBounds({8, 21, 30, 40});
        const Box second = InkBounds({38, 21, 60, 40});
        const Box last = InkBounds({68, 21, 90, 40});
        for (const Box& glyph : {first, second, last}) {
            ASSERT_FALSE(glyph.Empty());
            EXPECT_GE(glyph.top, 22);
            EXPECT_LE(glyph.bottom, 37);
            EXPECT_GE(glyph.bottom, 34);
            EXPECT_GE(glyph.right - glyph.left, 6);
        }
        EXPECT_GE(first.left, 10);
        EXPECT_LE(first.left, 13);
        EXPECT_GE(last.left, 70);
        EXPECT_LE(last.left, 73);
        EXPECT_EQ(Px(first.left, 30) & 0xFF0000, 0xFF0000u) << "red ink";
        // Nothing anywhere else in the glyph rows: no fourth character at or past the last point.
        EXPECT_EQ(Ink(0, 21, 100, 40), Ink(8, 21, 30, 40) + Ink(38, 21, 60, 40) + Ink(68, 21, 90, 40));
        EXPECT_EQ(Ink(90, 21, 100, 40), 0);
        // The hit test draws the same glyphs.
        EXPECT_EQ(HitElement(state, last.left + 1, 30), t);
    }
}

TEST_F(TextOnPathTest, WrongSelectionsAreRefusedWithTheirMessage) {
    const int path = DrawPath({{10, 20}, {40, 20}});
    const int path2 = DrawPath({{10, 60}, {40, 70}});
    const int text = TypeText("abc", 10, 50, false);
    const int rect = AddShape(KindRectangle, 50, 50, 10, 10);
    const int released = AddShape(KindRectangle, 60, 60, 10, 10);
    state.Element(released).NoHitTest = 1;
    const QString choose = QStringLiteral("请选择要附加的文本和附加到路径");
    const QString wrong = QStringLiteral("选中图形不正确");
    struct Case {
        std::vector<int> selection;
        QString message;
    };
    const Case cases[] = {
        {{0}, choose},          {{text}, choose},      {{path, rect}, wrong},     {{rect, text}, wrong},
        {{path, path2}, wrong}, {{text, text}, wrong}, {{path, released}, wrong}, {{path, 999}, wrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selection));
        ui.messages.clear();
        state.SelectionList = c.selection;
        EXPECT_TRUE(TextOnPath(state, ui).Empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].flags, 0);
        EXPECT_EQ(ui.messages[0].title, QString());
        EXPECT_EQ(state.SelectionList, c.selection);
        EXPECT_EQ(state.Element(text).Kind, KindText);
    }
    // Only the first two entries count: a third of another kind is not looked at.
    ui.messages.clear();
    state.SelectionList = {text, path, rect};
    TextOnPath(state, ui);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(state.Element(text).Kind, KindControlText);
}

TEST_F(TextOnPathTest, APathNotShownInTheCurrentFrameIsRefused) {
    const int path = DrawPath({{10, 20}, {40, 20}}); // frame 1 only
    const int text = TypeText("abc", 10, 50, true);
    const std::vector<GpPointF> before = state.Element(text).States[1].Points;
    state.CurrentFrame = 2;
    state.SelectionList = {text, path};
    EXPECT_TRUE(TextOnPath(state, ui).Empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("选中图形不正确"));
    EXPECT_EQ(state.Element(text).Kind, KindText);
    EXPECT_EQ(state.Element(text).States[1].Points.size(), before.size());
}
