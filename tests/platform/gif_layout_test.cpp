// The bytes a GIF brings bound what it may cost: a screen beyond a modest size that its LZW data
// could not fill even at the format's best compression is refused before anything is allocated
// for it, and a frame its data could not fill is no whole frame, while every GIF an encoder makes
// still decodes whole.
#include "platform/gif/gif_layout.h"
#include "platform/gif/gif_reader.h"
#include "platform/gif/gif_writer.h"
#include "platform/pictures/image_decode.h"

#include "support/gif_maker.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// How many leading frames a reader takes whole: 0 when the screen or the first frame is refused.
int WholeFrames(const GifLayout& layout) {
    return PlanGifDecode(layout, {}).wholeFrames;
}

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A screen and one frame of `width` x `height` with `data` as its LZW bytes (in sub-blocks).
std::string OneFrameGif(int width, int height, const std::string& data) {
    std::string gif = "GIF89a";
    Put16(gif, width);
    Put16(gif, height);
    gif += std::string("\x80\0\0", 3);
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
    gif += '\x2C';
    Put16(gif, 0);
    Put16(gif, 0);
    Put16(gif, width);
    Put16(gif, height);
    gif += '\0';
    gif += '\x02';
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        gif += static_cast<char>(block.size());
        gif += block;
    }
    gif += '\0';
    gif += '\x3B';
    return gif;
}

struct DeclaredFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string data; // LZW bytes, read for their count only
};

// A screen and frames at any place; a layout to plan, not a picture to decode.
std::string DeclaringFrames(int width, int height, const std::vector<DeclaredFrame>& frames) {
    std::string gif = "GIF89a";
    Put16(gif, width);
    Put16(gif, height);
    gif += std::string("\x80\0\0", 3);
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
    for (const DeclaredFrame& f : frames) {
        gif += '\x2C';
        Put16(gif, f.left);
        Put16(gif, f.top);
        Put16(gif, f.width);
        Put16(gif, f.height);
        gif += std::string("\0\x02", 2);
        for (size_t at = 0; at < f.data.size(); at += 255) {
            const std::string block = f.data.substr(at, 255);
            gif += static_cast<char>(block.size());
            gif += block;
        }
        gif += '\0';
    }
    return gif + ";";
}

void ExpectFramesFitTheirBound(const std::string& gif) {
    const GifLayout layout = ReadGifLayout(gif);
    ASSERT_TRUE(layout.isGif);
    ASSERT_FALSE(layout.frames.empty());
    for (const GifFrameLayout& frame : layout.frames) {
        EXPECT_LE(static_cast<uint64_t>(frame.width) * static_cast<uint64_t>(frame.height),
                  MostLzwPixels(frame.dataBytes, frame.minCodeSize));
    }
    EXPECT_EQ(WholeFrames(layout), static_cast<int>(layout.frames.size()));
}

} // namespace

// What encoders make at their best compression (one colour, giflib's and ours) and at their worst
// (noise) decodes whole with both decoders.
TEST(GifLayout, EveryEncodedGifStaysWithinItsBound) {
    MadeGifFrame flat;
    flat.width = 4096;
    flat.height = 4096;
    MadeGifFrame noise;
    noise.width = 300;
    noise.height = 200;
    noise.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>((x * 7919 + y * 104729) >> 3);
    };
    QImage plain(2048, 2048, QImage::Format_ARGB32);
    plain.fill(qRgb(10, 200, 30));
    const struct {
        const char* name;
        std::string gif;
        int width;
        int height;
    } cases[] = {
        {"giflib, one colour", MakeGif(4096, 4096, {flat}), 4096, 4096},
        {"giflib, noise", MakeGif(300, 200, {noise}), 300, 200},
        {"our coder, one colour", EncodeGifPicture(plain, false), 2048, 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFramesFitTheirBound(c.gif);
        const GifReadResult read = ReadGifAnimation(c.gif);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.animation.frames[0].width, c.width);
        DecodedPicture decoded;
        ASSERT_TRUE(DecodePicture(c.gif, decoded));
        ASSERT_EQ(decoded.frames.size(), 1u);
        EXPECT_EQ(decoded.frames[0].size(), QSize(c.width, c.height));
    }
}

// The bound follows the format: 3-bit codes at first, at most k pixels for the k-th code, then a
// full table's string for every 12-bit code.
TEST(GifLayout, LzwBoundCountsCodesAndTheirLengths) {
    EXPECT_EQ(MostLzwPixels(0, 2), 0u);
    EXPECT_EQ(MostLzwPixels(1, 2), 3u);  // 8 bits: two 3-bit codes, 1 + 2 pixels
    EXPECT_EQ(MostLzwPixels(3, 2), 28u); // 24 bits: seven codes of 3 bits (widening comes late)
    const uint64_t full = MostLzwPixels(8192, 2);
    EXPECT_GT(full, uint64_t{8} << 20);
    // Past a full table every further 12-bit code adds at most 4,096 pixels.
    EXPECT_EQ(MostLzwPixels(8192 + 3, 2) - full, 2u * 4096u);
    EXPECT_LT(MostLzwPixels(1000, 8), MostLzwPixels(1000, 2));
}

// The bound counted a width at a time is the bound counted a code at a time, code by code, for
// every root size, at each width's edge and past a full table.
TEST(GifLayout, LzwBoundCountedByWidthMatchesCountingEachCode) {
    const auto codeByCode = [](uint64_t dataBytes, int minCodeSize) {
        const int rootBits = std::clamp(minCodeSize, 0, 11);
        int width = rootBits + 1;
        uint64_t bits = dataBytes * 8, nextCode = (uint64_t{1} << rootBits) + 2, pixels = 0, longest = 0;
        while (bits >= static_cast<uint64_t>(width)) {
            if (nextCode >= 4096 && width == 12)
                return pixels + bits / 12 * 4096;
            bits -= static_cast<uint64_t>(width);
            longest = std::min<uint64_t>(longest + 1, 4096);
            pixels += longest;
            ++nextCode;
            if (nextCode > (uint64_t{1} << width) + 1 && width < 12)
                ++width;
        }
        return pixels;
    };
    for (int root = -1; root <= 13; ++root) {
        for (uint64_t bytes = 0; bytes < 7000; bytes += (bytes < 600 ? 1 : 37))
            ASSERT_EQ(MostLzwPixels(bytes, root), codeByCode(bytes, root))
                << bytes << " bytes, root " << root;
        ASSERT_EQ(MostLzwPixels(1u << 20, root), codeByCode(1u << 20, root)) << "root " << root;
    }
}

// A 32-byte GIF declaring one 65535 x 4096 frame with no picture data, and tiny frames on a huge
// screen, are refused by both decoders; a screen of up to 32 MB decoded is not, whatever its
// frames hold.
TEST(GifLayout, DeclaredSizesBeyondTheDataAreRefused) {
    const std::string empty = OneFrameGif(65535, 4096, "");
    EXPECT_LT(empty.size(), 43u);
    const std::string tinyFrames = MakeGif(8192, 4096, {MadeGifFrame{}, MadeGifFrame{}});
    // A frame whose data was cut short: an honest picture with all but 200 bytes of its data gone
    // (its header and colour table take some 800).
    MadeGifFrame stripes;
    stripes.width = 1000;
    stripes.height = 1000;
    stripes.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>((x / 3 + y) & 0xFF);
    };
    const std::string whole = MakeGif(1000, 1000, {stripes});
    const std::string cut = whole.substr(0, 1000) + std::string("\0;", 2);
    for (const std::string* gif : {&empty, &tinyFrames, &cut}) {
        SCOPED_TRACE(gif->size());
        EXPECT_EQ(WholeFrames(ReadGifLayout(*gif)), 0);
        QString why;
        DecodedPicture decoded;
        EXPECT_FALSE(DecodePicture(*gif, decoded, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("too short"))) << why.toStdString();
        EXPECT_FALSE(ReadGifAnimation(*gif).ok);
    }

    const struct {
        const char* name;
        std::string gif;
        int frames;
    } modest[] = {
        {"2048 x 2048", MakeGif(2048, 2048, {MadeGifFrame{}}), 1},
        {"three 32 x 32 frames on 2100 x 2100", SmallFramesOnALargeScreen(), 3},
        {"3840 x 2160", MakeGif(3840, 2160, {MadeGifFrame{}, MadeGifFrame{}}), 2},
    };
    for (const auto& c : modest) {
        SCOPED_TRACE(c.name);
        const GifLayout layout = ReadGifLayout(c.gif);
        EXPECT_EQ(WholeFrames(layout), c.frames);
        const GifReadResult read = ReadGifAnimation(c.gif);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.animation.frames.size(), static_cast<size_t>(c.frames));
        DecodedPicture decoded;
        ASSERT_TRUE(DecodePicture(c.gif, decoded));
        ASSERT_EQ(decoded.frames.size(), static_cast<size_t>(c.frames));
        EXPECT_EQ(decoded.frames[0].size(), QSize(layout.screenWidth, layout.screenHeight));
    }
}

// An animation whose second frame lost its data keeps its first frame in both decoders: the
// second has nothing to show.
TEST(GifLayout, FramesAreTakenAsFarAsTheirDataGoes) {
    MadeGifFrame first;
    first.width = 64;
    first.height = 64;
    std::string gif = MakeGif(64, 64, {first});
    gif.pop_back();                                // the trailer
    gif += OneFrameGif(64, 64, "").substr(13 + 6); // a second frame with no data, and a trailer
    const GifLayout layout = ReadGifLayout(gif);
    ASSERT_EQ(layout.frames.size(), 2u);
    EXPECT_EQ(WholeFrames(layout), 1);
    DecodedPicture decoded;
    ASSERT_TRUE(DecodePicture(gif, decoded));
    EXPECT_EQ(decoded.frames.size(), 1u);
    const GifReadResult read = ReadGifAnimation(gif);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.animation.frames.size(), 1u);
}

// A frame reaching past the screen is decoded whole and charged so, and its data fills the screen
// only through its visible rows: its rows arrive at their declared width, one after the other.
TEST(GifLayout, FramesPastTheScreenAreChargedForWhatIsDecoded) {
    const std::string dot("\x44\x01", 2); // clear, index 0: one pixel
    // 3 x 3 on a 2 x 2 screen after a 2 x 2 frame: 4 + 9 pixels decoded.
    const std::string larger =
        DeclaringFrames(2, 2, {{0, 0, 2, 2, dot + dot}, {0, 0, 3, 3, std::string(9, '\0')}});
    GifReadLimits limits;
    limits.maxTotalPixels = 13;
    EXPECT_EQ(PlanGifDecode(ReadGifLayout(larger), limits).refusal, GifRefusal::kNone);
    limits.maxTotalPixels = 12;
    const GifDecodePlan over = PlanGifDecode(ReadGifLayout(larger), limits);
    EXPECT_EQ(over.refusal, GifRefusal::kTooManyPixels);
    EXPECT_EQ(over.figure, 13u);

    // A screen of 4096 x 2049 (beyond the free size) and 6,000 bytes of data, enough for 9,377,807
    // pixels: a frame as wide as the screen could fill it; one declared 65535 wide reaches only
    // its first 144 rows, 589,824 pixels of the screen.
    const std::string data(6000, '\0');
    for (const int width : {4096, 65535}) {
        SCOPED_TRACE(width);
        const GifDecodePlan plan = PlanGifDecode(
            ReadGifLayout(DeclaringFrames(4096, 2049, {{0, 0, 1, 1, dot}, {0, 0, width, 2049, data}})), {});
        if (width == 4096) {
            EXPECT_EQ(plan.refusal, GifRefusal::kNone);
        } else {
            EXPECT_EQ(plan.refusal, GifRefusal::kScreenBeyondData);
            EXPECT_EQ(plan.fillablePixels, 15u + 589824u); // the first frame's 2 bytes: 15 pixels
        }
    }

    // The screen grows to hold the first frame, and no further: later frames are clipped.
    const GifDecodePlan grown = PlanGifDecode(
        ReadGifLayout(DeclaringFrames(0, 0, {{3, 1, 2, 2, dot}, {0, 0, 900, 900, std::string(900, '\0')}})),
        {});
    EXPECT_EQ(grown.refusal, GifRefusal::kNone);
    EXPECT_EQ(grown.screenWidth, 5);
    EXPECT_EQ(grown.screenHeight, 3);
}
