// Filling the frame cache: merging identical neighbours, the transparent pieces, a stopped
// render, and the cache kinds a save may reuse.

#include "export_fixture.h"

#include "document/pictures/picture_loading.h"
#include "tools/export/frame_rendering.h"

#include <QImage>

namespace {

// Decodes an entry's stored picture bytes into a QImage so that pixels can be checked.
QImage Decoded(const RenderedFrame& entry) {
    return PictureBytesToImage(entry.Picture);
}

// The kind pairs a render mode with whether identical neighbouring frames merge: mode 1 is the
// transparent cut render, mode 2 the whole-stage one.
FrameRenderRequest Request(int mode, bool merged) {
    FrameRenderRequest r;
    r.Kind = {mode, merged};
    return r;
}

} // namespace

// The fixture's frames pair up as (1, 2), (3, 4) and (5, 6), so six frames merge into three
// entries, each summing two 100 ms frame delays to 200.
TEST(FrameRendering, IdenticalNeighboursMergeIntoOneEntryOfTheirSummedDelay) {
    ExportFixture f;
    FrameCache cache;
    ASSERT_EQ(RenderAllFrames(f.state, cache, Request(2, true)), RenderOutcome::Done);
    ASSERT_EQ(cache.Count(), 3);
    for (const RenderedFrame& e : cache) {
        EXPECT_EQ(e.Delay, 200);
        EXPECT_EQ(e.OffsetX, 0);
        EXPECT_EQ(e.OffsetY, 0);
        const QImage picture = Decoded(e);
        ASSERT_EQ(picture.size(), QSize(60, 40)); // the whole stage, not the board
        // (10, 10) lies inside the red box at (5, 5) of size 20; its stored colour 0x0000FF, with
        // red in the low byte, reads back as 0xFF0000. (55, 35) is outside both boxes and shows
        // the white stage.
        EXPECT_EQ(picture.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(picture.pixel(55, 35) & 0xFFFFFF, 0xFFFFFFu);
    }
    // Entry 2 covers frames 3 and 4, where the green box (30, 10, 10 x 10) covers (35, 15); entry
    // 3, for frames 5 and 6, does not have it.
    EXPECT_EQ(Decoded(cache.Entry(2)).pixel(35, 15) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(Decoded(cache.Entry(3)).pixel(35, 15) & 0xFFFFFF, 0xFFFFFFu);

    // Unmerged (the video formats): one entry per frame.
    ASSERT_EQ(RenderAllFrames(f.state, cache, Request(2, false)), RenderOutcome::Done);
    // The second render replaces the first render's three entries rather than adding to them.
    ASSERT_EQ(cache.Count(), 6);
    for (const RenderedFrame& e : cache) {
        EXPECT_EQ(e.Delay, 100);
    }
}

TEST(FrameRendering, AStillAnimationIsOneEntryOfFrameCountTimesFrameDelay) {
    // Nine frames holding only the red box are all alike, so they merge into one entry of 9 x 100
    // = 900.
    ExportFixture f(SmallAnimationDraft(9, false));
    FrameCache cache;
    ASSERT_EQ(RenderAllFrames(f.state, cache, Request(2, true)), RenderOutcome::Done);
    ASSERT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.Entry(1).Delay, 900);
}

TEST(FrameRendering, TransparentRenderCutsToTheDrawnElementsAndLeavesTheBackgroundShapeOut) {
    ExportFixture f;
    const int redId = f.state.Element(1).Id;
    FrameRenderRequest request = Request(1, true);
    request.SetSkipElement = true;
    request.SkipElementId = redId;
    FrameCache cache;
    ASSERT_EQ(RenderAllFrames(f.state, cache, request), RenderOutcome::Done);
    EXPECT_EQ(f.state.SkipElementId, redId);
    ASSERT_GE(cache.Count(), 2);
    // Frame 1 holds the red box alone, placed by its offsets.
    const RenderedFrame& first = cache.Entry(1);
    // The box starts at 5; an offset of 4 allows one pixel drawn just outside it, and the 23 wide
    // limit allows the 20-pixel box plus such margins.
    EXPECT_GE(first.OffsetX, 4);
    EXPECT_LE(first.OffsetX, 5);
    const QImage one = Decoded(first);
    EXPECT_LE(one.width(), 23);
    EXPECT_EQ(one.pixel(8, 8) & 0xFFFFFF, 0xFF0000u);
    // From frame 2 on the red box is left out: frame 3 is the green box alone.
    bool sawGreen = false;
    for (int i = 2; i <= cache.Count(); ++i) {
        const QImage piece = Decoded(cache.Entry(i));
        for (int y = 0; y < piece.height(); ++y) {
            for (int x = 0; x < piece.width(); ++x) {
                EXPECT_NE(piece.pixel(x, y) & 0xFFFFFF, 0xFF0000u) << "entry " << i;
                sawGreen = sawGreen || (piece.pixel(x, y) & 0xFFFFFF) == 0x00FF00u;
            }
        }
        // A piece placed at x 29 or more can hold only the green box at x 30, 10 wide, so it is
        // cut to at most 13.
        if (cache.Entry(i).OffsetX >= 29) {
            EXPECT_LE(piece.width(), 13);
        }
    }
    EXPECT_TRUE(sawGreen);
}

TEST(FrameRendering, AStoppedRenderLeavesTheCacheEmpty) {
    ExportFixture f;
    FrameCache cache;
    // The stale entry shows that a stopped render clears what the cache held before; the callback
    // returns false on its third call.
    cache.Append({"old", 5, 0, 0});
    int calls = 0;
    const RenderOutcome outcome =
        RenderAllFrames(f.state, cache, Request(2, true), [&](int) { return ++calls < 3; });
    EXPECT_EQ(outcome, RenderOutcome::Stopped);
    EXPECT_TRUE(cache.Empty());
}

TEST(FrameRendering, ProgressRisesToAHundred) {
    ExportFixture f;
    FrameCache cache;
    std::vector<int> seen;
    RenderAllFrames(f.state, cache, Request(2, true), [&](int p) {
        seen.push_back(p);
        return true;
    });
    // Progress starts at 0, then 100 * i / 6 for each of the six frames, truncated: 16, 33, 50,
    // 66, 83, 100, even though the frames merge.
    EXPECT_EQ(seen, (std::vector<int>{0, 16, 33, 50, 66, 83, 100}));
}

TEST(FrameRendering, CacheKindsServeOnlyTheirOwnMode) {
    EXPECT_EQ(ExportCacheModeFor(true, true), 1);
    EXPECT_EQ(ExportCacheModeFor(true, false), 2);
    // Without GIF the transparency flag is ignored and the mode stays 2.
    EXPECT_EQ(ExportCacheModeFor(false, true), 2); // transparency is a GIF option
    const FrameCacheKind gifTransparent{1, true}, merged{2, true}, video{2, false};
    EXPECT_FALSE(gifTransparent == merged);
    // Kinds are equal only when both the mode and the merging flag match.
    EXPECT_FALSE(merged == video); // a video never takes merged entries
    EXPECT_TRUE(merged == (FrameCacheKind{2, true}));
}
