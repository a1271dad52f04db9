// GIF writing, checked through our reader and, where it is installed, through ffmpeg's decoder.

#include "platform/gif/colour_quantiser.h"
#include "platform/gif/gif_reader.h"
#include "platform/gif/gif_writer.h"
#include "support/gif_file.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

namespace {

using platform::GifAnimationSettings;
using platform::GifEncoder;
using platform::GifFrameSettings;

// Builds an opaque test picture whose colours vary in every direction. Red ramps from 0 at the
// left to 255 at the right and is shifted by phase modulo 256; green ramps from 0 at the top to
// 255 at the bottom; blue follows x + y + phase modulo 256. std::max(1, w - 1) keeps a
// one-pixel-wide or one-pixel-high picture from dividing by zero. Example: w = 40, x = 39 gives 39
// * 255 / 39 = 255.
QImage Gradient(int w, int h, int phase = 0) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         qRgb((x * 255 / std::max(1, w - 1) + phase) & 0xFF, y * 255 / std::max(1, h - 1),
                              (x + y + phase) & 0xFF));
    return img;
}

QImage Flat(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Returns the largest absolute difference over red, green and blue, ignoring alpha. Example:
// qRgb(10, 20, 30) against qRgb(13, 18, 30) gives max(3, 2, 0) = 3.
int MaxChannelDifference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A read that fails is recorded as a non-fatal test failure carrying the reader's error, and the
// animation is still returned. Callers therefore ASSERT the frame count before they index frames.
platform::GifAnimation ReadBack(const std::string& bytes) {
    platform::GifReadResult r = platform::ReadGifAnimation(bytes);
    EXPECT_TRUE(r.ok) << r.error;
    return std::move(r.animation);
}

// Frames 0 .. count-1 of `frame` coded as the export codes them (disposal 1, dithering asked for,
// 100 ms each), then composed again as a viewer shows them.
std::vector<QImage> CodedAndShown(int w, int h, int count, const std::function<QImage(int)>& frame) {
    // Only the screen size is set, so looping, optimisation and interlacing keep the encoder's
    // defaults. One composed image comes back for each frame the reader finds.
    GifAnimationSettings s;
    s.width = w;
    s.height = h;
    GifEncoder encoder(s);
    for (int t = 0; t < count; ++t) {
        GifFrameSettings f;
        f.delay = 10;
        f.disposal = 1;
        f.dither = true;
        encoder.AddFrame(f, frame(t));
    }
    return platform::ComposeGifFrames(ReadBack(encoder.Encode().bytes));
}

// With optimisation off, each frame must come back with exactly the rectangle, delay and disposal
// it was given, and the loop count must survive the round trip.
TEST(GifWriter, TwoFramesReadBackWithTheirRectanglesDelaysAndPixels) {
    GifAnimationSettings s;
    s.width = 40;
    s.height = 30;
    s.looping = 1;
    s.loopCount = 2;
    s.optimize = false;
    GifEncoder encoder(s);
    GifFrameSettings f1;
    f1.delay = 7;
    f1.disposal = 1;
    encoder.AddFrame(f1, Gradient(40, 30));
    GifFrameSettings f2;
    f2.delay = 12;
    f2.xOffset = 10;
    f2.yOffset = 5;
    f2.disposal = 3;
    encoder.AddFrame(f2, Flat(12, 8, qRgb(200, 30, 60)));
    const platform::GifEncodeResult out = encoder.Encode();
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.bytes.substr(0, 6), "GIF89a");

    const platform::GifAnimation a = ReadBack(out.bytes);
    EXPECT_EQ(a.width, 40);
    EXPECT_EQ(a.height, 30);
    EXPECT_TRUE(a.looping);
    EXPECT_EQ(a.loopCount, 2);
    ASSERT_EQ(a.frames.size(), 2u);
    // Frame one covers the whole 40 x 30 screen at the origin.
    EXPECT_EQ(std::tie(a.frames[0].left, a.frames[0].top, a.frames[0].width, a.frames[0].height),
              std::make_tuple(0, 0, 40, 30));
    // Frame two keeps its 12 x 8 size at offset (10, 5), so it covers x 10..21 and y 5..12.
    EXPECT_EQ(std::tie(a.frames[1].left, a.frames[1].top, a.frames[1].width, a.frames[1].height),
              std::make_tuple(10, 5, 12, 8));
    EXPECT_EQ(a.frames[0].delay, 7);
    EXPECT_EQ(a.frames[1].delay, 12);
    EXPECT_EQ(a.frames[0].disposal, 1);
    EXPECT_EQ(a.frames[1].disposal, 3);

    const std::vector<QImage> shown = platform::ComposeGifFrames(a);
    const QImage source = Gradient(40, 30);
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            worst = std::max(worst, MaxChannelDifference(shown[0].pixel(x, y), source.pixel(x, y)));
    EXPECT_LE(worst, 40); // 1200 colours in 256 entries, no dithering
    // (15, 8) lies inside the second frame's rectangle, and one flat colour fits a table exactly.
    EXPECT_EQ(shown[1].pixel(15, 8), qRgb(200, 30, 60));
    // (5, 5) lies left of the second frame's rectangle. Because frame one has disposal 1, the
    // pixel must still show frame one's colour, so both frames miss the source by the same amount.
    EXPECT_EQ(MaxChannelDifference(shown[1].pixel(5, 5), source.pixel(5, 5)),
              MaxChannelDifference(shown[0].pixel(5, 5), source.pixel(5, 5)));
}

// Frame two differs from frame one only in the block x 20..24, y 6..8, so the optimiser should
// shrink it to the rectangle (20, 6, 5, 3). Pixels that match the frame below should be coded as
// transparent.
TEST(GifWriter, UnchangedPixelsBecomeTransparentAndTheFrameShrinks) {
    GifAnimationSettings s;
    s.width = 32;
    s.height = 24;
    GifEncoder encoder(s);
    QImage a = Flat(32, 24, qRgb(10, 120, 200));
    QImage b = a.copy();
    for (int y = 6; y < 9; ++y)
        for (int x = 20; x < 25; ++x)
            b.setPixel(x, y, qRgb(250, 250, 0));
    // This pixel sits at row 1, column 2 of the shrunk rectangle, which is index 1 * 5 + 2 = 7 in
    // row-major order, as the check below reads it.
    b.setPixel(22, 7, qRgb(10, 120, 200)); // unchanged inside the changed area
    GifFrameSettings f;
    f.disposal = 1;
    encoder.AddFrame(f, a);
    encoder.AddFrame(f, b);
    encoder.AddFrame(f, b); // nothing changes at all
    const platform::GifEncodeResult out = encoder.Encode();
    ASSERT_TRUE(out.ok) << out.error;
    const platform::GifAnimation anim = ReadBack(out.bytes);
    ASSERT_EQ(anim.frames.size(), 3u);
    const platform::GifFrame& second = anim.frames[1];
    EXPECT_EQ(std::tie(second.left, second.top, second.width, second.height), std::make_tuple(20, 6, 5, 3));
    ASSERT_GE(second.transparentIndex, 0);
    EXPECT_EQ(second.indices[1 * 5 + 2], second.transparentIndex);
    // An identical frame still has to be written, so the expected result is a single 1 x 1 frame.
    EXPECT_EQ(anim.frames[2].width * anim.frames[2].height, 1);

    // Both pictures hold only two colours, so the composed frames must equal the source exactly,
    // transparent pixels included.
    const std::vector<QImage> shown = platform::ComposeGifFrames(anim);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(shown[i].convertToFormat(QImage::Format_RGB32), b) << "frame " << i;
}

// Disposal 2 clears the frame's area after it is shown, so the next frame cannot rely on it. Even
// an identical frame must keep the full 16 x 16 = 256 pixels instead of shrinking to its changes.
TEST(GifWriter, RestoreBackgroundFramesKeepTheirRectangle) {
    GifAnimationSettings s;
    s.width = 16;
    s.height = 16;
    GifEncoder encoder(s);
    GifFrameSettings f;
    f.disposal = 2;
    QImage a = Flat(16, 16, qRgb(0, 0, 0));
    a.setPixel(3, 3, qRgb(255, 0, 0));
    encoder.AddFrame(f, a);
    encoder.AddFrame(f, a);
    const platform::GifAnimation anim = ReadBack(encoder.Encode().bytes);
    ASSERT_EQ(anim.frames.size(), 2u);
    for (const auto& frame : anim.frames)
        EXPECT_EQ(frame.width * frame.height, 256);
    const std::vector<QImage> shown = platform::ComposeGifFrames(anim);
    EXPECT_EQ(shown[1].pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(shown[1].pixel(0, 0), qRgb(0, 0, 0));
}

TEST(GifWriter, TransparentColourNeverEqualsAVisibleColour) {
    // 255 visible colours plus clear pixels: the transparent entry needs a colour of its own.
    QImage img(16, 17, QImage::Format_ARGB32);
    // n runs from 0 to 255 over the first 16 rows. Values below 255 give opaque colours, and n =
    // 255 at (15, 15) is clear. Row 16 is then cleared too, and (0, 0) is repainted black. That
    // leaves black plus n = 1..254, which is 255 visible colours alongside the clear pixels.
    int n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x, ++n)
            img.setPixel(x, y, n < 255 ? qRgb(n, 255 - n, (n * 7) & 0xFF) : qRgba(0, 0, 0, 0));
    for (int x = 0; x < 16; ++x)
        img.setPixel(x, 16, qRgba(0, 0, 0, 0));
    img.setPixel(0, 0, qRgb(0, 0, 0)); // black is visible
    const std::string bytes = platform::EncodeGifPicture(img, false);
    const platform::GifAnimation anim = ReadBack(bytes);
    ASSERT_EQ(anim.frames.size(), 1u);
    const platform::GifFrame& f = anim.frames[0];
    ASSERT_GE(f.transparentIndex, 0);
    // Clear pixels are stored as qRgba(0, 0, 0, 0), so a transparent entry coloured black would
    // match the visible black. Every other entry must differ from the transparent entry's colour.
    const QRgb clearColour = platform::GifPaletteColour(f.palette, f.transparentIndex);
    for (int i = 0; i < static_cast<int>(f.palette.size()); ++i) {
        if (i != f.transparentIndex) {
            EXPECT_NE(platform::GifPaletteColour(f.palette, i), clearColour) << i;
        }
    }
    const QImage shown = platform::ComposeGifFrames(anim)[0];
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(shown.pixel(5, 16)), 0);
    // (1, 0) holds colour n = 1. With 255 visible colours and one transparent entry filling 256
    // entries, no colour needs merging.
    EXPECT_EQ(shown.pixel(1, 0), img.pixel(1, 0)); // exact: 255 colours fit
}

// With optimisation off, the only change to a frame's rectangle is clipping it to the 10 x 10
// screen.
TEST(GifWriter, FramesAreClippedToTheScreen) {
    GifAnimationSettings s;
    s.width = 10;
    s.height = 10;
    s.optimize = false;
    GifEncoder encoder(s);
    GifFrameSettings f;
    f.xOffset = 6;
    f.yOffset = 8;
    encoder.AddFrame(f, Flat(8, 8, qRgb(1, 2, 3)));
    f.xOffset = 40000; // entirely off the screen
    encoder.AddFrame(f, Flat(8, 8, qRgb(1, 2, 3)));
    const platform::GifEncodeResult out = encoder.Encode();
    ASSERT_TRUE(out.ok) << out.error;
    const platform::GifAnimation anim = ReadBack(out.bytes);
    ASSERT_EQ(anim.frames.size(), 2u);
    // An 8 x 8 frame at (6, 8) keeps 10 - 6 = 4 columns and 10 - 8 = 2 rows.
    EXPECT_EQ(std::tie(anim.frames[0].left, anim.frames[0].top, anim.frames[0].width, anim.frames[0].height),
              std::make_tuple(6, 8, 4, 2));
    // A frame wholly off the screen is still written as a single pixel, so the frame count and
    // timing survive. That pixel must be transparent, so the frame draws nothing.
    EXPECT_EQ(anim.frames[1].width * anim.frames[1].height, 1);
    EXPECT_EQ(anim.frames[1].indices[0], anim.frames[1].transparentIndex);
}

TEST(GifWriter, InterlacedFramesReadBackInRowOrder) {
    GifAnimationSettings s;
    s.width = 7;
    s.height = 13;
    s.interlaced = true;
    GifEncoder encoder(s);
    // The height of 13 is not a multiple of 8, so the interlace passes end on partial row groups.
    // The values y * 19 and x * 30 give 91 distinct colours, which fit one table, so the composed
    // frame must match the source exactly.
    QImage img(7, 13, QImage::Format_RGB32);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 7; ++x)
            img.setPixel(x, y, qRgb(y * 19, x * 30, 0));
    encoder.AddFrame({}, img);
    const platform::GifAnimation anim = ReadBack(encoder.Encode().bytes);
    ASSERT_EQ(anim.frames.size(), 1u);
    EXPECT_TRUE(anim.frames[0].interlaced);
    EXPECT_EQ(platform::ComposeGifFrames(anim)[0].convertToFormat(QImage::Format_RGB32), img);
}

TEST(GifWriter, RefusesEmptyAnimationsAndZeroScreens) {
    // Default settings with no frames must fail.
    EXPECT_FALSE(GifEncoder(GifAnimationSettings{}).Encode().ok);
    GifAnimationSettings s;
    // A zero width must fail even when a valid frame is added.
    s.width = 0;
    s.height = 5;
    GifEncoder zero(s);
    zero.AddFrame({}, Flat(2, 2, 0xFF000000));
    EXPECT_FALSE(zero.Encode().ok);
}

// A failed Save must return false, report an error, and leave the existing file's bytes ("old")
// untouched.
TEST(GifWriter, SaveKeepsTheOldFileWhenEncodingFails) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    std::string error;
    EXPECT_FALSE(GifEncoder(GifAnimationSettings{}).Save(path, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
}

// Mean of the absolute error of 8x8 block averages: what the eye sees of a dithered area.
double BlockError(const QImage& shown, const QImage& source) {
    double sum = 0;
    int blocks = 0;
    for (int by = 0; by + 8 <= source.height(); by += 8)
        for (int bx = 0; bx + 8 <= source.width(); bx += 8) {
            double d[3] = {0, 0, 0};
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const QRgb a = shown.pixel(x, y), b = source.pixel(x, y);
                    d[0] += qRed(a) - qRed(b);
                    d[1] += qGreen(a) - qGreen(b);
                    d[2] += qBlue(a) - qBlue(b);
                }
            sum += (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) / 64.0;
            ++blocks;
        }
    return sum / blocks;
}

TEST(GifWriter, DitheringKeepsAreaColoursCloser) {
    // Red rises by 2 per column, blue falls by 1 per column, and green rises by 1 per row. That is
    // far more shades than 4 bits (16 entries) can hold.
    QImage source(128, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            source.setPixel(x, y, qRgb(x * 2, 40 + y, 255 - x));
    double error[2];
    for (int dither = 0; dither < 2; ++dither) {
        const QImage reduced = platform::ReduceColourDepth(source, 4, dither == 1);
        ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
        EXPECT_LE(reduced.colorCount(), 16);
        error[dither] = BlockError(reduced.convertToFormat(QImage::Format_RGB32), source);
    }
    // Dithering must cut the block error to below 60% of the undithered error.
    EXPECT_LT(error[1], error[0] * 0.6) << "plain " << error[0] << ", dithered " << error[1];
}

TEST(GifWriter, ColourDepthLimitsTheTable) {
    const struct {
        int bits;
        int maxEntries;
    } cases[] = {{1, 2}, {4, 16}, {8, 256}};
    for (const auto& c : cases) {
        GifAnimationSettings s;
        s.width = 64;
        s.height = 64;
        GifEncoder encoder(s);
        GifFrameSettings f;
        f.dither = true;
        encoder.AddFrame(f, platform::ReduceColourDepth(Gradient(64, 64), c.bits, true));
        // The second frame uses phase 40, so its colours differ from the first frame's and a
        // shared table cannot serve both unchanged.
        encoder.AddFrame(f, platform::ReduceColourDepth(Gradient(64, 64, 40), c.bits, true));
        const platform::GifAnimation anim = ReadBack(encoder.Encode().bytes);
        ASSERT_EQ(anim.frames.size(), 2u);
        for (const auto& frame : anim.frames)
            EXPECT_LE(static_cast<int>(frame.palette.size()), c.maxEntries) << c.bits << " bits";
    }
    // One bit is black and white.
    const QImage mono = platform::ReduceColourDepth(Gradient(8, 8), 1, false);
    // Undithered, one bit yields a table of exactly black then white, in that order.
    EXPECT_EQ(mono.colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
}

TEST(GifWriter, QuantiserKeepsFewColoursExactAndSpreadsManyColours) {
    // These four pixels hold three distinct colours, and three are allowed, so each colour should
    // get its own entry.
    std::vector<uint32_t> pixels = {0xFF102030, 0xFF102030, 0xFFFFFFFF, 0xFF000000};
    const auto exact = platform::BuildPalette(pixels.data(), pixels.size(), nullptr, 3);
    EXPECT_EQ(exact.size(), 3u);
    // Two clusters, many shades each: two colours land one in each cluster.
    pixels.clear();
    for (int i = 0; i < 100; ++i) {
        // Shifting by 16 sets red 0..9 with zero green. The next line shifts by 8 to set green
        // 240..249. Each cluster ends up with 100 pixels.
        pixels.push_back(0xFF000000u | uint32_t(i % 10) << 16);
        pixels.push_back(0xFF000000u | uint32_t(240 + i % 10) << 8);
    }
    const auto two = platform::BuildPalette(pixels.data(), pixels.size(), nullptr, 2);
    ASSERT_EQ(two.size(), 2u);
    // The quantiser may order its entries either way, so the red entry is found by its low green.
    const bool redFirst = two[0].g < 100;
    EXPECT_LE(two[redFirst ? 0 : 1].r, 9);
    EXPECT_GE(two[redFirst ? 1 : 0].g, 240);
}

TEST(GifWriter, QuantiserFindsTheCentresOfNoisyClusters) {
    // Many pixels, nearly all of a colour of their own: the statistics go to colour cells.
    const QRgb centres[4] = {qRgb(40, 40, 200), qRgb(220, 60, 60), qRgb(60, 200, 80), qRgb(230, 230, 230)};
    // There are 65536 pixels spread evenly over the four centres. Each channel is jittered by
    // -10..10 around its centre. Because every centre channel lies between 40 and 230, the
    // jittered values stay within 0..255.
    std::vector<uint32_t> pixels;
    uint32_t seed = 7;
    for (int i = 0; i < 65536; ++i) {
        // The lambda is made anew each iteration but captures seed by reference, so one linear
        // congruential sequence runs through all pixels and the test is the same on every run.
        auto jitter = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The top 8 bits of seed give 0..255. Taking them modulo 21 and subtracting 10 gives
            // -10..10.
            return int((seed >> 24) % 21) - 10;
        };
        const QRgb c = centres[i % 4];
        pixels.push_back(qRgb(qRed(c) + jitter(), qGreen(c) + jitter(), qBlue(c) + jitter()));
    }
    const auto palette = platform::BuildPalette(pixels.data(), pixels.size(), nullptr, 4);
    ASSERT_EQ(palette.size(), 4u);
    for (const QRgb c : centres) {
        int best = 255;
        for (const auto& p : palette)
            best = std::min(best, MaxChannelDifference(c, qRgb(p.r, p.g, p.b)));
        // Every centre must have an entry within 3 levels on every channel, even though the input
        // scatters by up to 10.
        EXPECT_LE(best, 3) << std::hex << c;
    }
}

// The composed frames of a GIF as ffmpeg decodes them (RGBA), or nothing when it is absent.
std::vector<QImage> FfmpegFrames(const QString& path, int w, int h) {
    // The decoder runs with errors-only logging and passthrough frame timing, so each GIF frame
    // yields one output frame, neither duplicated nor dropped. It writes raw RGBA bytes to
    // standard output.
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt",
                       "rgba", "-"});
    // A timeout after 60 seconds or a non-zero exit gives an empty list. The caller's frame-count
    // check then fails.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray raw = p.readAllStandardOutput();
    std::vector<QImage> frames;
    const int size = w * h * 4;
    // The output is cut into whole w * h * 4-byte frames, and any trailing partial frame is
    // ignored.
    for (int off = 0; off + size <= raw.size(); off += size)
        frames.push_back(QImage(reinterpret_cast<const uchar*>(raw.constData() + off), w, h, w * 4,
                                QImage::Format_RGBA8888)
                             .convertToFormat(QImage::Format_ARGB32));
    return frames;
}

TEST(GifWriter, ComposedViewMatchesFfmpegOnAnOptimisedAnimation) {
    // This test needs the external decoder, so it is skipped when the decoder is not on the path.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    GifAnimationSettings s;
    s.width = 48;
    s.height = 32;
    s.looping = 1;
    GifEncoder encoder(s);
    const QImage background = Gradient(48, 32);
    // An 8 x 8 white square on the gradient moves 4 pixels right each frame. Only even frames are
    // dithered, so both coding paths are compared.
    for (int i = 0; i < 4; ++i) {
        GifFrameSettings f;
        f.delay = 10;
        f.disposal = 1;
        f.dither = i % 2 == 0;
        QImage frame = background.copy();
        for (int y = 10; y < 18; ++y)
            for (int x = 4 + i * 4; x < 12 + i * 4; ++x)
                frame.setPixel(x, y, qRgb(255, 255, 255));
        // Frame 3 is not a full picture but a 6 x 5 blue patch at (20, 4). Composing must keep
        // frame 2's pixels around the patch.
        if (i == 3) {
            // A sub-rectangle frame: only a patch is given, at an offset.
            f.xOffset = 20;
            f.yOffset = 4;
            encoder.AddFrame(f, Flat(6, 5, qRgb(0, 0, 255)));
        } else {
            encoder.AddFrame(f, frame);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("anim.gif");
    ASSERT_TRUE(encoder.Save(path));
    const platform::GifReadResult ours = ReadGifAnimationFile(path);
    ASSERT_TRUE(ours.ok) << ours.error;
    // A transparent index in frame 1 shows that the optimiser left unchanged pixels to the frame
    // below, so the comparison covers transparency handling.
    EXPECT_GE(ours.animation.frames[1].transparentIndex, 0) << "the second frame should be optimised";
    const std::vector<QImage> composed = platform::ComposeGifFrames(ours.animation);
    const std::vector<QImage> theirs = FfmpegFrames(path, 48, 32);
    ASSERT_EQ(theirs.size(), composed.size());
    for (size_t i = 0; i < composed.size(); ++i) {
        int differing = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                differing += composed[i].pixel(x, y) != theirs[i].pixel(x, y);
        EXPECT_EQ(differing, 0) << "frame " << i;
    }
}

} // namespace

namespace {

TEST(GifWriter, FramesShareTheGlobalTableUnlessTheirColoursDiffer) {
    GifAnimationSettings s;
    s.width = 24;
    s.height = 16;
    // With optimisation off, frame rectangles stay whole and only the table choice varies.
    s.optimize = false;
    GifEncoder encoder(s);
    // Two frames in the same four colours, then one in a wholly different colour range with more
    // colours than the shared table can give it.
    auto stripes = [](int phase) {
        QImage img(24, 16, QImage::Format_RGB32);
        const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                img.setPixel(x, y, colours[(x / 3 + phase) % 4]);
        return img;
    };
    encoder.AddFrame({}, stripes(0));
    encoder.AddFrame({}, stripes(1));
    QImage greys(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            greys.setPixel(x, y, qRgb(100 + x, 100 + y, 100 + x + y));
    encoder.AddFrame({}, greys);
    const platform::GifAnimation anim = ReadBack(encoder.Encode().bytes);
    ASSERT_EQ(anim.frames.size(), 3u);
    EXPECT_FALSE(anim.globalPalette.empty());
    // The two stripe frames use the same four colours, so both must use the global table instead
    // of carrying a table of their own.
    EXPECT_FALSE(anim.frames[0].localPalette);
    EXPECT_FALSE(anim.frames[1].localPalette);
    const std::vector<QImage> shown = platform::ComposeGifFrames(anim);
    EXPECT_EQ(shown[1].convertToFormat(QImage::Format_RGB32), stripes(1));
    // The grey frame is shown within a small error whichever table it takes.
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            worst = std::max(worst, MaxChannelDifference(shown[2].pixel(x, y), greys.pixel(x, y)));
    EXPECT_LE(worst, 6);
}

} // namespace

namespace {

// Mean over the pixels of the squared difference per channel.
double MeanSquaredError(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::pow(qRed(p) - qRed(q), 2) + std::pow(qGreen(p) - qGreen(q), 2) +
                   std::pow(qBlue(p) - qBlue(q), 2);
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST(GifWriter, AMovingSmoothFieldIsRedrawnCloselyEveryFrame) {
    // Every pixel's green moves a few levels a frame, so the animation's colours spread far wider
    // than any one frame's: frames take tables of their own, and no change of a smooth field
    // may be left undrawn, nor buried in diffusion noise, just because a table fit for all
    // frames at once would show it badly.
    constexpr int w = 160, h = 100, frames = 6;
    // Red spans 60..160 across the picture and blue 50..149. Green is 40 + y plus 6 per frame, so
    // by t = 5 it has moved 30 levels. The min(255, ...) cap is never reached here, since the
    // highest value is 40 + 99 + 30 = 169.
    auto field = [](int t) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y,
                             qRgb(60 + x * 100 / (w - 1), std::min(255, 40 + y + 6 * t),
                                  50 + (x + 2 * y) * 100 / 359));
        return img;
    };
    const std::vector<QImage> shown = CodedAndShown(w, h, frames, field);
    ASSERT_EQ(shown.size(), size_t(frames));
    for (int t = 0; t < frames; ++t) {
        const double mse = MeanSquaredError(shown[size_t(t)].convertToFormat(QImage::Format_RGB32), field(t));
        // An error below 4.0 means the root-mean-square error per channel stays under 2 levels in
        // every frame, not just the first.
        EXPECT_LT(mse, 4.0) << "frame " << t;
    }
}

TEST(GifWriter, AGrainyPictureThatBrightensIsDrawnBrighter) {
    // Grain would hide a pixel left as it was, but a pixel that stays behind while the whole
    // picture brightens costs more fidelity than the bytes it saves: every frame shows the drift.
    constexpr int w = 120, h = 80, frames = 5, step = 3;
    auto grainy = [](int t) {
        QImage img(w, h, QImage::Format_RGB32);
        // The seed is reset on every call, so each frame carries the same grain pattern. Between
        // frames, only the uniform rise of step * t changes.
        uint32_t seed = 2024;
        auto grain = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The top 8 bits modulo 41, minus 20, give grain of -20..20. Even at t = 4 this keeps
            // every channel within 0..255.
            return int((seed >> 24) % 41) - 20;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(
                    x, y, qRgb(110 + grain() + step * t, 120 + grain() + step * t, 100 + grain() + step * t));
        return img;
    };
    const std::vector<QImage> shown = CodedAndShown(w, h, frames, grainy);
    ASSERT_EQ(shown.size(), size_t(frames));
    // The mean is taken over all three channels of every pixel.
    auto meanLevel = [](const QImage& picture) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                sum += qRed(p) + qGreen(p) + qBlue(p);
            }
        return sum / (3.0 * rgb.width() * rgb.height());
    };
    // The composed brightness must rise by step * t within one level. Example: at t = 4 it must be
    // 12 ± 1 above frame 0, so pixels left behind from earlier frames would show up as a
    // shortfall.
    for (int t = 1; t < frames; ++t)
        EXPECT_NEAR(meanLevel(shown[size_t(t)]) - meanLevel(shown[0]), step * t, 1.0) << "frame " << t;
}

} // namespace

namespace {

// Frames made on demand whose pixel buffers count themselves while alive, so that a test sees how
// many decoded frames the coder holds at once.
class CountedFrames : public platform::GifFrameSource {
public:
    explicit CountedFrames(int count) : count_(count) {}
    int Count() const override { return count_; }
    // Each call allocates a fresh 16 x 16 buffer, wrapped in a QImage without copying. The
    // QImage's cleanup function lowers live_ and frees the buffer once Qt releases the image's
    // data. live_ therefore counts frames still held anywhere. The owner pointer means a
    // CountedFrames object must outlive every picture it hands out.
    bool Frame(int index, GifFrameSettings& settings, QImage& picture, std::string&) const override {
        auto* buffer = new Buffer{this, std::vector<uint32_t>(16 * 16, 0xFF2040A0u)};
        // The red pixel's position is index modulo 256, so consecutive frames differ and none can
        // be dropped as identical.
        buffer->pixels[size_t(index % 256)] = 0xFFFF0000u; // one pixel moves along
        const int now = ++live_;
        // compare_exchange_weak reloads seen on failure. The loop retries until either peak_
        // already holds at least now or now has been stored. This keeps the maximum correct when
        // frames are made on several threads at once.
        for (int seen = peak_; now > seen && !peak_.compare_exchange_weak(seen, now);) {
        }
        picture = QImage(
            reinterpret_cast<uchar*>(buffer->pixels.data()), 16, 16, QImage::Format_ARGB32,
            [](void* info) {
                auto* b = static_cast<Buffer*>(info);
                --b->owner->live_;
                delete b;
            },
            buffer);
        // The settings are reset first, so nothing from an earlier call or the caller's defaults
        // leaks into the frame.
        settings = {};
        settings.delay = 3;
        settings.disposal = 1;
        return true;
    }
    int Peak() const { return peak_; }
    int Live() const { return live_; }

private:
    struct Buffer {
        const CountedFrames* owner;
        std::vector<uint32_t> pixels;
    };
    int count_;
    // live_ and peak_ are mutable atomics because Frame is const and may run concurrently.
    mutable std::atomic<int> live_{0};
    mutable std::atomic<int> peak_{0};
};

TEST(GifWriter, FramesAreHeldOnlyWhileTheyAreWorkedOn) {
    GifAnimationSettings s;
    s.width = 16;
    s.height = 16;
    // Enough frames that holding them all would show well above any group of frames in work.
    const int n = 8 * std::max(2, int(std::thread::hardware_concurrency()));
    int peak[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        const CountedFrames frames(run == 0 ? n : 4 * n);
        const platform::GifEncodeResult out = platform::EncodeGifAnimation(s, frames);
        ASSERT_TRUE(out.ok) << out.error;
        // Once encoding returns, every picture must have been released.
        EXPECT_EQ(frames.Live(), 0);
        peak[run] = frames.Peak();
        const platform::GifAnimation anim = ReadBack(out.bytes);
        ASSERT_EQ(int(anim.frames.size()), frames.Count());
        EXPECT_EQ(anim.frames.back().delay, 3);
    }
    // Held frames do not grow with the animation: four times the frames, still fewer held than
    // the shorter animation has.
    EXPECT_LT(peak[0], n);
    EXPECT_LT(peak[1], n);
}

class StoppingFrames : public CountedFrames {
public:
    using CountedFrames::CountedFrames;
    // The source reports being stopped from the start, so encoding must give up.
    bool Stopped() const override { return true; }
};

TEST(GifWriter, AStoppedSourceGivesACancelledResult) {
    GifAnimationSettings s;
    s.width = 16;
    s.height = 16;
    const platform::GifEncodeResult out = platform::EncodeGifAnimation(s, StoppingFrames(3));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.cancelled);
    // A cancelled encode must return no partial bytes.
    EXPECT_TRUE(out.bytes.empty());
}

} // namespace

namespace {

TEST(GifWriter, AStillBackgroundOfManyShadesComesCloserAndNeverWorse) {
    // A still field of thousands of shades, more than one table holds, with a small square moving
    // over it: in a long animation the frames after the first may draw still pixels again with
    // colours of their own tables, but only ever closer to their colours; a short one leaves them
    // as the first frame showed them.
    constexpr int w = 120, h = 100, step = 5;
    // Red spans 40..159 across the picture, and blue follows (x + y) / 2, giving thousands of
    // shades, more than one table holds.
    QImage background(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            background.setPixel(x, y, qRgb(40 + x, 60 + 2 * y, 90 + (x + y) / 2));
    // The square starts at (4, 80) and moves 5 pixels right per frame. After 20 frames its left
    // edge reaches 99, so it ends at column 108, inside the 120-pixel width.
    const QRect square0(4, 80, 10, 10);
    auto frame = [&](int t) {
        QImage img = background.copy();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                img.setPixel(square0.x() + step * t + x, square0.y() + y, qRgb(250, 20, 20));
        return img;
    };
    auto squaredError = [](QRgb a, QRgb b) {
        return (qRed(a) - qRed(b)) * (qRed(a) - qRed(b)) + (qGreen(a) - qGreen(b)) * (qGreen(a) - qGreen(b)) +
               (qBlue(a) - qBlue(b)) * (qBlue(a) - qBlue(b));
    };
    for (const int frames : {20, 4}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        const std::vector<QImage> shown = CodedAndShown(w, h, frames, frame);
        ASSERT_EQ(shown.size(), size_t(frames));
        // The swept area spans every position the square takes, 4..108 across for 20 frames. Those
        // pixels are excluded from the background checks, because the square changes them on
        // purpose.
        const QRect swept(square0.x(), square0.y(), step * (frames - 1) + square0.width(), square0.height());
        double firstError = 0, lastError = 0;
        int worsened = 0, changed = 0, squareOff = 0;
        for (int t = 0; t < frames; ++t) {
            const QImage now = shown[size_t(t)].convertToFormat(QImage::Format_RGB32);
            const QImage source = frame(t);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int e = squaredError(now.pixel(x, y), source.pixel(x, y));
                    // A square pixel counts as off when any channel misses the source by more than
                    // 8.
                    if (QRect(square0.x() + step * t, square0.y(), 10, 10).contains(x, y))
                        squareOff += MaxChannelDifference(now.pixel(x, y), source.pixel(x, y)) > 8;
                    if (swept.contains(x, y))
                        continue;
                    if (t == 0)
                        firstError += e;
                    if (t == frames - 1)
                        lastError += e;
                    if (t > 0) {
                        // worsened counts background pixels whose error grew from the previous
                        // frame. changed counts background pixels redrawn in any way.
                        const QRgb before = shown[size_t(t - 1)].pixel(x, y);
                        worsened += e > squaredError(before, source.pixel(x, y));
                        changed += now.pixel(x, y) != before;
                    }
                }
        }
        EXPECT_GT(firstError, 0); // the field does not fit one table
        EXPECT_EQ(worsened, 0);
        EXPECT_EQ(squareOff, 0);
        // Only the 20-frame run must improve the background, halving its error by the last frame.
        // The 4-frame run must keep every background pixel exactly as frame 0 showed it.
        if (frames >= 16) {
            EXPECT_LT(lastError, firstError * 0.5);
        } else {
            EXPECT_EQ(changed, 0);
        }
    }
}

} // namespace
