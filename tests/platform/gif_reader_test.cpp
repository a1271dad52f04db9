// GIF reading: the values of a well-formed file, and hostile files refused without a crash.

#include "platform/gif/gif_reader.h"

#include "platform/pictures/image_decode.h"

#include "support/gif_maker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Le16(int v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}

// A GIF89a with a two-colour global table (black, white) and one frame.
struct TinyGif {
    int screenW = 2, screenH = 1;
    int left = 0, top = 0, w = 2, h = 1;
    bool interlaced = false;
    std::string extensions; // before the image
    // LZW data for [0, 1] with code size 2: clear, 0, 1, end.
    std::string lzw = std::string("\x02", 1) + std::string("\x02\x44\x0A\x00", 4);
    bool trailer = true;
    bool globalTable = true;

    std::string Bytes() const {
        std::string b = "GIF89a" + Le16(screenW) + Le16(screenH);
        b += char(globalTable ? 0x80 : 0); // global table of 2 entries
        b += char(0) + std::string(1, char(0));
        if (globalTable)
            b += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
        b += extensions;
        b += char(0x2C) + Le16(left) + Le16(top) + Le16(w) + Le16(h) + char(interlaced ? 0x40 : 0);
        b += lzw;
        if (trailer)
            b += char(0x3B);
        return b;
    }
};

std::string ControlBlock(int disposal, int delay, int transparentIndex) {
    std::string b = "\x21\xF9\x04";
    b += char((disposal << 2) | (transparentIndex >= 0 ? 1 : 0));
    b += Le16(delay);
    b += char(transparentIndex >= 0 ? transparentIndex : 0);
    b += char(0);
    return b;
}

std::string LoopBlock(int count) {
    return std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16) + Le16(count) + char(0);
}

TEST(GifReader, ReadsScreenFrameControlAndLoop) {
    TinyGif gif;
    gif.extensions = LoopBlock(7) + ControlBlock(3, 25, 1);
    const platform::GifReadResult r = platform::ReadGifAnimation(gif.Bytes());
    ASSERT_TRUE(r.ok) << r.error;
    const auto& a = r.animation;
    EXPECT_EQ(a.width, 2);
    EXPECT_EQ(a.height, 1);
    EXPECT_TRUE(a.looping);
    EXPECT_EQ(a.loopCount, 7);
    ASSERT_EQ(a.frames.size(), 1u);
    const auto& f = a.frames[0];
    EXPECT_EQ(f.delay, 25);
    EXPECT_EQ(f.disposal, 3);
    EXPECT_EQ(f.transparentIndex, 1);
    EXPECT_FALSE(f.localPalette);
    EXPECT_EQ(f.indices, (platform::GifIndices{0, 1}));
    EXPECT_EQ(platform::GifPaletteColour(f.palette, 1), qRgb(255, 255, 255));

    // Index 1 is transparent: the composed screen shows black, then nothing.
    const std::vector<QImage> composed = platform::ComposeGifFrames(a);
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(composed[0].pixel(1, 0)), 0);
}

TEST(GifReader, NoLoopBlockMeansNoLooping) {
    const platform::GifReadResult r = platform::ReadGifAnimation(TinyGif{}.Bytes());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.animation.looping);
    EXPECT_EQ(r.animation.frames[0].transparentIndex, -1);
}

TEST(GifReader, MissingTrailerAfterCompleteFrameIsAccepted) {
    TinyGif gif;
    gif.trailer = false;
    EXPECT_TRUE(platform::ReadGifAnimation(gif.Bytes()).ok);
}

QRgb MadeColour(int index) {
    const GifColorType c = MadeGifColour(index);
    return qRgb(c.Red, c.Green, c.Blue);
}

// A frame whose data ends early, with or without an end code, after the whole frames: the whole
// frames stay, and the damaged one shows the rows its data holds over what the frame before left.
TEST(GifReader, LastFrameEndingEarlyKeepsTheWholeFramesAndTheRowsItHolds) {
    MadeGifFrame first; // index 9 over the whole 4 x 4 screen
    first.width = 4;
    first.height = 4;
    first.pixel = [](int, int) {
        return std::uint8_t(9);
    };
    std::string whole = MakeGif(4, 4, {first});
    whole.pop_back(); // the trailer
    const auto frame = [](int w, int h, bool interlaced, const std::string& lzw) {
        return char(0x2C) + Le16(0) + Le16(0) + Le16(w) + Le16(h) + char(interlaced ? 0x40 : 0) + char(2) +
               char(lzw.size()) + lzw + char(0);
    };
    const struct {
        const char* name;
        std::string frame;
        std::vector<std::vector<int>> rows; // the indices the damaged frame shows, row by row
        bool trailer = true;
    } cases[] = {
        // clear, 0, 1, end: one row of a 2 x 4 frame
        {"end code", frame(2, 4, false, "\x44\x0A"), {{0, 1}}},
        // clear, 0, 1, 1, 0, end: rows 0 and 2 of an interlaced 2 x 4 frame
        {"end code, interlaced", frame(2, 4, true, std::string("\x44\x02\x05", 3)), {{0, 1}, {}, {1, 0}}},
        // clear, 0, 1, 0, 0 and no more data: one row of a 4 x 2 frame
        {"no end code", frame(4, 2, false, std::string("\x44\x00", 2)), {{0, 1, 0, 0}}},
        // the same cut off in the data, without the rest of the file
        {"cut off", frame(4, 2, false, std::string("\x44\x00", 2)).substr(0, 14), {{0, 1, 0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::GifReadResult r =
            platform::ReadGifAnimation(whole + c.frame + (c.trailer ? ";" : ""));
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.animation.frames.size(), 2u);
        const QImage shown = platform::ComposeGifFrames(r.animation)[1];
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool painted =
                    y < static_cast<int>(c.rows.size()) && x < static_cast<int>(c.rows[size_t(y)].size());
                EXPECT_EQ(shown.pixel(x, y), MadeColour(painted ? c.rows[size_t(y)][size_t(x)] : 9))
                    << x << "," << y;
            }
        }
    }
}

// A frame reaching past the screen whose data ends early shows, on the screen, the rows its data
// holds: the screen keeps a frame's top rows, which come first in its data, interlaced or not.
TEST(GifReader, ClippedFrameEndingEarlyShowsTheRowsOnTheScreenItHolds) {
    MadeGifFrame first; // index 9 over the whole 4 x 4 screen
    first.width = 4;
    first.height = 4;
    first.pixel = [](int, int) {
        return std::uint8_t(9);
    };
    std::string whole = MakeGif(4, 4, {first});
    whole.pop_back(); // the trailer
    const auto frame = [](int left, int top, int w, int h, bool interlaced, const std::string& lzw) {
        return char(0x2C) + Le16(left) + Le16(top) + Le16(w) + Le16(h) + char(interlaced ? 0x40 : 0) +
               char(2) + char(lzw.size()) + lzw + char(0);
    };
    const struct {
        const char* name;
        std::string frame;
        std::vector<std::string> shown; // the screen, a digit per pixel: its index
    } cases[] = {
        // clear, 0, 1, 1, 0, end: rows 0 and 2 of an interlaced 2 x 4 frame; rows 0 and 1 on the
        // screen, at x = 3
        {"interlaced",
         frame(3, 2, 2, 4, true, std::string("\x44\x02\x05", 3)),
         {"9999", "9999", "9990", "9999"}},
        // clear, 0, 1, 0, 0 and no more data: row 0 of a 4 x 2 frame, its left half on the screen
        {"one row", frame(2, 3, 4, 2, false, std::string("\x44\x00", 2)), {"9999", "9999", "9999", "9901"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::GifReadResult r = platform::ReadGifAnimation(whole + c.frame + ";");
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.animation.frames.size(), 2u);
        const QImage shown = platform::ComposeGifFrames(r.animation)[1];
        ASSERT_EQ(shown.size(), QSize(4, 4));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(shown.pixel(x, y), MadeColour(c.shown[size_t(y)][size_t(x)] - '0'))
                    << x << "," << y;
        }
    }
}

// A file cut off inside its last frame keeps every whole frame, and of the cut one the rows before
// the cut, with the rest as the frame before left it.
TEST(GifReader, FileCutInsideItsLastFrameKeepsWhatItHolds) {
    const platform::GifReadResult r = platform::ReadGifAnimation(CutInItsLastFrame());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.animation.frames.size(), 3u);
    EXPECT_EQ(r.animation.frames[2].delay, 30);
    const QImage shown = platform::ComposeGifFrames(r.animation)[2];
    const auto rowOf = [&shown](int k, int y) {
        for (int x = 0; x < 64; ++x) {
            if (shown.pixel(x, y) != MadeColour(CutGifIndex(k, x, y)))
                return false;
        }
        return true;
    };
    int cut = 0; // the first row the data did not hold
    while (cut < 64 && rowOf(2, cut))
        ++cut;
    EXPECT_GT(cut, 0);
    EXPECT_LT(cut, 64);
    for (int y = cut; y < 64; ++y)
        EXPECT_TRUE(rowOf(1, y)) << y;
}

// Cut off right after the last frame's data, before its block terminator (and the trailer): every
// frame is whole, down to its last row.
TEST(GifReader, FileCutBeforeTheLastFramesTerminatorIsWhole) {
    std::vector<MadeGifFrame> frames = CutGifFrames();
    for (const size_t count : {size_t{3}, size_t{1}}) {
        SCOPED_TRACE(count);
        frames.resize(count);
        std::string gif = MakeGif(64, 64, frames);
        ASSERT_EQ(gif.substr(gif.size() - 2), std::string("\0;", 2));
        gif.resize(gif.size() - 2);
        const platform::GifReadResult r = platform::ReadGifAnimation(gif);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.animation.frames.size(), count);
        const QImage shown = platform::ComposeGifFrames(r.animation).back();
        const int k = static_cast<int>(count) - 1;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(shown.pixel(x, y), MadeColour(CutGifIndex(k, x, y))) << x << "," << y;
        }
    }
}

struct HostileCase {
    const char* name;
    std::string bytes;
};

std::vector<HostileCase> HostileCases() {
    std::vector<HostileCase> cases;
    const std::string good = TinyGif{}.Bytes();
    cases.push_back({"empty", ""});
    cases.push_back({"not a gif", "PNG\x0D\x0A junk"});
    cases.push_back({"header only", good.substr(0, 6)});
    cases.push_back({"cut in the screen table", good.substr(0, 16)});
    cases.push_back({"cut in the image descriptor", good.substr(0, 25)});
    cases.push_back({"cut in the picture data", good.substr(0, good.size() - 4)});
    {
        TinyGif g;
        g.w = 0;
        cases.push_back({"zero-width frame", g.Bytes()});
    }
    {
        TinyGif g;
        g.screenW = 0;
        g.w = 0;
        cases.push_back({"zero-size screen", g.Bytes()});
    }
    {
        TinyGif g;
        g.screenW = g.screenH = 65535;
        g.w = g.h = 65535;
        cases.push_back({"huge screen and frame", g.Bytes()});
    }
    {
        TinyGif g;
        // Clear, then code 7, which is not defined yet (the next free code is 6).
        g.lzw = std::string("\x02\x02\x7C\x01\x00", 5);
        cases.push_back({"LZW code not yet defined", g.Bytes()});
    }
    {
        TinyGif g;
        // The stream ends before it has given both pixels.
        g.lzw = std::string("\x02\x01\x04\x00", 4);
        cases.push_back({"LZW data ends before the frame is full", g.Bytes()});
    }
    {
        TinyGif g;
        g.lzw = std::string("\x0D\x02\x44\x0A\x00", 5); // code size 13 is beyond the format's 12 bits
        cases.push_back({"LZW code size too large", g.Bytes()});
    }
    {
        TinyGif g;
        g.globalTable = false; // and the frame has no table of its own
        cases.push_back({"no colour table", g.Bytes()});
    }
    return cases;
}

TEST(GifReader, RefusesHostileFilesWithAnError) {
    for (const HostileCase& c : HostileCases()) {
        const platform::GifReadResult r = platform::ReadGifAnimation(c.bytes);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_TRUE(r.animation.frames.empty()) << c.name;
    }
}

TEST(GifReader, TotalPixelCapRefusesBeforeReading) {
    TinyGif gif;
    platform::GifReadLimits limits;
    limits.maxTotalPixels = 1; // the frame has 2
    const platform::GifReadResult r = platform::ReadGifAnimation(gif.Bytes(), limits);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("too many pixels"), std::string::npos) << r.error;
}

TEST(GifReader, ComposesDisposalMethods) {
    // Screen 2x1. Frame 1 paints both pixels white and asks to restore the previous picture
    // (nothing); frame 2 paints pixel 0 black and restores the background; frame 3 is the
    // one-pixel frame at x = 1, white, over what the disposals left.
    const std::string head = std::string("GIF89a") + Le16(2) + Le16(1) + char(0x80) + char(0) + char(0) +
                             std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    auto image = [](int left, int w, const std::string& lzw) {
        return char(0x2C) + Le16(left) + Le16(0) + Le16(w) + Le16(1) + char(0) + lzw;
    };
    const std::string whiteWhite = std::string("\x02\x02\x4C\x0A\x00", 5); // clear, 1, 1, end
    const std::string black = std::string("\x02\x02\x44\x01\x00", 5);      // clear, 0, end
    const std::string white = std::string("\x02\x02\x4C\x01\x00", 5);      // clear, 1, end
    const std::string bytes = head + ControlBlock(3, 1, -1) + image(0, 2, whiteWhite) +
                              ControlBlock(2, 1, -1) + image(0, 1, black) + ControlBlock(1, 1, -1) +
                              image(1, 1, white) + char(0x3B);
    const platform::GifReadResult r = platform::ReadGifAnimation(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<QImage> f = platform::ComposeGifFrames(r.animation);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(f[0].pixel(1, 0), qRgb(255, 255, 255));
    // Frame 1 restored the empty screen before frame 2 was drawn.
    EXPECT_EQ(f[1].pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(qAlpha(f[1].pixel(1, 0)), 0);
    // Frame 2 cleared its pixel.
    EXPECT_EQ(qAlpha(f[2].pixel(0, 0)), 0);
    EXPECT_EQ(f[2].pixel(1, 0), qRgb(255, 255, 255));
}

// A frame without pixels is skipped, as other decoders skip it; its time goes to the frame shown
// before it, or to the first frame when none was shown yet.
TEST(GifReader, FramesWithoutPixelsAreSkippedAndTheirTimeKept) {
    const auto frame = [](int w, int h, int delay, int index) {
        MadeGifFrame f;
        f.width = w;
        f.height = h;
        f.delay = delay;
        f.pixel = [index](int, int) {
            return static_cast<std::uint8_t>(index);
        };
        return f;
    };
    const struct {
        const char* name;
        std::vector<MadeGifFrame> frames;
        std::vector<int> delays;  // of the frames read
        std::vector<int> colours; // the index each shows at (0, 0)
    } cases[] = {
        {"zero width between", {frame(2, 2, 10, 1), frame(0, 2, 7, 2), frame(2, 2, 20, 3)}, {17, 20}, {1, 3}},
        {"zero height last", {frame(2, 2, 10, 1), frame(2, 2, 20, 3), frame(2, 0, 5, 2)}, {10, 25}, {1, 3}},
        {"zero size first", {frame(0, 0, 4, 2), frame(0, 1, 6, 2), frame(2, 2, 10, 1)}, {20}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::GifReadResult r = platform::ReadGifAnimation(MakeGif(2, 2, c.frames));
        ASSERT_TRUE(r.ok) << r.error;
        std::vector<int> delays;
        std::vector<int> colours;
        for (const QImage& shown : platform::ComposeGifFrames(r.animation)) {
            colours.push_back(shown.pixel(0, 0) == MadeColour(1)   ? 1
                              : shown.pixel(0, 0) == MadeColour(3) ? 3
                                                                   : -1);
        }
        for (const platform::GifFrame& f : r.animation.frames)
            delays.push_back(f.delay);
        EXPECT_EQ(delays, c.delays);
        EXPECT_EQ(colours, c.colours);
    }
    // Nothing but frames without pixels is no animation.
    EXPECT_FALSE(platform::ReadGifAnimation(MakeGif(2, 2, {frame(0, 2, 1, 1), frame(2, 0, 1, 1)})).ok);
}

// The LZW bytes of a GIF's last frame and where the first of its sub-blocks begins.
struct LastFrameData {
    size_t firstBlock = 0;
    std::string lzw;
};

LastFrameData LastFrameDataOf(const std::string& gif) {
    LastFrameData last;
    size_t at = 13 + 3 * (size_t{2} << (static_cast<unsigned char>(gif[10]) & 7));
    while (at < gif.size() && gif[at] != ';') {
        const bool image = gif[at] == ',';
        at += image ? 11 : 2; // descriptor (no local table here) and code size, or the label
        if (image) {
            last.firstBlock = at;
            last.lzw.clear();
        }
        while (static_cast<unsigned char>(gif[at]) != 0) {
            const size_t length = static_cast<unsigned char>(gif[at]);
            if (image)
                last.lzw += gif.substr(at + 1, length);
            at += length + 1;
        }
        ++at;
    }
    return last;
}

// A file cut inside a sub-block of its last frame keeps every row the data before the cut holds:
// the same as the same data in sub-blocks of one byte, cut after the same byte, where no block is
// cut short.
TEST(GifReader, CutSubBlockKeepsEveryRowItsDataHolds) {
    MadeGifFrame noisy;
    noisy.width = 40;
    noisy.height = 25;
    noisy.interlaced = false;
    noisy.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>((x * 31 + y * 17 + x * y) & 0xFF);
    };
    MadeGifFrame first = noisy;
    first.pixel = [](int, int) {
        return std::uint8_t(9);
    };
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        noisy.interlaced = interlaced;
        const std::string whole = MakeGif(40, 25, {first, noisy});
        const LastFrameData last = LastFrameDataOf(whole);
        ASSERT_GT(last.lzw.size(), 600u); // three sub-blocks at least
        for (const size_t kept :
             {last.lzw.size() - 1, last.lzw.size() - 100, size_t{300}, size_t{254}, size_t{60}}) {
            SCOPED_TRACE(kept);
            // Cut in the file as written: blocks of 255 bytes, the last one cut short.
            const std::string cut = whole.substr(0, last.firstBlock + kept + kept / 255 + 1);
            std::string bytewise = whole.substr(0, last.firstBlock);
            for (size_t i = 0; i < kept; ++i)
                bytewise += '\x01' + last.lzw.substr(i, 1);
            const platform::GifReadResult a = platform::ReadGifAnimation(cut);
            const platform::GifReadResult b = platform::ReadGifAnimation(bytewise);
            ASSERT_TRUE(a.ok) << a.error;
            ASSERT_TRUE(b.ok) << b.error;
            ASSERT_EQ(a.animation.frames.size(), 2u);
            ASSERT_EQ(b.animation.frames.size(), 2u);
            EXPECT_EQ(a.animation.frames[1].missingRows, b.animation.frames[1].missingRows);
            EXPECT_LT(b.animation.frames[1].missingRows, 25);
            EXPECT_TRUE(platform::ComposeGifFrames(a.animation)[1] ==
                        platform::ComposeGifFrames(b.animation)[1]);
        }
        // Missing only its last data byte, the frame loses at most the row its last codes finish.
        const platform::GifReadResult r = platform::ReadGifAnimation(whole.substr(0, whole.size() - 3));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_LE(r.animation.frames[1].missingRows, 1);
    }
}

// 38 bytes declaring a screen 0 wide and a frame 0 wide far to its right: nothing to show, and
// nothing allocated for it. The same with other sizes a few bytes can declare, a frame that would
// grow the screen past its limit among them.
TEST(GifReader, TinyFilesDeclaringHugeSizesAreRefusedBeforeDecoding) {
    const auto file = [](int sw, int sh, int left, int w, int h) {
        return std::string("GIF89a") + Le16(sw) + Le16(sh) + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) +
               char(0x2C) + Le16(left) + Le16(0) + Le16(w) + Le16(h) + char(0) +
               std::string("\x02\x02\x44\x01\x00;", 6);
    };
    const struct {
        const char* name;
        std::string gif;
        platform::GifRefusal why;
    } cases[] = {
        {"screen 0 x 4096, frame 0 wide at 19778", file(0, 4096, 19778, 0, 4096),
         platform::GifRefusal::kEmptyScreen},
        {"screen 65535 x 65535", file(65535, 65535, 0, 1, 1), platform::GifRefusal::kScreenTooLarge},
        {"screen 8192 x 4096, frame 1 x 1", file(8192, 4096, 0, 1, 1),
         platform::GifRefusal::kScreenBeyondData},
        {"frame 65535 wide on a 4 x 4 screen", file(4, 4, 0, 65535, 1), platform::GifRefusal::kNoWholeFrame},
        {"frame 1 x 65535 at 65535 on a 0 x 0 screen", file(0, 0, 65535, 1, 65535),
         platform::GifRefusal::kScreenTooLarge},
        {"only a frame without pixels", file(4, 4, 19778, 0, 4096), platform::GifRefusal::kNoFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(c.gif.size(), 40u);
        const platform::GifReadResult r = platform::ReadGifAnimation(c.gif);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.plan.refusal, c.why);
        platform::DecodedPicture picture;
        EXPECT_FALSE(platform::DecodePicture(c.gif, picture));
        EXPECT_TRUE(picture.frames.empty());
    }
}

// A picture keeps what picture elements always kept: its first kDecodeMaxFrames frames (those
// after them left out, not refused), each frame's delay and the loop count (0 for endless or none).
TEST(GifReader, PictureKeepsItsFirstFramesTheirDelaysAndTheLoopCount) {
    const auto gif = [](int frames, const std::string& loop) {
        std::string b = "GIF89a" + Le16(1) + Le16(1) + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9) + loop;
        for (int k = 0; k < frames; ++k)
            b += ControlBlock(1, k % 7, -1) + char(0x2C) + Le16(0) + Le16(0) + Le16(1) + Le16(1) + char(0) +
                 std::string(k % 2 ? "\x02\x02\x4C\x01\x00" : "\x02\x02\x44\x01\x00", 5); // white, black
        return b + ";";
    };
    const struct {
        const char* name;
        int frames;
        std::string loop;
        size_t kept;
        int loopCount;
    } cases[] = {
        {"past the cap, looping 3 times", platform::kDecodeMaxFrames + 2, LoopBlock(3),
         size_t(platform::kDecodeMaxFrames), 3},
        {"endless", 3, LoopBlock(0), 3, 0},
        {"no loop block", 2, "", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedPicture picture;
        ASSERT_TRUE(platform::DecodePicture(gif(c.frames, c.loop), picture));
        ASSERT_EQ(picture.frames.size(), c.kept);
        ASSERT_EQ(picture.delays.size(), c.kept);
        EXPECT_EQ(picture.loopCount, c.loopCount);
        EXPECT_EQ(picture.pixelFormat, platform::kPixelFormat8bppIndexed);
        for (size_t k = 0; k < c.kept; k += 997) {
            EXPECT_EQ(picture.delays[k], int(k % 7)) << k;
            EXPECT_EQ(picture.frames[k].pixel(0, 0), k % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << k;
        }
    }
}

} // namespace
