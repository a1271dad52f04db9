/*
 * Checks how element numbers are handed out and given back. ReleaseElementSlot parks a number on
 * FreeSlots and strips it from the layers, selection, undo record and clipboard, while
 * AllocateElementSlot reuses parked numbers before growing ElementList. Identifiers pair the slot
 * number with a serial, so a stale identifier stops matching once its slot is reused. The file
 * also covers ClearDocument, deleting the elements of the current frame, and the drawing switch
 * that starts and stops the fixture's timer.
 */
#include "doc_fixture.h"

#include "document/stage/drawing_switch.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

// Released 3 then 7 come back as 7 then 3, last in first out; with nothing left parked, the next
// allocation appends slot 9.
TEST(ElementSlots, ReleasedNumbersAreReusedLastFirstThenTheListGrows) {
    DocFixture f;
    for (int i = 0; i < 8; ++i) {
        f.AddShape(1, 1);
    }
    ReleaseElementSlot(f.state, 3);
    ReleaseElementSlot(f.state, 7);
    EXPECT_EQ(AllocateElementSlot(f.state), 7);
    EXPECT_EQ(AllocateElementSlot(f.state), 3);
    EXPECT_EQ(AllocateElementSlot(f.state), 9);
    EXPECT_EQ(f.state.ElementList.size(), 9u);
    EXPECT_EQ(f.state.LastAllocatedElement, 9);
}

// A second release of the same number must not push it onto FreeSlots again, or two allocations
// would share one slot.
TEST(ElementSlots, ReleasingTwiceParksTheNumberOnce) {
    DocFixture f;
    f.AddShape(1, 1);
    const int n = f.AddShape(1, 1);
    ReleaseElementSlot(f.state, n);
    ReleaseElementSlot(f.state, n);
    EXPECT_EQ(f.state.FreeSlots, std::vector<int>{n});
    EXPECT_EQ(AllocateElementSlot(f.state), n);
    // The second allocation must not hand out the same slot again.
    EXPECT_EQ(AllocateElementSlot(f.state), 3);
}

// Release clears the kind, the motion fields and the text, and cuts States down to one default
// state with one point.
TEST(ElementSlots, ReleaseResetsTheListedFieldsAndKeepsTheRest) {
    DocFixture f;
    const int n = f.AddShape(2, 4, 0);
    ElementRecord& r = f.state.Element(n);
    r.Name = "box";
    r.Moving = 1;
    r.DirectionalMove = 1;
    r.MotionPathLength = 40;
    r.Kind = KindText;
    r.Text.Text = "abc";
    ReleaseElementSlot(f.state, n);
    EXPECT_EQ(r.NoHitTest, 1);
    EXPECT_EQ(r.Kind, 0);
    EXPECT_EQ(r.Moving, 0);
    EXPECT_EQ(r.DirectionalMove, 0);
    EXPECT_EQ(r.MotionPathLength, 0);
    EXPECT_TRUE(r.Text.Text.empty());
    ASSERT_EQ(r.States.size(), 1u);
    EXPECT_EQ(r.States[0].Left, 0);
    EXPECT_EQ(r.States[0].Points.size(), 1u);
    // Kept until a caller refills the slot.
    EXPECT_EQ(r.Name, "box");
    EXPECT_EQ(r.FirstFrame, 2);
    EXPECT_EQ(r.LastFrame, 4);
}

// Layer 0's list starts with an entry 0 that Count includes, so removing b leaves {0, a} with
// Count 2. Every copy of b leaves the clipboard, duplicate included, and once the last selected
// element goes the selection falls back to {0}.
TEST(ElementSlots, ReleaseTakesTheNumberOutOfLayerSelectionUndoAndClipboard) {
    DocFixture f;
    const int a = f.AddShape(1, 1);
    const int b = f.AddShape(1, 1);
    f.state.SelectionList = {b, a};
    f.state.InternalClipboard = {a, b, b};
    ReleaseElementSlot(f.state, b);
    EXPECT_EQ(f.state.LayerTable[0].Elements, (std::vector<int>{0, a}));
    EXPECT_EQ(f.state.LayerTable[0].Count, 2);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{a});
    EXPECT_EQ(f.state.UndoList, std::vector<int>{a});
    EXPECT_EQ(f.state.InternalClipboard, std::vector<int>{a});
    ReleaseElementSlot(f.state, a);
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
}

// An element added to two layers is removed from both, so release scans every layer, not only the
// element's own Layer.
TEST(ElementSlots, ReleaseFindsTheNumberInEveryLayer) {
    DocFixture f;
    const int a = f.AddShape(1, 1, 0);
    AddElementToLayer(f.state, a, 2); // placed again elsewhere without a move
    ReleaseElementSlot(f.state, a);
    EXPECT_EQ(f.state.LayerTable[0].Elements, std::vector<int>{0});
    EXPECT_EQ(f.state.LayerTable[0].Count, 1);
    EXPECT_EQ(f.state.LayerTable[2].Elements, std::vector<int>{});
    EXPECT_EQ(f.state.LayerTable[2].Count, 0);
}

// Allocation advances ElementSerial from 69999. The identifier's high half is 4464, which is 70000
// - 65536, and its low half is the slot, 5. FindElementById returns the slot only while the serial
// still matches, so after release and reuse it gives 0, yet number still receives the low half, 5.
// An identifier of 77 with no high half gives 0 and sets number to 77.
TEST(ElementSlots, IdentifierCarriesTheSerialAndStopsMatchingAfterReuse) {
    DocFixture f;
    for (int i = 0; i < 4; ++i) {
        f.AddShape(1, 1);
    }
    f.state.ElementSerial = 69999;
    const int n = AllocateElementSlot(f.state);
    ASSERT_EQ(n, 5);
    const int id = f.state.Element(5).Id;
    EXPECT_EQ(id, 4464 * 65536 + 5);
    int low = 0;
    int high = 0;
    EXPECT_EQ(SplitElementId(id, low, high), 1);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 4464);
    int number = 0;
    EXPECT_EQ(FindElementById(f.state, id, number), 5);
    ReleaseElementSlot(f.state, 5);
    EXPECT_EQ(FindElementById(f.state, id, number), 0);
    EXPECT_EQ(AllocateElementSlot(f.state), 5);
    EXPECT_EQ(FindElementById(f.state, id, number), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(FindElementById(f.state, 77, number), 0);
    EXPECT_EQ(number, 77);
}

// ClearDocument leaves one empty layer, an empty element list and {0} as the selection, and
// restarts drawing with the timer at interval 1. Numbering restarts, so the first new slot is 1
// and the serial reads 2 after it.
TEST(ElementSlots, ClearDocumentStartsAfreshAndEmptiesUndoAndClipboard) {
    DocFixture f;
    f.AddShape(1, 1, 2);
    f.AddShape(1, 1);
    f.state.InternalClipboard = {1, 2};
    f.state.CutPending = 1;
    f.state.SelectionList = {2};
    ClearDocument(f.state);
    EXPECT_TRUE(f.state.ElementList.empty());
    EXPECT_EQ(f.state.LayerCount, 1);
    EXPECT_EQ(f.state.LayerTable, std::vector<LayerRecord>(1));
    EXPECT_EQ(f.state.SelectionList, std::vector<int>{0});
    EXPECT_TRUE(f.state.UndoList.empty());
    EXPECT_TRUE(f.state.InternalClipboard.empty());
    EXPECT_EQ(f.state.CutPending, 0);
    EXPECT_EQ(f.timer.Interval(), 1);
    EXPECT_EQ(f.state.DrawingEnabled, 1);
    EXPECT_EQ(AllocateElementSlot(f.state), 1);
    EXPECT_EQ(f.state.ElementSerial, 2);
}

// While RenderBusy is set, ClearDocument returns without touching the elements or the drawing
// flag.
TEST(ElementSlots, ClearDocumentDuringARenderChangesNothing) {
    DocFixture f;
    f.AddShape(1, 1);
    f.state.RenderBusy = 1;
    ClearDocument(f.state);
    EXPECT_EQ(f.state.ElementList.size(), 1u);
    EXPECT_EQ(f.state.DrawingEnabled, 1);
}

// Frame 3 lies inside only across's range 2..5, so only that element is released.
TEST(ElementSlots, DeleteElementsOfCurrentFrameReleasesOnlyThoseShown) {
    DocFixture f(6);
    const int before = f.AddShape(1, 2);
    const int across = f.AddShape(2, 5);
    const int after = f.AddShape(4, 6);
    f.state.CurrentFrame = 3;
    DeleteElementsOfCurrentFrame(f.state);
    EXPECT_EQ(f.state.Element(before).NoHitTest, 0);
    EXPECT_EQ(f.state.Element(across).NoHitTest, 1);
    EXPECT_EQ(f.state.Element(after).NoHitTest, 0);
}

// DrawingOff clears DrawingEnabled and stops the timer. Turning drawing on twice still gives one
// tick per fire, and the interval of 1 makes it run at once.
TEST(DrawingSwitch, OffStopsTheTimerAndOnRestartsItAtOnce) {
    DocFixture f;
    int ticks = 0;
    f.timer.SetTick([&] { ++ticks; });
    DrawingOn(f.state);
    EXPECT_EQ(f.timer.Interval(), 1);
    DrawingOff(f.state);
    EXPECT_EQ(f.state.DrawingEnabled, 0);
    EXPECT_FALSE(f.timer.Fire());
    DrawingOn(f.state);
    DrawingOn(f.state);
    EXPECT_EQ(f.timer.Interval(), 1);
    EXPECT_TRUE(f.timer.Fire());
    EXPECT_EQ(ticks, 1);
}

// DrawingOff does not wait on RenderBusy as ClearDocument does: the timer interval still drops to
// 0.
TEST(DrawingSwitch, OffReturnsEvenWhileARenderSeemsBusy) {
    DocFixture f;
    f.state.RenderBusy = 1;
    DrawingOff(f.state);
    EXPECT_EQ(f.timer.Interval(), 0);
}
