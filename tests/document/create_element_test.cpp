/*
 * Checks how CreateElement turns a list of picture byte strings into elements. Plain pictures each
 * get their own run of frames, rounded from their delays; a segment holds all pictures in one
 * element from the current frame to the last. Other cases covered are sizes taken from the first
 * picture, release of an element's pictures, and delays at the end of the int range.
 */
#include "doc_fixture.h"

#include "document/draft/draft_document.h"
#include "platform/text/gbk.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Encodes a solid red picture as PNG, so CreateElement has readable bytes to measure.
std::string PngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Pairs of (FirstFrame, LastFrame) for elements numbered from `from` up to the last, with Element
// taking 1-based numbers.
std::vector<std::pair<int, int>> Ranges(const DesignerState& s, int from) {
    std::vector<std::pair<int, int>> v;
    for (int n = from; n <= static_cast<int>(s.ElementList.size()); ++n) {
        v.emplace_back(s.Element(n).FirstFrame, s.Element(n).LastFrame);
    }
    return v;
}

} // namespace

TEST(CreateElement, LongPicturesSpanRoundedFramesAndNeverOverlap) {
    DocFixture f(1);
    f.state.FrameRate = 100;
    CreateElementOptions o;
    o.width = 8;
    o.height = 6;
    // At a 100 ms frame interval, a delay divided by 100 is rounded half up: 250 gives 2.5 and 3
    // frames, 100, 101 and 149 give 1 frame each, and 150 gives 1.5 and 2 frames, for 8 frames in
    // all.
    o.delays = std::vector<int>{250, 100, 101, 149, 150};
    o.left = 3;
    o.transparency = 50;
    CreateElement(f.state, std::vector<std::string>(5, "x"), o);
    EXPECT_EQ(Ranges(f.state, 1), (std::vector<std::pair<int, int>>{{1, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 8}}));
    EXPECT_EQ(UsedFrameCount(f.state), 8);
    const ElementRecord& first = f.state.Element(1);
    // One state per frame of the element: 3 frames, 3 states.
    ASSERT_EQ(first.States.size(), 3u);
    for (const FrameState& s : first.States) {
        EXPECT_EQ(s.Left, 3);
        EXPECT_EQ(s.Width, 8);
        EXPECT_EQ(s.Transparency, 50);
    }
    EXPECT_EQ(first.Kind, KindPicture);
    EXPECT_EQ(platform::GbkToUtf8(first.Name), "图片");
    EXPECT_EQ(first.NaturalWidth, 8);
    // The centre is half the given size: 8/2 = 4 and 6/2 = 3.
    EXPECT_EQ(first.CentreX, 4);
    EXPECT_EQ(first.CentreY, 3);
    EXPECT_EQ(first.TransparentColour, -1);
    EXPECT_EQ(first.AppliedTransparency, 50);
    // A transparency of 50 appears as the alpha scale 0.5 in the colour matrix, while [4][4] stays
    // 1.
    EXPECT_FLOAT_EQ(first.ColourMatrix[3][3], 0.5f);
    EXPECT_FLOAT_EQ(first.ColourMatrix[4][4], 1.0f);
    EXPECT_EQ(first.MoveInterval, 200);
    EXPECT_EQ(f.state.LayerTable[0].Count, 6);
}

TEST(CreateElement, AppendedPicturesFollowTheLastFrame) {
    DocFixture f(5);
    CreateElementOptions o;
    o.width = 4;
    o.height = 4;
    o.defaultDelay = 100;
    o.appendAtEnd = 1;
    CreateElement(f.state, std::vector<std::string>(3, "x"), o);
    // With appendAtEnd, the pictures start after frame 5, the last one used, and take one frame
    // each, so three pictures end at frame 8.
    EXPECT_EQ(Ranges(f.state, 1), (std::vector<std::pair<int, int>>{{6, 6}, {7, 7}, {8, 8}}));
    EXPECT_EQ(UsedFrameCount(f.state), 8);
}

TEST(CreateElement, AZeroFrameIntervalGivesOneFramePerPicture) {
    DocFixture f(1);
    // With a frame interval of 0, delays cannot be turned into frame counts, so each picture takes
    // exactly one frame.
    f.state.FrameRate = 0;
    CreateElementOptions o;
    o.width = 4;
    o.height = 4;
    o.delays = std::vector<int>{500, 500};
    CreateElement(f.state, std::vector<std::string>(2, "x"), o);
    EXPECT_EQ(Ranges(f.state, 1), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
}

TEST(CreateElement, SizeComesFromTheFirstPictureWhenNotGiven) {
    DocFixture f(1);
    // With no options, width and height come from the decoded first picture, and transparency
    // defaults to 100.
    CreateElement(f.state, {PngBytes(12, 7)});
    EXPECT_FALSE(f.state.Element(1).Image.IsEmpty());
    EXPECT_FALSE(f.state.Element(1).Bitmap.IsEmpty());
    EXPECT_EQ(f.state.Element(1).States[0].Width, 12);
    EXPECT_EQ(f.state.Element(1).States[0].Height, 7);
    EXPECT_EQ(f.state.Element(1).States[0].Transparency, 100);
    // An unreadable picture measures 0 x 0; the element is still made.
    CreateElement(f.state, {"not a picture"});
    EXPECT_EQ(f.state.Element(2).States[0].Width, 0);
    EXPECT_EQ(f.state.Element(2).Kind, KindPicture);
    EXPECT_TRUE(f.state.Element(2).Image.IsEmpty());
    // Releasing disposes the pictures and empties the bytes.
    ReleaseElementSlot(f.state, 1);
    EXPECT_TRUE(f.state.Element(1).Image.IsEmpty());
    EXPECT_TRUE(f.state.Element(1).Bitmap.IsEmpty());
    EXPECT_TRUE(f.state.Element(1).PictureBytes.empty());
}

TEST(CreateElement, SegmentHoldsEveryPictureToTheLastFrame) {
    DocFixture f(6);
    f.state.CurrentFrame = 2;
    CreateElementOptions o;
    o.width = 10;
    o.height = 20;
    o.asSegment = 1;
    // The segment's duration is the sum of the delays, 100 + 200 + 300 = 600, and each picture
    // keeps its own delay and bytes.
    o.delays = std::vector<int>{100, 200, 300};
    o.transparentColour = 0x00FF00;
    CreateElement(f.state, {"a", "b", "c"}, o);
    ASSERT_EQ(f.state.ElementList.size(), 1u);
    const ElementRecord& r = f.state.Element(1);
    EXPECT_EQ(r.Kind, KindSegment);
    EXPECT_EQ(platform::GbkToUtf8(r.Name), "动画段");
    // The segment spans from the current frame 2 to the last frame 6, which is 5 frames and 5
    // states.
    EXPECT_EQ(r.FirstFrame, 2);
    EXPECT_EQ(r.LastFrame, 6);
    EXPECT_EQ(r.States.size(), 5u);
    EXPECT_EQ(r.States[4].Height, 20);
    EXPECT_EQ(r.SegmentFrameCount, 3);
    EXPECT_EQ(r.SegmentDuration, 600);
    ASSERT_EQ(r.SegmentFrames.size(), 3u);
    EXPECT_EQ(r.SegmentFrames[1].Delay, 200);
    EXPECT_EQ(r.SegmentFrames[1].PictureBytes, "b");
    EXPECT_EQ(r.TransparentColour, 0x00FF00);
    EXPECT_EQ(UsedFrameCount(f.state), 6);
}

// Delays from a file (a GIF's, a picture group's) reach the end of an int: a segment's length stops
// there, and pictures laid out by them end by the last frame a draft holds, those after the long
// ones keeping a frame each.
TEST(CreateElement, DelaysAtTheEndOfAnIntStopThere) {
    DocFixture f(1);
    f.state.FrameRate = 100;
    CreateElementOptions o;
    o.width = 4;
    o.height = 4;
    o.delays = std::vector<int>{INT_MAX, INT_MAX, 100};
    CreateElement(f.state, std::vector<std::string>(3, "x"), o);
    const int last = kDraftMaxFrames;
    EXPECT_EQ(Ranges(f.state, 1),
              (std::vector<std::pair<int, int>>{{1, last - 2}, {last - 1, last - 1}, {last, last}}));
    EXPECT_EQ(UsedFrameCount(f.state), last);
    o.asSegment = 1;
    CreateElement(f.state, std::vector<std::string>(3, "x"), o);
    // The sum INT_MAX + INT_MAX + 100 would overflow, so the duration stops at INT_MAX; this is
    // element 4 because three elements already exist.
    EXPECT_EQ(f.state.Element(4).SegmentDuration, INT_MAX);
}

TEST(CreateElement, SegmentBehindTheLastFrameStillHasItsOwnFrame) {
    DocFixture f(2);
    f.state.CurrentFrame = 4;
    CreateElementOptions o;
    o.width = 1;
    o.height = 1;
    o.asSegment = 1;
    // The current frame 4 lies past the fixture's last frame 2, and the segment still gets frame 4
    // with one state.
    CreateElement(f.state, {"a"}, o);
    EXPECT_EQ(f.state.Element(1).FirstFrame, 4);
    EXPECT_EQ(f.state.Element(1).LastFrame, 4);
    EXPECT_EQ(f.state.Element(1).States.size(), 1u);
}

TEST(CreateElement, NoPicturesMakeNothing) {
    DocFixture f(1);
    // An empty picture list adds no element.
    CreateElement(f.state, {});
    EXPECT_TRUE(f.state.ElementList.empty());
}
