/*
 * Exercises the element editing commands on a DocFixture document: deleting and undoing
 * placements, moving to the top layer, inserting a frame, splitting GBK text into characters,
 * building a typing effect and building a motion tween. Each test builds elements with AddShape,
 * which gives one state per shown frame with Left equal to that state's index. It then calls a
 * command with a FakeUiServices, which records message boxes and input prompts and hands back
 * queued answers. A refusal is checked by the single recorded message and by the element staying
 * as it was, and a SelectionList of {0} means nothing is selected.
 */
#include "doc_fixture.h"

#include "document/commands/element_commands.h"
#include "document/commands/motion_tween.h"
#include "document/timeline/frame_insertion.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include <gtest/gtest.h>

namespace {

// Records each layer number the command asks the view to show, so a test can check which layer
// MoveSelectionToTopLayer brought forward.
struct LayerView : DocumentView {
    void ShowLayerNumber(int layer) override { shown.push_back(layer); }
    std::vector<int> shown;
};

} // namespace

// Releasing a and c marks both NoHitTest and removes them from InternalClipboard while b stays
// there; the selection then falls back to {0}.
TEST(DeleteSelection, ReleasesTheSelectedAndDropsThemFromTheClipboard) {
    DocFixture f;
    const int a = f.AddShape(1, 1);
    const int b = f.AddShape(1, 1);
    const int c = f.AddShape(1, 1);
    f.state.InternalClipboard = {a, b, c};
    f.state.SelectionList = {a, c};
    DeleteSelection(f.state);
    EXPECT_EQ(f.state.Element(a).NoHitTest, 1);
    EXPECT_EQ(f.state.Element(b).NoHitTest, 0);
    EXPECT_EQ(f.state.Element(c).NoHitTest, 1);
    EXPECT_EQ(f.state.InternalClipboard, std::vector<int>{b});
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
}

// Without a selection the element keeps NoHitTest 0 and FreeSlots stays empty, so nothing was
// released.
TEST(DeleteSelection, NothingSelectedChangesNothing) {
    DocFixture f;
    f.AddShape(1, 1);
    DeleteSelection(f.state);
    EXPECT_EQ(f.state.Element(1).NoHitTest, 0);
    EXPECT_TRUE(f.state.FreeSlots.empty());
}

// Seven slots are allocated, but only 4, 7 and 2 go through AddElementToLayer, and undo releases
// just those, last placed first; selecting 2 does not change that order. The fourth undo finds
// nothing and shows one information message, and FreeSlots lists the releases in the order they
// happened.
TEST(UndoLastAdd, ReleasesInReverseOrderOfPlacingThenSaysSo) {
    DocFixture f;
    for (int i = 0; i < 7; ++i) {
        AllocateElementSlot(f.state);
    }
    for (const int n : {4, 7, 2}) {
        f.state.Element(n).Kind = KindEllipse;
        AddElementToLayer(f.state, n, 0);
    }
    f.state.SelectionList = {2};
    platform::FakeUiServices ui;
    UndoLastAdd(f.state, ui);
    EXPECT_EQ(f.state.Element(2).NoHitTest, 1);
    UndoLastAdd(f.state, ui);
    EXPECT_EQ(f.state.Element(7).NoHitTest, 1);
    UndoLastAdd(f.state, ui);
    EXPECT_EQ(f.state.Element(4).NoHitTest, 1);
    EXPECT_TRUE(ui.messages.empty());
    UndoLastAdd(f.state, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("目前无法撤消"));
    EXPECT_EQ(ui.messages[0].flags, platform::MbIconInformation);
    EXPECT_EQ(f.state.FreeSlots, (std::vector<int>{2, 7, 4}));
}

// Releasing b takes it out of the undo record, and c is recorded when it reuses b's slot. Two
// undos therefore release c and then a, and the third has nothing left and reports it. FreeSlots
// ends as {c, a} because the reuse took b's number back off the list.
TEST(UndoLastAdd, SkipsElementsDeletedSinceTheyWerePlaced) {
    DocFixture f;
    const int a = f.AddShape(1, 1);
    const int b = f.AddShape(1, 1);
    f.state.SelectionList = {b};
    DeleteSelection(f.state);
    const int c = f.AddShape(1, 1); // reuses b's slot
    ASSERT_EQ(c, b);
    platform::FakeUiServices ui;
    UndoLastAdd(f.state, ui);
    UndoLastAdd(f.state, ui);
    EXPECT_EQ(f.state.Element(a).NoHitTest, 1);
    EXPECT_EQ(f.state.FreeSlots, (std::vector<int>{c, a}));
    UndoLastAdd(f.state, ui);
    EXPECT_EQ(ui.messages.size(), 1u);
}

// Only a, the first selected, moves, to layer 2 where the third shape sits, and the view is told
// to show layer 2. With the selection cleared to {0}, the command refuses with a message.
TEST(MoveSelectionToTopLayer, MovesOnlyTheFirstSelected) {
    DocFixture f;
    const int a = f.AddShape(1, 1, 0);
    const int b = f.AddShape(1, 1, 0);
    f.AddShape(1, 1, 2);
    LayerView view;
    f.state.View = &view;
    f.state.SelectionList = {a, b};
    platform::FakeUiServices ui;
    MoveSelectionToTopLayer(f.state, ui);
    EXPECT_EQ(f.state.Element(a).Layer, 2);
    EXPECT_EQ(f.state.Element(b).Layer, 0);
    EXPECT_EQ(view.shown, std::vector<int>{2});
    f.state.SelectionList = {0};
    MoveSelectionToTopLayer(f.state, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("请选择要上移的物体"));
}

// Six frames with a frame inserted at 4: an element ending before 4 is untouched, one starting at
// 4 (after, 4..6) shifts to 5..7, and one running through it (across, 2..6) stretches to 2..7.
// across had Lefts 0..4 for frames 2..6, and the new frame copies the old frame-4 state, giving
// 0,1,2,2,3,4. The released slot keeps its single reset state and LastFrame, so released elements
// are skipped.
TEST(InsertFrame, ShiftsLaterElementsAndStretchesThoseRunningThrough) {
    DocFixture f(6);
    const int before = f.AddShape(1, 3);
    const int across = f.AddShape(2, 6);
    const int after = f.AddShape(4, 6);
    const int released = f.AddShape(1, 6);
    ReleaseElementSlot(f.state, released);
    InsertFrame(f.state, 4);
    EXPECT_EQ(UsedFrameCount(f.state), 7);

    const ElementRecord& b = f.state.Element(before);
    EXPECT_EQ(b.FirstFrame, 1);
    EXPECT_EQ(b.LastFrame, 3);
    EXPECT_EQ(b.States.size(), 3u);

    const ElementRecord& c = f.state.Element(across);
    EXPECT_EQ(c.FirstFrame, 2);
    EXPECT_EQ(c.LastFrame, 7);
    std::vector<int> lefts;
    for (const FrameState& s : c.States) {
        lefts.push_back(s.Left);
    }
    EXPECT_EQ(lefts, (std::vector<int>{0, 1, 2, 2, 3, 4}));

    const ElementRecord& a = f.state.Element(after);
    EXPECT_EQ(a.FirstFrame, 5);
    EXPECT_EQ(a.LastFrame, 7);
    EXPECT_EQ(a.States.size(), 3u);

    const ElementRecord& r = f.state.Element(released);
    EXPECT_EQ(r.States.size(), 1u);
    EXPECT_EQ(r.LastFrame, 6);
}

// With CurrentFrame 0 the command shows a message and leaves three frames; with frame 2 current it
// inserts one, giving four.
TEST(InsertFrame, CommandNeedsACurrentFrame) {
    DocFixture f(3);
    f.state.CurrentFrame = 0;
    platform::FakeUiServices ui;
    InsertFrameCommand(f.state, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("清选择插入位置"));
    EXPECT_EQ(UsedFrameCount(f.state), 3);
    f.state.CurrentFrame = 2;
    InsertFrameCommand(f.state, ui);
    EXPECT_EQ(UsedFrameCount(f.state), 4);
}

// SplitCharacters returns one string per character: a GBK lead byte and its trail byte form one
// two-byte entry, and ASCII bytes stand alone. The 0x80 literal is split in two because a hex
// escape would otherwise absorb the following A.
TEST(SplitCharacters, GbkCharactersTakeTwoBytes) {
    const auto chars = SplitCharacters(platform::Utf8ToGbk("中文a"));
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].size(), 2u);
    EXPECT_EQ(chars[1].size(), 2u);
    EXPECT_EQ(chars[2], "a");
    // A lead byte at the very end stands alone.
    EXPECT_EQ(SplitCharacters("a\xD6").size(), 2u);
    // 0x80 is a character of its own, and a lead byte before a byte that cannot trail stands
    // alone, as the renderer counts them.
    EXPECT_EQ(SplitCharacters("\x80"
                              "A")
                  .size(),
              2u);
    EXPECT_EQ(SplitCharacters("\xD6\x7F").size(), 2u);
    EXPECT_TRUE(SplitCharacters("").empty());
}

namespace {

// Builds a one-frame document holding a single selected text element in frame 1, with its text
// converted to GBK, so MakeTypingEffect has exactly one candidate. Visible collects VisibleChars
// from each state in order.
struct TypingFixture : DocFixture {
    explicit TypingFixture(const char* utf8) : DocFixture(1) {
        n = AddShape(1, 1);
        state.Element(n).Kind = KindText;
        state.Element(n).Text.Text = platform::Utf8ToGbk(utf8);
        state.SelectionList = {n};
    }
    std::vector<int> Visible() const {
        std::vector<int> v;
        for (const FrameState& s : state.Element(n).States) {
            v.push_back(s.VisibleChars);
        }
        return v;
    }
    int n = 0;
};

} // namespace

// FrameRate is used as the frame interval in milliseconds: 10 characters a second is 100 ms,
// exactly one frame, so each state adds one whole character. VisibleChars counts bytes, so the two
// two-byte characters give 2 and 4 and the trailing a gives 5.
TEST(TypingEffect, ShowsWholeCharactersOnePerFrame) {
    TypingFixture f("中文a");
    f.state.FrameRate = 100;
    platform::FakeUiServices ui;
    ui.inputAnswers.push_back("10");
    MakeTypingEffect(f.state, ui);
    EXPECT_EQ(f.Visible(), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(f.state.Element(f.n).Text.TypingEffect, 1);
    EXPECT_EQ(f.state.Element(f.n).Text.TypingFrames, 3);
    EXPECT_EQ(f.state.Element(f.n).LastFrame, 3);
    ASSERT_EQ(ui.inputs.size(), 1u);
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("输入每秒打字数："));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("生成完毕！"));
}

// At 2 a second each character takes 500 ms, which is five frames of 100 ms. The first character
// shows at once and each further one comes five frames later, so the fifth arrives at state 20 and
// the element grows to frames 1..20.
TEST(TypingEffect, FiveCharactersAtTwoPerSecond) {
    TypingFixture f("abcde");
    f.state.FrameRate = 100;
    platform::FakeUiServices ui;
    ui.inputAnswers.push_back("2");
    MakeTypingEffect(f.state, ui);
    const auto v = f.Visible();
    ASSERT_EQ(v.size(), 20u);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(v[4], 2);
    EXPECT_EQ(v[9], 3);
    EXPECT_EQ(v[14], 4);
    EXPECT_EQ(v[19], 5);
    EXPECT_EQ(f.state.Element(f.n).Text.TypingFrames, 20);
    EXPECT_EQ(f.state.Element(f.n).FirstFrame, 1);
    EXPECT_EQ(f.state.Element(f.n).LastFrame, 20);
}

// At most one character a frame: typing faster than the frames stops after frames + 1 states
// with fewer than all characters typed (the renderer shows the whole text from the next state).
TEST(TypingEffect, FasterThanTheFramesAddsOneCharacterAFrame) {
    TypingFixture f("abcdefghij");
    f.state.FrameRate = 100;
    platform::FakeUiServices ui;
    ui.inputAnswers.push_back("20"); // 50 ms a character, 10 characters: 5 frames
    MakeTypingEffect(f.state, ui);
    EXPECT_EQ(f.Visible(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(f.state.Element(f.n).Text.TypingFrames, 6);
    EXPECT_EQ(f.state.Element(f.n).LastFrame, 6);
}

// A character added resets the time count: the time left over is not carried on.
TEST(TypingEffect, TheTimeCountStartsAgainAtEveryCharacter) {
    // Each character takes 62 ms against 40 ms frames. After one frame 40 ms is too short; after
    // two, 80 ms is enough, so a character is added and the count restarts at zero rather than 18.
    // Characters 2, 3 and 4 therefore land on states 2, 4 and 6.
    TypingFixture f("abcd");
    f.state.FrameRate = 40;
    platform::FakeUiServices ui;
    ui.inputAnswers.push_back("16"); // 62 ms a character: every second frame, never carried
    MakeTypingEffect(f.state, ui);
    // The first state shows one character at once; then one every second frame.
    EXPECT_EQ(f.Visible(), (std::vector<int>{1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(f.state.Element(f.n).Text.TypingFrames, 6);
}

// With FrameRate 0 the command still finishes, and the last state shows all three characters.
TEST(TypingEffect, AZeroFrameIntervalDividesNothing) {
    TypingFixture f("abc");
    f.state.FrameRate = 0;
    platform::FakeUiServices ui;
    ui.inputAnswers.push_back("1000");
    MakeTypingEffect(f.state, ui);
    EXPECT_EQ(f.Visible().back(), 3);
}

// Each case leaves TypingEffect 0 and the single state. Only a missing selection and a non-text
// element produce a message; cancelling, a rate below one a second, a non-numeric answer and a
// one-character text all stop silently.
TEST(TypingEffect, RefusalsAndSilentStops) {
    struct Case {
        const char* name;
        const char* text;
        int kind;
        bool selected;
        const char* answer; // nullptr cancels
        const char* message;
    };
    const Case cases[] = {
        {"nothing selected", "abc", KindText, false, "5", "请选择要设为打字效果的文本"},
        {"not a text", "abc", KindRectangle, true, "5", "只有文本才能生成打字效果"},
        {"cancelled", "abc", KindText, true, nullptr, nullptr},
        {"below one per second", "abc", KindText, true, "0.5", nullptr},
        {"not a number", "abc", KindText, true, "fast", nullptr},
        {"one character", "a", KindText, true, "5", nullptr},
    };
    for (const Case& c : cases) {
        TypingFixture f(c.text);
        // Kind is stored as a short, so the case's int is narrowed to match.
        f.state.Element(f.n).Kind = static_cast<short>(c.kind);
        if (!c.selected) {
            // Replacing the fixture's selection with {0} means nothing is selected.
            f.state.SelectionList = {0};
        }
        platform::FakeUiServices ui;
        ui.inputAnswers.push_back(c.answer ? QString::fromUtf8(c.answer) : QString());
        // A false entry makes the fake report the prompt as cancelled, paired with the empty
        // answer queued just before.
        ui.inputAccepted.push_back(c.answer != nullptr);
        MakeTypingEffect(f.state, ui);
        if (c.message) {
            ASSERT_EQ(ui.messages.size(), 1u) << c.name;
            EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.message)) << c.name;
        } else {
            EXPECT_TRUE(ui.messages.empty()) << c.name;
        }
        EXPECT_EQ(f.state.Element(f.n).Text.TypingEffect, 0) << c.name;
        EXPECT_EQ(f.state.Element(f.n).States.size(), 1u) << c.name;
    }
}

namespace {

// Describes one tween: the range goes into TimelineLast and TimelineFirst in that order. The
// element spans frames 1..shownLast with Left 0 everywhere except endX at the far end.
struct TweenCase {
    const char* name;
    int rangeStart; // TimelineLast
    int rangeEnd;   // TimelineFirst
    int shownLast;  // the element is shown in frames 1..shownLast
    int endX;       // x of the element's state at min(rangeEnd, shownLast)
    std::vector<int> wantX;
};

} // namespace

class MotionTween : public testing::TestWithParam<TweenCase> {};

// States between the two ends get Left stepped from the start state's 0 toward endX. Top and Width
// must stay as set, so only Left is moved.
TEST_P(MotionTween, MovesTheFramesBetweenTheEnds) {
    const TweenCase& c = GetParam();
    DocFixture f(10);
    const int n = f.AddShape(1, c.shownLast);
    for (FrameState& s : f.state.Element(n).States) {
        s.Left = 0;
        s.Top = 0;
        s.Width = 7;
    }
    // States are indexed from the element's first frame, frame 1, so frame min(rangeEnd,
    // shownLast) sits one index lower.
    f.state.Element(n).States[static_cast<size_t>(std::min(c.rangeEnd, c.shownLast)) - 1].Left = c.endX;
    f.state.SelectionList = {n};
    f.state.TimelineLast = c.rangeStart;
    f.state.TimelineFirst = c.rangeEnd;
    platform::FakeUiServices ui;
    CreateMotionTween(f.state, ui);
    EXPECT_TRUE(ui.messages.empty());
    std::vector<int> xs;
    for (const FrameState& s : f.state.Element(n).States) {
        xs.push_back(s.Left);
        EXPECT_EQ(s.Top, 0);
        EXPECT_EQ(s.Width, 7);
    }
    EXPECT_EQ(xs, c.wantX);
}

// 0 to 100 over five frames steps by 25. 0 to 10 over four frames steps by 10/3, truncated to 3,
// and keeps 10 at the end. A range of 1..10 on an element shown to frame 5 steps by 90/9 = 10,
// taken from the full range, while state 5 keeps its 90. Equal ends change nothing.
INSTANTIATE_TEST_SUITE_P(Examples, MotionTween,
                         testing::Values(TweenCase{"EvenSteps", 1, 5, 5, 100, {0, 25, 50, 75, 100}},
                                         TweenCase{"TruncatedStep", 1, 4, 4, 10, {0, 3, 6, 10}},
                                         TweenCase{
                                             "EndClampedToTheLastState", 1, 10, 5, 90, {0, 10, 20, 30, 90}},
                                         TweenCase{"EqualEnds", 1, 4, 4, 0, {0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<TweenCase>& info) { return info.param.name; });

// The element spans frames 3..6 with Lefts 0..3, and each refusal must show one information
// message and leave those Lefts as they are. A range needs at least three frames, and its start
// must fall inside the element's shown frames, so a start of 1 and a start of 8 both fail.
TEST(MotionTweenRefusals, MessagesAndNoChange) {
    struct Case {
        const char* name;
        int selected;
        int rangeStart;
        int rangeEnd;
        const char* message;
    };
    const Case cases[] = {
        {"nothing selected", 0, 1, 5, "请选择要创建补间动画的图形"},
        {"two frames", 1, 2, 3, "最少选择三帧才能创建补间动画"},
        {"one frame", 1, 3, 3, "最少选择三帧才能创建补间动画"},
        {"start before the element", 1, 1, 6, "补间的起始帧不在所选图形的显示范围内"},
        {"start after the element", 1, 8, 10, "补间的起始帧不在所选图形的显示范围内"},
    };
    for (const Case& c : cases) {
        DocFixture f(10);
        const int n = f.AddShape(3, 6);
        f.state.SelectionList = {c.selected ? n : 0};
        f.state.TimelineLast = c.rangeStart;
        f.state.TimelineFirst = c.rangeEnd;
        platform::FakeUiServices ui;
        CreateMotionTween(f.state, ui);
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(ui.messages[0].flags, platform::MbIconInformation) << c.name;
        std::vector<int> xs;
        for (const FrameState& s : f.state.Element(n).States) {
            xs.push_back(s.Left);
        }
        EXPECT_EQ(xs, (std::vector<int>{0, 1, 2, 3})) << c.name;
    }
}
