// Composing GIF frames rectangle by rectangle gives the same screens as composing each frame on
// a whole copy of the screen, for every disposal method.

#include "platform/gif/gif_reader.h"
#include "platform/threads/stop_steps.h"
#include "support/gif_maker.h"
#include "support/stop_at_row.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <vector>

namespace {

// The plain way: every frame starts from a whole copy of the screen as the previous frame's
// disposal leaves it (disposal 3 goes back to a whole copy taken before that frame was drawn).
std::vector<QImage> ComposeOnWholeScreens(const platform::GifAnimation& a) {
    std::vector<QImage> shown;
    QImage screen(a.width, a.height, QImage::Format_ARGB32);
    screen.fill(0);
    QImage beforePrevious;
    const platform::GifFrame* previous = nullptr;
    for (const platform::GifFrame& f : a.frames) {
        QImage next = screen.copy();
        if (previous != nullptr && previous->disposal == 2) {
            for (int y = previous->top; y < previous->top + previous->height; ++y)
                for (int x = previous->left; x < previous->left + previous->width; ++x)
                    next.setPixel(x, y, 0);
        } else if (previous != nullptr && previous->disposal == 3) {
            next = beforePrevious.copy();
        }
        beforePrevious = next.copy();
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const int index = f.indices[size_t(y * f.width + x)];
                if (index != f.transparentIndex)
                    next.setPixel(f.left + x, f.top + y, platform::GifPaletteColour(f.palette, index));
            }
        shown.push_back(next);
        screen = next;
        previous = &f;
    }
    return shown;
}

MadeGifFrame Frame(int left, int top, int width, int height, int disposal, int transparent, int seed) {
    MadeGifFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.disposal = disposal;
    f.transparent = transparent;
    // Index 7 appears on a diagonal, so a transparent 7 leaves holes.
    f.pixel = [seed](int x, int y) {
        return std::uint8_t((x + y) % 3 == 0 ? 7 : (seed * 31 + x * 5 + y * 11) % 200 + 10);
    };
    return f;
}

} // namespace

TEST(GifCompose, RectangleByRectangleMatchesWholeScreens) {
    struct Case {
        const char* name;
        std::vector<MadeGifFrame> frames;
    };
    std::vector<Case> cases;
    for (int disposal = 0; disposal <= 3; ++disposal) {
        // A full first frame, then overlapping smaller ones all with the same disposal.
        cases.push_back({"same disposal",
                         {Frame(0, 0, 12, 9, disposal, -1, 1), Frame(2, 1, 5, 4, disposal, 7, 2),
                          Frame(4, 3, 6, 5, disposal, 7, 3), Frame(0, 0, 3, 3, disposal, -1, 4),
                          Frame(9, 6, 3, 3, disposal, 7, 5)}});
    }
    cases.push_back({"every disposal in turn",
                     {Frame(0, 0, 12, 9, 1, -1, 1), Frame(1, 1, 6, 5, 3, 7, 2), Frame(3, 2, 6, 6, 2, -1, 3),
                      Frame(5, 4, 7, 5, 3, 7, 4), Frame(0, 5, 4, 4, 0, 7, 5), Frame(2, 2, 8, 5, 2, 7, 6),
                      Frame(6, 0, 6, 9, 1, -1, 7)}});
    cases.push_back({"restore before anything was drawn",
                     {Frame(3, 3, 4, 4, 3, -1, 1), Frame(0, 0, 5, 5, 3, 7, 2), Frame(2, 2, 4, 4, 2, -1, 3),
                      Frame(1, 1, 2, 2, 1, -1, 4)}});
    for (const Case& c : cases) {
        const std::string bytes = MakeGif(12, 9, c.frames);
        const platform::GifReadResult read = platform::ReadGifAnimation(bytes);
        ASSERT_TRUE(read.ok) << c.name << ": " << read.error;
        const std::vector<QImage> expected = ComposeOnWholeScreens(read.animation);
        // Holding every screen at once also shows that a returned screen is not changed by the
        // frames composed after it.
        const std::vector<QImage> actual = platform::ComposeGifFrames(read.animation);
        ASSERT_EQ(actual.size(), expected.size()) << c.name;
        for (size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + ", disposal " + std::to_string(c.frames[0].disposal) +
                         ", frame " + std::to_string(i));
            ASSERT_EQ(actual[i].size(), QSize(12, 9));
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(actual[i].pixel(x, y), expected[i].pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

TEST(GifCompose, SeeThroughPixelsHoldTheGivenClearColour) {
    const std::string bytes = MakeGif(6, 4, {Frame(1, 1, 3, 2, 2, 7, 1), Frame(0, 0, 2, 2, 0, 7, 2)});
    const platform::GifReadResult read = platform::ReadGifAnimation(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    const QRgb clear = qRgba(1, 2, 3, 0);
    platform::GifCompositor compositor(read.animation, clear);
    const QImage first = compositor.Next();
    EXPECT_EQ(first.pixel(5, 3), clear); // outside the frame
    EXPECT_EQ(first.pixel(1, 1), clear); // the frame's transparent index (x + y = 0 mod 3)
    EXPECT_EQ(qAlpha(first.pixel(2, 1)), 255);
    const QImage second = compositor.Next(); // the first frame's rectangle went back to clear
    EXPECT_EQ(qAlpha(first.pixel(3, 1)), 255);
    EXPECT_EQ(second.pixel(3, 1), clear);
    EXPECT_EQ(qAlpha(second.pixel(1, 0)), 255);
}

// A large frame takes a while to draw, so the compositor looks at a stop between its rows: a stop
// asked at any row gives a null screen at once, and the compositor started again composes the
// frame as if never stopped. A stop that is never asked changes nothing.
TEST(GifCompose, StopsBetweenTheRowsOfAFrame) {
    const std::string bytes = MakeGif(12, 9, {Frame(1, 1, 10, 8, 0, 7, 1), Frame(0, 2, 12, 5, 3, 7, 2)});
    const platform::GifReadResult read = platform::ReadGifAnimation(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    const std::vector<QImage> expected = platform::ComposeGifFrames(read.animation);
    ASSERT_EQ(expected.size(), 2u);
    {
        std::stop_source never;
        platform::GifCompositor compositor(read.animation);
        for (const QImage& e : expected)
            EXPECT_EQ(compositor.Next(never.get_token()), e);
    }
    // The second frame's rows come after the first frame's 8.
    for (const int stopAt : {1, 4, 8, 9, 13}) {
        SCOPED_TRACE(stopAt);
        StopAtRow at(stopAt);
        platform::GifCompositor compositor(read.animation);
        QImage shown;
        while (!compositor.AtEnd() && !(shown = compositor.Next(at.stop.get_token())).isNull()) {
        }
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(at.rows, stopAt); // not one row after the stop
        compositor.Restart();
        EXPECT_EQ(compositor.Next(), expected[0]);
        EXPECT_EQ(compositor.Next(), expected[1]);
    }
}
