/*
 * Tests the bookkeeping of PasteElements: the frame where a copy starts, what the copy takes from
 * its source and what placing it resets, that copies are independent of each other and of the
 * source, how a cut releases its sources and empties the clipboard, that released clipboard
 * entries are skipped, when SelectionBounds is recomputed, and that text and segment data carry
 * over whole. Every test fills InternalClipboard with slot numbers and reads the new slots from
 * SelectionList.
 */
#include "doc_fixture.h"

#include "document/commands/paste.h"

#include <gtest/gtest.h>

TEST(Paste, CopyStartsAtTheCurrentFrameWithEveryState) {
    DocFixture f(20);
    // The copy keeps the source's five states, so with CurrentFrame 10 it spans frames 10 to 14
    // (10 + 5 − 1).
    const int s = f.AddShape(3, 7, 0, 40, 50);
    ElementRecord& src = f.state.Element(s);
    src.Name = "src";
    // 999 is a value that placing must overwrite: the copy gets 200 while the source keeps 999.
    src.MoveInterval = 999;
    src.PenType = 3;
    src.States[2].Points = {GpPointF{1, 2}, GpPointF{3, 4}};
    f.state.InternalClipboard = {s};
    f.state.CurrentFrame = 10;
    PasteElements(f.state);
    ASSERT_EQ(f.state.SelectionList.size(), 1u);
    const int c = f.state.SelectionList[0];
    ASSERT_NE(c, s);
    const ElementRecord& copy = f.state.Element(c);
    EXPECT_EQ(copy.Kind, KindRectangle);
    EXPECT_EQ(copy.FirstFrame, 10);
    EXPECT_EQ(copy.LastFrame, 14);
    EXPECT_EQ(copy.PasteOriginFrame, 10);
    ASSERT_EQ(copy.States.size(), 5u);
    // States are copied one by one, so the last state's Left and the third state's points match
    // the source's.
    EXPECT_EQ(copy.States[4].Left, 44);
    EXPECT_EQ(copy.States[2].Points.size(), 2u);
    EXPECT_EQ(copy.Name, "src");
    EXPECT_EQ(copy.PenType, 3);
    EXPECT_EQ(copy.MoveInterval, 200); // placing the copy sets the defaults
    EXPECT_EQ(copy.Layer, 0);
    // The copy's slot is appended last to layer 0 and to UndoList.
    EXPECT_EQ(f.state.LayerTable[0].Elements.back(), c);
    EXPECT_EQ(f.state.UndoList.back(), c);
    // A fresh Id keeps FindElementById able to tell source and copy apart.
    EXPECT_NE(copy.Id, f.state.Element(s).Id);
    // The clipboard survives a copy-paste; the source is untouched.
    EXPECT_EQ(f.state.InternalClipboard, std::vector<int>{s});
    EXPECT_EQ(f.state.Element(s).FirstFrame, 3);
    EXPECT_EQ(f.state.Element(s).MoveInterval, 999);
}

TEST(Paste, TwoPastesMakeIndependentCopies) {
    DocFixture f(10);
    const int s = f.AddShape(1, 2);
    // Byte content is set so the test can show that each copy owns a separate string.
    f.state.Element(s).PictureBytes = "bytes";
    f.state.InternalClipboard = {s};
    PasteElements(f.state);
    const int c1 = f.state.SelectionList[0];
    PasteElements(f.state);
    const int c2 = f.state.SelectionList[0];
    ASSERT_NE(c1, c2);
    // Changing the first copy's state and bytes must leave the second copy and the source as they
    // were: deep copies.
    f.state.Element(c1).States[0].Left = 77;
    f.state.Element(c1).PictureBytes[0] = 'X';
    EXPECT_EQ(f.state.Element(c2).States[0].Left, 0);
    EXPECT_EQ(f.state.Element(c2).PictureBytes, "bytes");
    EXPECT_EQ(f.state.Element(s).PictureBytes, "bytes");
}

TEST(Paste, CutReleasesTheSourcesOnceAndEmptiesTheClipboard) {
    DocFixture f(10);
    const int a = f.AddShape(1, 2);
    const int b = f.AddShape(1, 2);
    const int idA = f.state.Element(a).Id;
    const int idB = f.state.Element(b).Id;
    f.state.InternalClipboard = {a, b};
    // CutPending 1 turns the paste into a move, so the sources are released afterwards.
    f.state.CutPending = 1;
    PasteElements(f.state);
    // The sources are gone (a's slot is then reused by b's copy).
    int number = 0;
    EXPECT_EQ(FindElementById(f.state, idA, number), 0);
    EXPECT_EQ(FindElementById(f.state, idB, number), 0);
    // A released slot is marked NoHitTest.
    EXPECT_EQ(f.state.Element(b).NoHitTest, 1);
    EXPECT_EQ(f.state.FreeSlots, std::vector<int>{b});
    EXPECT_EQ(f.state.CutPending, 0);
    EXPECT_TRUE(f.state.InternalClipboard.empty());
    ASSERT_EQ(f.state.SelectionList.size(), 2u);
    const std::vector<int> copies = f.state.SelectionList;
    for (const int c : copies) {
        EXPECT_TRUE(f.state.IsLiveElement(c));
    }
    // With the clipboard emptied by the cut, a second paste makes nothing and leaves the selection
    // unchanged.
    PasteElements(f.state);
    EXPECT_EQ(f.state.SelectionList, copies);
}

TEST(Paste, ReleasedSourcesAreSkipped) {
    DocFixture f(10);
    const int a = f.AddShape(1, 2);
    const int b = f.AddShape(1, 2);
    f.state.InternalClipboard = {a, b};
    // An undo releases b behind the clipboard's back.
    f.state.Element(b).NoHitTest = 1;
    f.state.Element(b).Kind = 0;
    // ElementList counts slots, so exactly one new slot shows that b made no copy.
    const size_t before = f.state.ElementList.size();
    PasteElements(f.state);
    EXPECT_EQ(f.state.SelectionList.size(), 1u);
    EXPECT_EQ(f.state.ElementList.size(), before + 1);
}

TEST(Paste, SelectionBoundsOnlyForSeveralCopies) {
    DocFixture f(10);
    const int a = f.AddShape(1, 1, 0, 10, 10);
    const int b = f.AddShape(1, 1, 0, 30, 40);
    // A marker value: a single copy leaves the bounds alone, so right stays 3.
    f.state.SelectionBounds = RECT{1, 2, 3, 4};
    f.state.InternalClipboard = {a};
    PasteElements(f.state);
    EXPECT_EQ(f.state.SelectionBounds.right, 3);
    f.state.InternalClipboard = {a, b};
    PasteElements(f.state);
    // With two copies the bounds are their union: a from (10, 10) and b reaching (40, 50).
    EXPECT_EQ(f.state.SelectionBounds.left, 10);
    EXPECT_EQ(f.state.SelectionBounds.top, 10);
    EXPECT_EQ(f.state.SelectionBounds.right, 40);
    EXPECT_EQ(f.state.SelectionBounds.bottom, 50);
}

TEST(Paste, TextCopiesEveryTextSetting) {
    DocFixture f(10);
    const int s = f.AddShape(1, 3);
    ElementRecord& src = f.state.Element(s);
    src.Kind = KindText;
    src.Text.Text = "hello";
    src.Text.FontName = "Arial";
    // Every text field, including the second text, the colour, the typing settings and the
    // rectangle, must arrive unchanged.
    src.Text.FontStyle = 8;
    src.Text.FontSize = 14;
    src.Text.Text2 = "second";
    src.Text.TextColour = 0x123456;
    src.Text.TypingEffect = 1;
    src.Text.TypingFrames = 3;
    src.Text.TextRect = GpRectF{1, 2, 3, 4};
    f.state.InternalClipboard = {s};
    PasteElements(f.state);
    const TextStyle& t = f.state.Element(f.state.SelectionList[0]).Text;
    EXPECT_EQ(t.Text, "hello");
    EXPECT_EQ(t.FontName, "Arial");
    EXPECT_EQ(t.FontStyle, 8);
    EXPECT_EQ(t.FontSize, 14);
    EXPECT_EQ(t.Text2, "second");
    EXPECT_EQ(t.TextColour, 0x123456);
    EXPECT_EQ(t.TypingEffect, 1);
    EXPECT_EQ(t.TypingFrames, 3);
    EXPECT_EQ(t.TextRect.Width, 3.0f);
}

TEST(Paste, SegmentCopiesEveryPictureItHolds) {
    DocFixture f(10);
    const int s = f.AddShape(1, 3);
    ElementRecord& src = f.state.Element(s);
    src.Kind = KindSegment;
    src.SegmentFrameCount = 1; // the stored count says less than the record holds
    src.SegmentFrames.clear();
    // Frame i gets delay 100 × (i + 1) and the single byte 'a' + i, so the third frame is 300 and
    // "c".
    for (int i = 0; i < 3; ++i) {
        AnimationFrame& frame = src.SegmentFrames.emplace_back();
        frame.Delay = 100 * (i + 1);
        frame.PictureBytes = std::string(1, static_cast<char>('a' + i));
    }
    f.state.InternalClipboard = {s};
    PasteElements(f.state);
    const ElementRecord& copy = f.state.Element(f.state.SelectionList[0]);
    // The copy follows the frames the record holds (three), not SegmentFrameCount (1).
    ASSERT_EQ(copy.SegmentFrames.size(), 3u);
    EXPECT_EQ(copy.SegmentFrames[2].Delay, 300);
    EXPECT_EQ(copy.SegmentFrames[2].PictureBytes, "c");
    // The source still holds its three frames after the copy.
    EXPECT_EQ(f.state.Element(s).SegmentFrames.size(), 3u);
}
