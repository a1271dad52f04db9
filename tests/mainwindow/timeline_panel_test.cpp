// The timeline's clicks, drags and Ctrl-drags, and the frame commands, on a plain document.
#include "mainwindow/timeline_panel.h"

#include "document/doc_fixture.h"
#include "document/elements/element_slots.h"
#include "platform/ui/fake_ui_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// Stands in for the window around the timeline: it keeps what the timeline hands it (status text,
// state index, property-box hides, refresh count) so tests can read it back, and it answers the
// timeline's questions from `boxVisible` and `selected`, which a test sets before clicking.
struct FakeTimelineHost : TimelineHost {
    void SetStatusText(const QString& text) override { status = text; }
    bool PropertyBoxVisible() const override { return boxVisible; }
    int SelectedElement() const override { return selected; }
    void SetSelectedStateIndex(int index) override { stateIndex = index; }
    void HidePropertyBox() override { boxVisible = false; }
    void RefreshPropertyPanel() override { ++refreshes; }
    QString status;
    bool boxVisible = false;
    int selected = 0;
    int stateIndex = 0;
    int refreshes = 0;
};

// The middle x of frame f's cell (10-pixel cells on a 9-pixel pitch).
int MidX(int f) {
    // Frame 1 gives x 5 and frame 4 gives 9*3+5 = 32, so each x lands inside its own cell's hit
    // range and not on an edge.
    return 9 * (f - 1) + 5;
}

std::vector<int> SelectedCells(const DesignerState& state) {
    return CollectSelectedFrames(state);
}

// An inclusive run of frame numbers: Frames(3, 7) is {3, 4, 5, 6, 7}, the shape
// CollectSelectedFrames returns for a selected range.
std::vector<int> Frames(int first, int last) {
    std::vector<int> v(static_cast<size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

struct TimelineDriver {
    explicit TimelineDriver(int frames = 12) : doc(frames) {}
    // A press and a release at the same point with no move between them, so the timeline sees a
    // click and not a drag; `keys` goes to both calls.
    void Click(int x, int y = 5, int keys = 0) {
        TimelineMouseDown(doc.state, timeline, host, x, y, keys);
        TimelineMouseUp(doc.state, timeline, host, x, y, keys);
    }
    // Press at frame `from`, move over every frame on the way to `to`, release there.
    void Drag(int from, int to, int keys = 0) {
        TimelineMouseDown(doc.state, timeline, host, MidX(from), 5, keys);
        const int step = to > from ? 1 : -1;
        // The loop stops at to + step, so the last move lands on `to` itself. Drag(3, 7) moves
        // over 4, 5, 6 and 7. Drag(7, 7) makes no move at all, because f starts at 6, which is
        // already to + step.
        for (int f = from + step; f != to + step; f += step) {
            TimelineMouseMove(doc.state, timeline, host, MidX(f), 5, keys);
        }
        TimelineMouseUp(doc.state, timeline, host, MidX(to), 5, keys);
    }
    DocFixture doc;
    TimelineState timeline;
    FakeTimelineHost host;
};

// Mixes the driver into a gtest fixture so tests call Click and Drag directly on one 12-frame
// document that lasts the whole test.
struct TimelineFixture : ::testing::Test, TimelineDriver {};

} // namespace

TEST_F(TimelineFixture, ClicksPickTheFrameUnderTheHitRectangle) {
    struct Case {
        int x;
        int y;
        int frame; // 0: nothing picked
    };
    // Frame f is hit for x from 9(f-1)+1 to 9f: 1..9 pick frame 1, 10..18 pick frame 2, 19 picks
    // frame 3. MidX(13) is 113, a cell drawn past the 12 used frames.
    const Case cases[] = {
        {1, 5, 1},         {9, 5, 1},        {10, 5, 2}, {18, 5, 2},
        {19, 5, 3},        {0, 5, 0},        {-3, 5, 0}, {5, 19, 1}, // bottom edge is inside
        {5, 20, 0},                                                  // below the cells
        {MidX(12), 5, 12}, {MidX(13), 5, 0},                         // a spare cell selects nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        // Reset before each click, so a miss shows up as 7 left in place. The cases share one
        // document, so each hit also replaces the previous case's selection.
        doc.state.CurrentFrame = 7;
        Click(c.x, c.y);
        if (c.frame > 0) {
            EXPECT_EQ(doc.state.CurrentFrame, c.frame);
            EXPECT_EQ(SelectedCells(doc.state), std::vector<int>{c.frame});
            EXPECT_EQ(doc.state.TimelineFirst, c.frame);
            EXPECT_EQ(doc.state.TimelineLast, c.frame);
            EXPECT_EQ(doc.state.TimelineDragList, std::vector<int>{c.frame});
            EXPECT_EQ(host.status, QStringLiteral("帧：") + QString::number(c.frame));
        } else {
            EXPECT_EQ(doc.state.CurrentFrame, 7);
            EXPECT_EQ(doc.state.TimelineFirst, 0);
            EXPECT_EQ(doc.state.TimelineLast, 0);
            EXPECT_TRUE(SelectedCells(doc.state).empty());
        }
    }
}

TEST_F(TimelineFixture, DragsSelectRangesAndOrderThemOnRelease) {
    struct Case {
        int from;
        int to;
        std::vector<int> range;
        QString status; // after the last move: the end reached at the move before
    };
    // The status lags one move behind: in 3 -> 7 the last move reaches 7 but reports the end
    // reached at 6, "3-6". In 5 -> 6 there is only one move, so the status is just "5".
    const Case cases[] = {
        {3, 7, Frames(3, 7), QStringLiteral("帧：3-6")},
        {7, 3, Frames(3, 7), QStringLiteral("帧：7-4")},
        {1, 12, Frames(1, 12), QStringLiteral("帧：1-11")},
        {5, 6, Frames(5, 6), QStringLiteral("帧：5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Drag(c.from, c.to);
        EXPECT_EQ(SelectedCells(doc.state), c.range);
        EXPECT_EQ(doc.state.TimelineDragList, c.range);
        // After the release TimelineLast holds the lowest frame and TimelineFirst the highest,
        // whichever way the drag went. The current frame stays where the press was.
        EXPECT_EQ(doc.state.TimelineLast, c.range.front());
        EXPECT_EQ(doc.state.TimelineFirst, c.range.back());
        EXPECT_EQ(doc.state.CurrentFrame, c.from);
        EXPECT_EQ(host.status, c.status);
        EXPECT_EQ(timeline.TimelineButtonHeld, 0);
    }
}

TEST_F(TimelineFixture, RangeCellsAreDrawnBlackOnTheTimelineCanvas) {
    Drag(3, 5);
    DrawFrameCells(doc.state);
    const QImage& canvas = doc.state.TimelineCanvasRef;
    // Frame 4 sits inside the dragged range 3..5, frame 6 is a used cell outside it, and frame 13
    // lies beyond the 12 used frames. All three are sampled at y 8, inside the cells.
    EXPECT_EQ(canvas.pixelColor(MidX(4), 8), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(MidX(6), 8), QColor(0xEC, 0xEC, 0xEC));
    EXPECT_EQ(canvas.pixelColor(MidX(13), 8), QColor(Qt::white));
}

TEST(Timeline, CtrlDragsMoveOrStretchTheSelectedElementsRange) {
    struct Case {
        int from;
        int to;
        int first;
        int last;
    };
    const Case cases[] = {
        {7, 10, 8, 12}, // from inside: the whole range moves
        {9, 11, 5, 11}, // from its last frame: the end moves
        {5, 3, 3, 9},   // from its first frame: the start moves
        {7, 7, 5, 9},   // no movement: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // A fresh driver for each case, so one case's moved range can't change the next case's
        // start of 5..9.
        TimelineDriver d;
        const int e = d.doc.AddShape(5, 9);
        d.doc.state.SelectionList = {e};
        d.Drag(5, 9); // the range 5..9 is selected
        d.Drag(c.from, c.to, 1);
        EXPECT_EQ(d.doc.state.Element(e).FirstFrame, c.first);
        EXPECT_EQ(d.doc.state.Element(e).LastFrame, c.last);
        if (c.from != c.to) {
            // The new range is marked dark grey.
            for (int f = 1; f <= 12; ++f) {
                // FrameTable is zero-based: frame f sits at index f - 1. A mark of 1 is what
                // MarkFrameRange sets as well.
                EXPECT_EQ(d.doc.state.FrameTable[static_cast<size_t>(f) - 1].Mark,
                          (f >= c.first && f <= c.last) ? 1 : 0)
                    << "frame " << f;
            }
        }
    }
}

TEST_F(TimelineFixture, CtrlDragOutsideTheRangeOrWithoutCtrlOnlySelects) {
    const int e = doc.AddShape(5, 9);
    doc.state.SelectionList = {e};
    Drag(5, 9);
    Drag(7, 10, 3); // Ctrl+Shift is not Ctrl alone
    EXPECT_EQ(doc.state.Element(e).FirstFrame, 5);
    EXPECT_EQ(doc.state.Element(e).LastFrame, 9);
    // The Ctrl+Shift drag acted as a plain drag: the element's range is untouched and the
    // selection is now 7..10 in place of 5..9.
    EXPECT_EQ(SelectedCells(doc.state), Frames(7, 10));
    Drag(10, 11, 1); // frame 10 lies outside the element
    EXPECT_EQ(doc.state.Element(e).LastFrame, 9);
}

TEST_F(TimelineFixture, CtrlDragPaintsCoveredCellsRedWithoutSelectingThem) {
    const int e = doc.AddShape(5, 9);
    doc.state.SelectionList = {e};
    Drag(5, 9);
    // A key value of 1 is Ctrl alone. The press lands on frame 7, inside the element's selected
    // range 5..9.
    TimelineMouseDown(doc.state, timeline, host, MidX(7), 5, 1);
    // Between two cells' hit rectangles the preview stays on the canvas.
    TimelineMouseMove(doc.state, timeline, host, 9 * 8, 25, 1);
    EXPECT_EQ(doc.state.TimelineCanvasRef.pixelColor(MidX(8), 8), QColor(Qt::red));
    // Index 7 is frame 8: its cell is painted red as the preview, but its Selected flag stays 0.
    EXPECT_EQ(doc.state.FrameTable[7].Selected, 0);
}

TEST_F(TimelineFixture, PropertyBoxFollowsTheClickedFrame) {
    const int e = doc.AddShape(3, 6);
    host.boxVisible = true;
    host.selected = e;
    Click(MidX(5));
    // For an element spanning 3..6, a click on frame 5 sets state index 3, and the visible box
    // stays up.
    EXPECT_EQ(host.stateIndex, 3);
    EXPECT_TRUE(host.boxVisible);
    Click(MidX(8));
    // Frame 8 lies outside the element's 3..6, so the host is told to hide the box.
    EXPECT_FALSE(host.boxVisible);
    Click(MidX(4));
    // The clicks on frames 5 and 8 leave the refresh count at 0; the click on frame 4 brings it to
    // 1.
    EXPECT_EQ(host.refreshes, 1);
}

TEST(TimelineFrames, DeleteFramesFromElementsShiftsReleasesOrKeepsRanges) {
    DocFixture doc(10);
    const int after = doc.AddShape(6, 8);
    const int inside = doc.AddShape(4, 5);
    const int across = doc.AddShape(2, 8);
    const int longer = doc.AddShape(4, 9);
    // This deletes frames 4 and 5. An element after them moves back by 2, one inside them is
    // released, one that starts before them keeps 2..8, and one that starts at 4 loses 2 frames
    // from its end.
    DeleteFramesFromElements(doc.state, 4, 2);
    EXPECT_EQ(doc.state.Element(after).FirstFrame, 4);
    EXPECT_EQ(doc.state.Element(after).LastFrame, 6);
    EXPECT_FALSE(doc.state.IsLiveElement(inside));
    EXPECT_EQ(doc.state.Element(across).FirstFrame, 2);
    EXPECT_EQ(doc.state.Element(across).LastFrame, 8);
    EXPECT_EQ(doc.state.Element(longer).FirstFrame, 4);
    EXPECT_EQ(doc.state.Element(longer).LastFrame, 7);
    EXPECT_EQ(doc.state.DrawingEnabled, 1);
}

TEST(TimelineFrames, DeleteFramesFromElementsPassesOverReleasedSlots) {
    DocFixture doc(10);
    const int released = doc.AddShape(4, 4);
    ReleaseElementSlot(doc.state, released);
    ASSERT_EQ(doc.state.FreeSlots, std::vector<int>{released});
    // Each deletion covers frame 4, the released slot's old range. The released slot must stay
    // listed once, and must not be freed a second time.
    DeleteFramesFromElements(doc.state, 4, 1);
    DeleteFramesFromElements(doc.state, 1, 5);
    EXPECT_EQ(doc.state.FreeSlots, std::vector<int>{released});
    // The next allocation takes the slot once; a second one gets a new slot.
    EXPECT_EQ(AllocateElementSlot(doc.state), released);
    EXPECT_NE(AllocateElementSlot(doc.state), released);
}

TEST(TimelineFrames, DeleteFramesRemovesTheSelectedFrames) {
    DocFixture doc(8);
    TimelineState timeline;
    FakeTimelineHost host;
    platform::FakeUiServices ui;
    const int e = doc.AddShape(6, 8);

    ClearFrameCellMarks(doc.state);
    DeleteFrames(doc.state, ui);
    // Nothing is flagged, so the only effect is one message with flags 0. The frame count stays 8.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("请选择要删除的帧"));
    EXPECT_EQ(ui.messages[0].flags, 0);
    EXPECT_EQ(UsedFrameCount(doc.state), 8);

    TimelineMouseDown(doc.state, timeline, host, MidX(4), 5, 0);
    TimelineMouseMove(doc.state, timeline, host, MidX(5), 5, 0);
    TimelineMouseUp(doc.state, timeline, host, MidX(5), 5, 0);
    DeleteFrames(doc.state, ui);
    // The drag over frames 4..5 flags them, and deleting them moves the element from 6..8 back to
    // 4..6.
    EXPECT_EQ(UsedFrameCount(doc.state), 6);
    EXPECT_EQ(doc.state.Element(e).FirstFrame, 4);
    EXPECT_EQ(doc.state.Element(e).LastFrame, 6);
    // The flags stay on their cells.
    EXPECT_EQ(CollectSelectedFrames(doc.state), Frames(4, 5));

    ClearFrameCellMarks(doc.state);
    doc.state.CurrentFrame = 6;
    // Frame 6 is flagged directly through its zero-based slot, index 5.
    doc.state.FrameTable[5].Selected = 1;
    DeleteFrames(doc.state, ui);
    EXPECT_EQ(UsedFrameCount(doc.state), 5);
    // An element that starts before the deleted frame keeps its range.
    EXPECT_EQ(doc.state.Element(e).FirstFrame, 4);
    EXPECT_EQ(doc.state.Element(e).LastFrame, 6);
}

TEST(TimelineFrames, DeleteAllFramesOnlyWhileStopped) {
    DocFixture doc(6);
    const int e = doc.AddShape(1, 3);
    // Calls with a nonzero second argument are ignored. Only 0 clears the document.
    DeleteAllFrames(doc.state, 1);
    DeleteAllFrames(doc.state, 2);
    EXPECT_EQ(UsedFrameCount(doc.state), 6);
    EXPECT_TRUE(doc.state.IsLiveElement(e));
    doc.state.CurrentFrame = 4;
    // Clearing leaves a single frame, made current and selected, and releases every element's
    // slot.
    DeleteAllFrames(doc.state, 0);
    EXPECT_EQ(UsedFrameCount(doc.state), 1);
    EXPECT_EQ(doc.state.CurrentFrame, 1);
    EXPECT_EQ(CollectSelectedFrames(doc.state), std::vector<int>{1});
    EXPECT_FALSE(doc.state.IsLiveElement(e));
}

TEST(TimelineFrames, AddFramesPromptAddsTheTypedNumber) {
    struct Case {
        QString answer;
        bool accepted;
        int added;
    };
    // Zero, negative and unreadable answers add nothing. A declined prompt adds nothing even when
    // its answer is 5.
    const Case cases[] = {
        {QStringLiteral("3"), true, 3}, {QStringLiteral("0"), true, 0},  {QStringLiteral("-2"), true, 0},
        {QStringLiteral("x"), true, 0}, {QStringLiteral("5"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        DocFixture doc(2);
        doc.state.SelectionList = {7};
        platform::FakeUiServices ui;
        ui.inputAnswers = {c.answer};
        ui.inputAccepted = {c.accepted};
        AddFramesPrompt(doc.state, ui);
        ASSERT_EQ(ui.inputs.size(), 1u);
        EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("输入欲添加帧数："));
        EXPECT_EQ(UsedFrameCount(doc.state), 2 + c.added);
        // An accepted prompt sets the selection to {0} even when it adds no frames. A declined one
        // leaves the earlier {7} alone.
        EXPECT_EQ(doc.state.SelectionList, std::vector<int>{c.accepted ? 0 : 7});
    }
}

// The most frames one prompt adds go in one pass over the table: the view hears of the wider
// timeline once, not once for every few cells.
TEST(TimelineFrames, AddFramesPromptWidensTheTimelineOnce) {
    struct WidthView : DocumentView {
        // Records every width the timeline reports, so the test can count the notices.
        void TimelineWidthChanged(int width) override { widths.push_back(width); }
        std::vector<int> widths;
    } view;
    DocFixture doc(2);
    doc.state.View = &view;
    platform::FakeUiServices ui;
    ui.inputAnswers = {QString::number(kMaxFramesPerPrompt)};
    ui.inputAccepted = {true};
    EXPECT_EQ(AddFramesPrompt(doc.state, ui), kMaxFramesPerPrompt);
    EXPECT_EQ(UsedFrameCount(doc.state), 2 + kMaxFramesPerPrompt);
    // Exactly one notice, carrying the final width, which reaches at least the right edge of the
    // last cell added.
    EXPECT_EQ(view.widths, std::vector<int>{doc.state.TimelineWidth});
    EXPECT_GE(doc.state.TimelineWidth, doc.state.FrameTable.back().Rect.right);
    doc.state.View = nullptr;
}

TEST(TimelineFrames, MarkFrameRangeMarksOnlyUsedFrames) {
    DocFixture doc(5);
    // This asks for frames 4..9 on a 5-frame document. Only 4 and 5 exist, so frames 6 and 7 stay
    // unmarked.
    MarkFrameRange(doc.state, 4, 9);
    for (int f = 1; f <= 7; ++f) {
        EXPECT_EQ(doc.state.FrameTable[static_cast<size_t>(f) - 1].Mark, (f >= 4 && f <= 5) ? 1 : 0) << f;
    }
    // A marked cell is drawn grey 0x808080, not the black of a selected cell.
    EXPECT_EQ(doc.state.TimelineCanvasRef.pixelColor(MidX(4), 8), QColor(0x80, 0x80, 0x80));
}

TEST_F(TimelineFixture, CtrlDragNeverActsOnAReleasedSlot) {
    const int e = doc.AddShape(5, 9);
    doc.state.SelectionList = {e};
    Drag(5, 9);
    ReleaseElementSlot(doc.state, e);
    doc.state.SelectionList = {e}; // a stale selection still naming the slot
    Drag(7, 10, 1);
    // The selection still names the released slot, yet the Ctrl-drag never starts moving a range.
    // The slot stays free once, and the drag only selects 7..10.
    EXPECT_EQ(timeline.TimelineDragging, 0);
    EXPECT_EQ(doc.state.FreeSlots, std::vector<int>{e});
    EXPECT_EQ(SelectedCells(doc.state), Frames(7, 10));
}
