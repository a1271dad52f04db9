// A GIF picture whose composed frames would not fit the cache keeps its frames as rectangles and
// composes them when shown: every frame, reached in any order, is the frame the compositor makes
// of the whole animation, and what is kept (and charged to the decoding budget) is the
// rectangles and one screen, not the screen times the frames.
#include "doc_fixture.h"

#include "document/draft/draft_budget.h"
#include "document/pictures/picture_loading.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/image_internal.h"
#include "platform/gif/gif_frames_on_demand.h"
#include "platform/gif/gif_reader.h"
#include "platform/pictures/gif_picture.h"
#include "support/gif_maker.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Frame k of the animation as the compositor makes it, stepping from the first.
QImage Composed(const platform::GifAnimation& a, size_t k) {
    platform::GifCompositor compositor(a, platform::GifClearColour(a));
    QImage shown;
    for (size_t i = 0; i <= k; ++i) {
        shown = QImage();
        shown = compositor.Next();
    }
    return shown;
}

GpImage* Native(GdiplusImage& image) {
    return platform::gdiplus::Find<GpImage>(image.GetNativeHandle());
}

// Selects each frame in `order` through the bitmap class and checks it against the compositor.
void ExpectFramesInOrder(GdiplusImage& bitmap, const platform::GifAnimation& a,
                         const std::vector<int>& order) {
    std::vector<std::string> dimensions;
    ASSERT_TRUE(bitmap.ImageGetFrameDimensionsList(dimensions));
    ASSERT_EQ(bitmap.ImageGetFrameCount(dimensions[0]), static_cast<int>(a.frames.size()));
    for (const int k : order) {
        ASSERT_TRUE(bitmap.ImageSelectActiveFrame(dimensions[0], k)) << k;
        const QImage expected = Composed(a, size_t(k));
        ASSERT_TRUE(platform::gdiplus::ActivePixels(*Native(bitmap)) == expected) << "frame " << k;
    }
}

// 64 one-pixel frames scattered over a 4096 x 2048 screen, every disposal in turn, some
// see-through: a file of about 1.5 KB.
std::string TinyFramesOnLargeScreen() {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < 64; ++k) {
        MadeGifFrame f;
        f.left = (k * 977) % 4096;
        f.top = (k * 331) % 2048;
        f.disposal = k % 4;
        f.transparent = k % 5 == 0 ? 3 : -1;
        f.pixel = [k](int, int) {
            return std::uint8_t(k % 7 == 0 ? 3 : 10 + k);
        };
        frames.push_back(f);
    }
    return MakeGif(4096, 2048, frames);
}

// Large overlapping frames of every disposal on a 1024 x 1024 screen: 80 MB composed.
std::string LargeFramesOfEveryDisposal() {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < 20; ++k) {
        MadeGifFrame f;
        f.left = (k * 37) % 400;
        f.top = (k * 53) % 400;
        f.width = 600 + (k % 3) * 10;
        f.height = 600 - (k % 4) * 10;
        f.disposal = k % 4;
        f.transparent = k % 3 == 1 ? 7 : -1;
        f.pixel = [k](int x, int y) {
            return std::uint8_t((x / 8 + y / 8 + k) % 11 == 0 ? 7 : (x / 16 + y / 32 + k * 13) % 200 + 10);
        };
        frames.push_back(f);
    }
    return MakeGif(1024, 1024, frames);
}

// A small frame on a 1024 x 1024 screen, 40 frames past its right edge (skipped unread), then 16
// frames of 256 x 256 with pixels on it, one reaching past its corner and some with colour tables
// of their own: 17 frames kept, one more than the cache holds composed.
std::string KeptFramesAfterFramesOffTheScreen() {
    std::vector<MadeGifFrame> frames;
    MadeGifFrame first;
    first.width = 64;
    first.height = 64;
    frames.push_back(first);
    for (int k = 0; k < 40; ++k) {
        MadeGifFrame off;
        off.left = 1024 + k * 16;
        off.top = k * 8;
        off.width = 16;
        off.height = 16;
        frames.push_back(off);
    }
    for (int k = 0; k < 16; ++k) {
        MadeGifFrame f;
        f.left = k == 15 ? 900 : k * 40;
        f.top = k == 15 ? 950 : k * 30;
        f.width = 256;
        f.height = 256;
        f.localColours = k % 3 == 0 ? 16 : 0;
        f.pixel = [k](int x, int y) {
            return std::uint8_t((x / 4 + y / 8 + k) % 16);
        };
        frames.push_back(f);
    }
    return MakeGif(1024, 1024, frames);
}

} // namespace

TEST(GifFramesOnDemand, TinyFramesOnALargeScreenKeepOneScreenAndShowEveryFrameInAnyOrder) {
    const std::string gif = TinyFramesOnLargeScreen();
    const platform::GifReadResult read = platform::ReadGifAnimation(gif);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.animation.frames.size(), 64u);

    DocFixture doc(1);
    CreateElement(doc.state, {gif});
    GdiplusBitmap& bitmap = doc.state.Element(1).Bitmap;
    ASSERT_FALSE(bitmap.IsEmpty());
    GpImage* native = Native(bitmap);
    ASSERT_TRUE(native->framesOnDemand.has_value());
    // One screen and the rectangles, not 64 screens of 32 MB.
    EXPECT_EQ(native->framesOnDemand->KeptScreens(), 1u);
    EXPECT_LT(native->framesOnDemand->KeptBytes(), std::uint64_t{40} << 20);
    for (const QImage& kept : native->frames)
        EXPECT_TRUE(kept.isNull());
    // The draft budget charges what is kept.
    EXPECT_LT(DeclarePicture(gif).DecodedBytes(), std::uint64_t{200} << 20);

    ExpectFramesInOrder(bitmap, read.animation, {63, 0, 1, 2, 40, 39, 5, 62, 63, 17, 16, 33, 34, 0});
}

TEST(GifFramesOnDemand, EveryDisposalGivesTheComposedFramesForwardBackwardAndFromStoredScreens) {
    const std::string gif = LargeFramesOfEveryDisposal();
    const platform::GifReadResult read = platform::ReadGifAnimation(gif);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.animation.frames.size(), 20u);

    DocFixture doc(1);
    CreateElement(doc.state, {gif});
    GdiplusBitmap& bitmap = doc.state.Element(1).Bitmap;
    GpImage* native = Native(bitmap);
    ASSERT_TRUE(native->framesOnDemand.has_value());
    // Screens stored on the way, within the cache.
    EXPECT_GT(native->framesOnDemand->KeptScreens(), 1u);
    EXPECT_LE((native->framesOnDemand->KeptScreens() - 1) * 1024 * 1024 * 4,
              platform::kGifComposedCacheBytes);

    std::vector<int> order;
    for (int k = 0; k < 20; ++k)
        order.push_back(k); // as it plays
    for (int k : {19, 3, 2, 11, 10, 12, 0, 7, 18})
        order.push_back(k); // jumps
    ExpectFramesInOrder(bitmap, read.animation, order);

    // A copy goes on from where the original stands, on its own.
    GdiplusImage copy;
    ASSERT_TRUE(bitmap.CloneImage(copy));
    ExpectFramesInOrder(copy, read.animation, {19, 4, 5});
    ExpectFramesInOrder(bitmap, read.animation, {13});
}

TEST(GifFramesOnDemand, AChangedFrameKeepsItsChangeWhenOthersAreShown) {
    const std::string gif = LargeFramesOfEveryDisposal();
    DocFixture doc(1);
    CreateElement(doc.state, {gif});
    GdiplusBitmap& bitmap = doc.state.Element(1).Bitmap;
    std::vector<std::string> dimensions;
    ASSERT_TRUE(bitmap.ImageGetFrameDimensionsList(dimensions));
    ASSERT_TRUE(bitmap.ImageSelectActiveFrame(dimensions[0], 5));
    EXPECT_TRUE(bitmap.BitmapSetPixel(1, 1, 0xFF123456u));
    ASSERT_TRUE(bitmap.ImageSelectActiveFrame(dimensions[0], 6));
    ASSERT_TRUE(bitmap.ImageSelectActiveFrame(dimensions[0], 5));
    EXPECT_EQ(static_cast<std::uint32_t>(bitmap.BitmapGetPixel(1, 1)), 0xFF123456u);
}

// The first frame alone, and every frame composed as it is read, are what the compositor makes
// of the whole animation; also when the transparent colour is named only by a later frame, so
// that what see-through pixels hold is known only then.
TEST(GifFramesOnDemand, FirstFrameAndFramesComposedAsReadMatchTheWholeAnimation) {
    struct Case {
        const char* name;
        int transparentFrom; // the first frame naming a transparent index
    };
    for (const Case c :
         {Case{"named by the first", 0}, Case{"named by a later frame", 2}, Case{"named by none", 9}}) {
        SCOPED_TRACE(c.name);
        std::vector<MadeGifFrame> frames;
        for (int k = 0; k < 4; ++k) {
            MadeGifFrame f;
            f.left = k;
            f.top = 2 * k;
            f.width = 6;
            f.height = 5;
            f.disposal = k;
            f.transparent = k >= c.transparentFrom ? 40 + k : -1;
            f.pixel = [k](int x, int y) {
                return std::uint8_t((x + y) % 4 == 0 ? 40 + k : 60 + k * 9 + x);
            };
            frames.push_back(f);
        }
        const std::string gif = MakeGif(12, 14, frames);
        const platform::GifReadResult read = platform::ReadGifAnimation(gif);
        ASSERT_TRUE(read.ok);

        QImage first;
        ASSERT_TRUE(platform::DecodeFirstFrame(gif, first));
        EXPECT_TRUE(first == Composed(read.animation, 0));
        EXPECT_TRUE(PictureBytesToImage(gif) == Composed(read.animation, 0));

        platform::DecodedPicture picture;
        ASSERT_TRUE(platform::DecodePicture(gif, picture));
        EXPECT_FALSE(picture.framesOnDemand);
        ASSERT_EQ(picture.frames.size(), 4u);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(picture.frames[k] == Composed(read.animation, k)) << k;
    }
}

// Frames off the screen are skipped unread: the picture is charged the frames it keeps (each the
// part of it on the screen, at a byte a pixel, with its colour table), not the first frames of
// the file, besides the cache of stored screens at its fullest and the screen it composes on.
TEST(GifFramesOnDemand, APictureIsChargedTheFramesItKeepsNotTheFramesOffTheScreen) {
    const std::string gif = KeptFramesAfterFramesOffTheScreen();
    const platform::GifReadResult read = platform::ReadGifAnimation(gif);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.animation.frames.size(), 17u);

    DocFixture doc(1);
    CreateElement(doc.state, {gif});
    GdiplusBitmap& bitmap = doc.state.Element(1).Bitmap;
    GpImage* native = Native(bitmap);
    ASSERT_TRUE(native->framesOnDemand.has_value());
    const platform::GifFramesOnDemand& kept = *native->framesOnDemand;
    // The frames held: 64 x 64, fifteen of 256 x 256 and the part of one on the screen, 124 x 74,
    // with eleven copies of the global table of 256 colours and six tables of 16 of their own.
    const std::uint64_t frameBytes = 64 * 64 + 15 * 256 * 256 + 124 * 74 + (11 * 256 + 6 * 16) * 3;
    ASSERT_EQ(kept.KeptFrameBytes(), frameBytes);

    // Beside them, the stored screens (within the cache) and the screen composed on.
    const std::uint64_t charged = DeclarePicture(gif).DecodedBytes();
    EXPECT_EQ(charged, frameBytes + platform::kGifComposedCacheBytes + 1024 * 1024 * 4);
    EXPECT_LE(kept.KeptBytes(), charged);

    ExpectFramesInOrder(bitmap, read.animation, {16, 0, 15, 1});
}
