// Run-length BMPs of any size the picture limits take open with their pixels, 32 bits a pixel like
// every decoded picture: a valid RLE8 file of a few hundred KB may declare tens of millions of
// pixels, and common readers show it. Pixels no code reaches take palette index 0, whatever the
// memory held, and codes that leave the picture or end early are drawn as far as they go.

#include "platform/pictures/image_decode.h"
#include "support/memory_limit_pictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr QRgb kPalette[] = {qRgb(0x40, 0x80, 0xC0), qRgb(0xFF, 0xFF, 0xFF), qRgb(0x10, 0x20, 0x30)};

// An RLE8 BMP of `width` x `height`: its top half white left of `split` and dark blue right of it,
// its bottom half light blue.
std::string RunLengthBmp(uint32_t width, uint32_t height, uint32_t split) {
    std::string data;
    const auto run = [&data](uint32_t count, char index) {
        for (; count > 0; count -= std::min<uint32_t>(count, 255)) {
            data += static_cast<char>(std::min<uint32_t>(count, 255));
            data += index;
        }
    };
    for (uint32_t row = 0; row < height; ++row) { // bottom-up
        if (row < height / 2) {
            run(width, 0);
        } else {
            run(split, 1);
            run(width - split, 2);
        }
        data += std::string("\0\0", 2); // end of line
    }
    data += std::string("\0\1", 2); // end of bitmap
    return limit_test::RunLengthBmpOf(width, height, data, {kPalette[0], kPalette[1], kPalette[2]});
}

// Whether row `y` of `frame` is `colour` from `from` to `to`.
bool RowIs(const QImage& frame, int y, int from, int to, QRgb colour) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    return std::all_of(row + from, row + to, [&](QRgb p) { return p == colour; });
}

TEST(RunLengthBmp, LargePicturesOpenWithTheirPixels) {
    for (const auto& [width, height] : {std::pair{4000, 4000}, std::pair{6000, 6000}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::string bytes =
            RunLengthBmp(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1000);
        EXPECT_LT(bytes.size(), 400'000u);
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(bytes, picture, &why)) << why.toStdString();
        ASSERT_EQ(picture.frames.size(), 1u);
        const QImage& frame = picture.frames[0];
        ASSERT_EQ(frame.size(), QSize(width, height));
        ASSERT_TRUE(frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            if (y < height / 2) {
                ASSERT_TRUE(RowIs(frame, y, 0, 1000, kPalette[1])) << y;
                ASSERT_TRUE(RowIs(frame, y, 1000, width, kPalette[2])) << y;
            } else {
                ASSERT_TRUE(RowIs(frame, y, 0, width, kPalette[0])) << y;
            }
        }
    }
}

// A run-length BMP of `width` x `height` (negative: top-down) with the codes `codes`, RLE8 or RLE4
// by `bits`, and the colours `palette`.
std::string CodedBmp(int bits, int32_t width, int32_t height, const std::string& codes,
                     const std::vector<QRgb>& palette) {
    std::string b;
    const auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto colours = static_cast<uint32_t>(palette.size());
    const uint32_t codesAt = 14 + 40 + 4 * colours;
    b += "BM";
    put(codesAt + static_cast<uint32_t>(codes.size()), 4);
    put(0, 4);
    put(codesAt, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<uint32_t>(bits), 2);
    put(bits == 8 ? 1 : 2, 4); // BI_RLE8, BI_RLE4
    put(static_cast<uint32_t>(codes.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(colours, 4);
    put(0, 4);
    for (const QRgb colour : palette)
        put(colour & 0xFFFFFF, 4);
    return b + codes;
}

const std::vector<QRgb> kFour = {qRgb(0x33, 0x66, 0x99), qRgb(0xFF, 0xFF, 0xFF), qRgb(0xC0, 0x10, 0x20),
                                 qRgb(0x10, 0xA0, 0x30)};

// Decodes `bytes` after leaving a picture's worth of other pixels in the memory just freed, where
// the decoded picture is likely to be allocated.
QImage DecodedOverDirtyMemory(const std::string& bytes, QSize size) {
    {
        QImage dirty(size, QImage::Format_RGB32);
        dirty.fill(0xFFDEADBEu);
    }
    platform::DecodedPicture picture;
    QString why;
    EXPECT_TRUE(platform::DecodePicture(bytes, picture, &why)) << why.toStdString();
    return picture.frames.empty() ? QImage() : picture.frames[0];
}

// A 1,080-byte 64 x 64 RLE8 file of 256 colours whose only code ends the picture.
TEST(RunLengthBmp, PixelsNoCodeReachesTakeIndexZeroEveryTime) {
    std::vector<QRgb> palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = qRgb(static_cast<int>(i), 0x66, 0x99);
    const std::string bytes = CodedBmp(8, 64, 64, std::string("\0\1", 2), palette);
    ASSERT_EQ(bytes.size(), 1080u);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const QImage frame = DecodedOverDirtyMemory(bytes, QSize(64, 64));
        ASSERT_EQ(frame.size(), QSize(64, 64));
        for (int y = 0; y < 64; ++y)
            ASSERT_TRUE(RowIs(frame, y, 0, 64, palette[0])) << y;
    }
}

struct CodesCase {
    const char* name;
    int bits;
    int32_t height; // of 4 pixels wide; negative: top-down
    std::string codes;
    std::vector<std::string> rows; // palette indices, top row first
};

TEST(RunLengthBmp, CodesAreDrawnAsFarAsThePictureAndTheBytesGo) {
    const std::string endOfRow("\0\0", 2);
    const std::string endOfPicture("\0\1", 2);
    const std::vector<CodesCase> cases = {
        {"a run past its row's end is cut there",
         8,
         3,
         "\x06\x01" + endOfRow + "\x02\x02" + endOfPicture,
         {"0000", "2200", "1111"}},
        {"a move right and up",
         8,
         3,
         std::string("\x01\x01\0\x02\x02\x01\x01\x03", 8) + endOfPicture,
         {"0000", "0003", "1000"}},
        {"a move past the picture ends it",
         8,
         3,
         std::string("\x02\x01\0\x02\x01\x09\x04\x02", 8),
         {"0000", "0000", "1100"}},
        {"a literal run, padded to whole words",
         8,
         3,
         std::string("\0\x03\x01\x02\x03\0\x01\x01", 8),
         {"0000", "0000", "1231"}},
        {"a literal run past its row's end",
         8,
         3,
         std::string("\x02\x01\0\x04\x03\x02\x03\x02", 8) + endOfRow + "\x01\x03",
         {"0000", "3000", "1132"}},
        {"codes cut short inside a literal run",
         8,
         3,
         std::string("\x01\x02\0\x04\x03\x03", 6),
         {"0000", "0000", "2330"}},
        {"codes cut short inside a command", 8, 3, "\x02\x01" + endOfRow + "\x01", {"0000", "0000", "1100"}},
        {"codes cut short inside a move",
         8,
         3,
         std::string("\x02\x01\0\x02\x01", 5),
         {"0000", "0000", "1100"}},
        {"no codes at all", 8, 3, "", {"0000", "0000", "0000"}},
        {"ends of rows past the last row",
         8,
         2,
         endOfRow + endOfRow + endOfRow + "\x04\x01",
         {"0000", "0000"}},
        {"RLE4 runs alternate their two indices", 4, 2, "\x05\x12" + endOfRow + "\x03\x30", {"3030", "1212"}},
        {"RLE4 literal runs", 4, 2, std::string("\0\x03\x31\x20\x01\x30", 6), {"0000", "3123"}},
        {"top-down", 8, -2, "\x04\x01" + endOfRow + "\x02\x02", {"1111", "2200"}},
    };
    for (const CodesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage frame = DecodedOverDirtyMemory(CodedBmp(c.bits, 4, c.height, c.codes, kFour),
                                                    QSize(4, std::abs(c.height)));
        ASSERT_EQ(frame.size(), QSize(4, static_cast<int>(c.rows.size())));
        for (int y = 0; y < frame.height(); ++y) {
            std::string row;
            for (int x = 0; x < 4; ++x) {
                const auto at = std::find(kFour.begin(), kFour.end(), frame.pixel(x, y));
                row += at == kFour.end() ? '?' : static_cast<char>('0' + (at - kFour.begin()));
            }
            EXPECT_EQ(row, c.rows[static_cast<size_t>(y)]) << "row " << y;
        }
    }
}

// The codes of one depth and no other: a depth the codes cannot be is no picture.
TEST(RunLengthBmp, CodesOfTheWrongDepthAreRefused) {
    std::string rle8AtFourBits = CodedBmp(8, 4, 2, "\x04\x01", kFour);
    rle8AtFourBits[28] = 4;
    std::string rle4AtEightBits = CodedBmp(4, 4, 2, "\x04\x01", kFour);
    rle4AtEightBits[28] = 8;
    for (const std::string& bytes : {rle8AtFourBits, rle4AtEightBits}) {
        platform::DecodedPicture picture;
        EXPECT_FALSE(platform::DecodePicture(bytes, picture));
    }
}

} // namespace
