/*
 * Checks the timeline's frame table: the cells laid out across the timeline canvas, growing the
 * table one cell or many at a time, the used and selection marks, the colours and image drawn from
 * them, and the frame menu. A DocFixture built with n starts the document with n used frames.
 * RecordingView is set as the document's view so a test can count what was drawn and each timeline
 * width that was announced.
 */
#include "doc_fixture.h"

#include <QColor>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// Keeps the last timeline image and how many were shown, and every width change in order, so a
// test can check both that nothing was drawn and that a width was announced exactly once.
struct RecordingView : DocumentView {
    void ShowTimeline(const QImage& cells) override {
        shown = cells;
        ++shows;
    }
    void TimelineWidthChanged(int width) override { widths.push_back(width); }
    QImage shown;
    int shows = 0;
    std::vector<int> widths;
};

// Reads HasContent of the first `cells` cells as stored, so values other than 0 and 1 show up in a
// comparison; `cells` must stay within the table's size.
std::vector<short> Used(const DesignerState& s, size_t cells) {
    std::vector<short> v;
    for (size_t i = 0; i < cells; ++i) {
        v.push_back(s.FrameTable[i].HasContent);
    }
    return v;
}

} // namespace

// Cell n spans 9n to 9n + 10, so neighbours share one pixel column; cell 106 starts at 106 × 9 =
// 954, and cell 107 would start at 963, past the 956-pixel width.
TEST(FrameTable, A956PixelTimelineHas107CellsNineApart) {
    DocFixture f(0);
    ASSERT_EQ(f.state.FrameTable.size(), 107u);
    EXPECT_EQ(f.state.FrameTable[0].Rect.left, 0);
    EXPECT_EQ(f.state.FrameTable[0].Rect.right, 10);
    EXPECT_EQ(f.state.FrameTable[0].Rect.bottom, 19);
    EXPECT_EQ(f.state.FrameTable[1].Rect.left, 9);
    EXPECT_EQ(f.state.FrameTable[106].Rect.left, 954);
    EXPECT_EQ(UsedFrameCount(f.state), 0);
}

TEST(FrameTable, AppendingPastTheLastCellGrowsTheTableAndWidensTheCanvas) {
    DocFixture f(107);
    RecordingView view;
    f.state.View = &view;
    EXPECT_EQ(UsedFrameCount(f.state), 107);
    // The new cell lies where the pattern puts it, 107 × 9 = 963 to 973, and the call returns 108,
    // one more than the 107 used frames.
    EXPECT_EQ(AppendFrameCell(f.state), 108);
    EXPECT_EQ(f.state.FrameTable[107].Rect.left, 963);
    EXPECT_EQ(f.state.FrameTable[107].Rect.right, 973);
    EXPECT_EQ(f.state.TimelineWidth, 1023);
    EXPECT_EQ(view.widths, std::vector<int>{1023});
    EXPECT_EQ(view.shows, 0); // appending draws nothing
    // The next cell still lies inside the widened canvas.
    AppendFrameCell(f.state);
    // The next cell reaches only 982, inside the 1023-pixel canvas, so no second width is
    // announced.
    EXPECT_EQ(view.widths.size(), 1u);
}

// Adding many frames at once gives the table, the canvas width and the result that adding them
// one by one gives, and tells the view of the width once.
TEST(FrameTable, AppendingManyFramesMatchesAppendingThemOneByOne) {
    // Each case runs the same start on two fixtures, appends one by one on one and all at once on
    // the other, then compares the tables cell by cell.
    const struct {
        const char* name;
        int used;                   // frames before
        int canvas;                 // timeline width; 0: no cells at all
        int count;                  // frames added
        std::vector<short> pattern; // HasContent of the first cells, overriding `used`
    } cases[] = {
        {"into empty cells", 3, 956, 5, {}},
        {"past the last cell", 100, 956, 300, {}},
        {"into a table without cells", 0, 0, 12, {}},
        {"over cells that are neither used nor empty", 0, 956, 4, {1, 1, 0, 2, 0, -1, 0}},
        {"nothing", 3, 956, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A zero canvas empties the table and narrows the timeline to 30 pixels; a pattern then
        // overwrites HasContent of the first cells, including values such as 2 and -1.
        auto start = [&c](DocFixture& f) {
            if (c.canvas == 0) {
                f.state.FrameTable.clear();
                f.state.TimelineWidth = 30;
            }
            for (size_t i = 0; i < c.pattern.size(); ++i)
                f.state.FrameTable[i].HasContent = c.pattern[i];
        };
        DocFixture one(c.used), many(c.used);
        start(one);
        start(many);
        RecordingView oneView, manyView;
        one.state.View = &oneView;
        many.state.View = &manyView;
        // With a count of zero the loop never runs, so the bulk call is expected to return 0.
        int last = 0;
        for (int i = 0; i < c.count; ++i)
            last = AppendFrameCell(one.state);
        EXPECT_EQ(AppendFrameCells(many.state, c.count), last);
        ASSERT_EQ(many.state.FrameTable.size(), one.state.FrameTable.size());
        for (size_t i = 0; i < one.state.FrameTable.size(); ++i) {
            const FrameCell& a = one.state.FrameTable[i];
            const FrameCell& b = many.state.FrameTable[i];
            // std::tie turns both sides into tuples, so one assertion compares all five fields and
            // prints them on failure; the message numbers cells from 1.
            ASSERT_EQ(std::tie(a.Rect.left, a.Rect.top, a.Rect.right, a.Rect.bottom, a.HasContent),
                      std::tie(b.Rect.left, b.Rect.top, b.Rect.right, b.Rect.bottom, b.HasContent))
                << "cell " << i + 1;
        }
        EXPECT_EQ(many.state.TimelineWidth, one.state.TimelineWidth);
        // The bulk append announces at most one width, and only the last one the single appends
        // reached.
        if (oneView.widths.empty()) {
            EXPECT_TRUE(manyView.widths.empty());
        } else {
            EXPECT_EQ(manyView.widths, std::vector<int>{oneView.widths.back()});
        }
    }
}

TEST(FrameTable, SetFrameCountMovesTheUsedMarksBack) {
    DocFixture f(5);
    // Selected on a cell that loses its used mark, checked below to stay set.
    f.state.FrameTable[4].Selected = 1;
    SetFrameCount(f.state, 3);
    EXPECT_EQ(Used(f.state, 6), (std::vector<short>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(f.state.FrameTable[4].Selected, 1); // flags stay where they are
    SetFrameCount(f.state, 4);
    EXPECT_EQ(Used(f.state, 6), (std::vector<short>{1, 1, 1, 0, 0, 0}));
    SetFrameCount(f.state, 6);
    EXPECT_EQ(UsedFrameCount(f.state), 3);
    SetFrameCount(f.state, 0);
    SetFrameCount(f.state, 1000);
    EXPECT_EQ(UsedFrameCount(f.state), 3);
}

TEST(FrameTable, ClearMarksLeavesEmptyCellsAlone) {
    DocFixture f(2);
    f.state.FrameTable[0].Selected = 1;
    f.state.FrameTable[1].Mark = 1;
    // Cell 2 is past the two used frames, so the clear leaves its Selected flag as it is.
    f.state.FrameTable[2].Selected = 1;
    ClearFrameCellMarks(f.state);
    EXPECT_EQ(f.state.FrameTable[0].Selected, 0);
    EXPECT_EQ(f.state.FrameTable[1].Mark, 0);
    EXPECT_EQ(f.state.FrameTable[2].Selected, 1);
}

TEST(FrameTable, CellColours) {
    FrameCell cell;
    // A default cell is white; content, Mark and Selected each darken it, Selected winning over
    // Mark, while a HasContent of 2 gives -1 whatever the flags.
    EXPECT_EQ(FrameCellColour(cell), 0xFFFFFF);
    cell.HasContent = 1;
    EXPECT_EQ(FrameCellColour(cell), 0xECECEC);
    cell.Mark = 1;
    EXPECT_EQ(FrameCellColour(cell), 0x808080);
    cell.Selected = 1;
    EXPECT_EQ(FrameCellColour(cell), 0x000000);
    cell.HasContent = 2;
    EXPECT_EQ(FrameCellColour(cell), -1);
}

TEST(FrameTable, DrawFrameCellsPaintsEachCellsFill) {
    DocFixture f(3);
    RecordingView view;
    f.state.View = &view;
    f.state.FrameTable[0].Selected = 1;
    f.state.FrameTable[1].Mark = 1;
    DrawFrameCells(f.state);
    ASSERT_EQ(view.shows, 1);
    const QImage& img = view.shown;
    EXPECT_EQ(img.width(), 956);
    EXPECT_EQ(img.height(), 20);
    // Row 10 lies inside every cell, and x = 9n + 4 falls only inside cell n, so the four pixels
    // read cells 0 to 3: selected, marked, used, and the empty fourth.
    EXPECT_EQ(QColor(img.pixel(4, 10)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(img.pixel(13, 10)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(QColor(img.pixel(22, 10)), QColor(0xEC, 0xEC, 0xEC));
    EXPECT_EQ(QColor(img.pixel(31, 10)), QColor(0xFF, 0xFF, 0xFF));
}

TEST(FrameTable, AddFrameMakesTheNewFrameCurrentAndOnlySelected) {
    DocFixture f(3);
    f.state.FrameTable[0].Selected = 1;
    // A selection list left from before, which AddFrame is expected to replace.
    f.state.SelectionList = {2, 1};
    AddFrame(f.state);
    EXPECT_EQ(f.state.CurrentFrame, 4);
    EXPECT_EQ(UsedFrameCount(f.state), 4);
    EXPECT_EQ(f.state.FrameTable[0].Selected, 0);
    EXPECT_EQ(f.state.FrameTable[3].Selected, 1);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
}

TEST(FrameTable, MenuListsTheFrameCommandsInOrder) {
    const auto menu = FrameMenu();
    // Nine entries, with a separator at index 5.
    ASSERT_EQ(menu.size(), 9u);
    EXPECT_EQ(menu[0].Caption, QStringLiteral("添加帧(&T)"));
    EXPECT_EQ(menu[2].Command, FrameMenuCommand::InsertFrame);
    EXPECT_EQ(menu[5].Command, FrameMenuCommand::Separator);
    EXPECT_EQ(menu[6].Caption, QStringLiteral("创建位移补间(&Y)"));
    EXPECT_EQ(menu[8].Command, FrameMenuCommand::TypingEffect);
}
