// Strips and tiles that point at the same bytes each decode them anew. While a TIFF's pages decode
// to 64 MB at most they open as common readers show them, each strip checked on its own; past it,
// each byte is credited once, within a page and across its pages, with what a stream of its
// compression can unpack to at most. A page whose shared strips cannot unpack to its rows is then
// refused (the first) or left out (a later one), in a few milliseconds whatever it declares.

#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/picture_bounds.h"

#include "support/tiff_maker.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A black-and-white page of `width` x `height`, white where its samples are 0.
MadeTiffPage Bilevel(uint32_t width, uint32_t height, uint16_t compression) {
    MadeTiffPage page;
    page.width = width;
    page.height = height;
    page.bitsPerSample = 1;
    page.samplesPerPixel = 1;
    page.photometric = 0;
    page.compression = compression;
    return page;
}

// A blank black-and-white page of `side` x `side` whose strips of 256 rows, or tiles of
// 1024 x 1024, are all one deflate stream of blank rows.
MadeTiffPage BlankSharingDeflate(uint32_t side, bool tiles) {
    MadeTiffPage page = Bilevel(side, side, 8);
    if (tiles) {
        page.tileWidth = page.tileLength = 1024;
        page.stored = tiff_maker::Deflated(std::string(1024 * 1024 / 8, '\0'));
    } else {
        page.rowsPerStrip = 256;
        page.sharedStrips = side / 256;
        page.stored = tiff_maker::Deflated(std::string(256 * side / 8, '\0'));
    }
    return page;
}

// A blank black-and-white page of `width` x `height` in strips of `rows` rows that all point at
// one LZW stream of zeros, as tight as LZW allows, of one strip's rows.
MadeTiffPage BlankSharingLzw(uint32_t width, uint32_t height, uint32_t rows) {
    MadeTiffPage page = Bilevel(width, height, 5);
    page.rowsPerStrip = rows;
    page.sharedStrips = (height + rows - 1) / rows;
    page.stored = tiff_maker::LzwOfZeros(uint64_t{rows} * width / 8);
    return page;
}

// A 64 x 64 RGB page of one colour in strips of 8 rows (or tiles of 32 x 32) that all share one
// strip (or tile) of that colour, packed with `compression`.
MadeTiffPage SolidSharing(QRgb colour, uint16_t compression, bool tiles) {
    MadeTiffPage page = SolidRgbTiffPage(64, 64, colour, compression);
    const std::string one = page.samples.substr(0, tiles ? 32 * 32 * 3 : 8 * 64 * 3);
    page.stored = compression == 8 ? tiff_maker::Deflated(one) : one;
    if (tiles) {
        page.tileWidth = page.tileLength = 32;
    } else {
        page.rowsPerStrip = 8;
        page.sharedStrips = 8;
    }
    return page;
}

void ExpectSolid(const QImage& frame, QSize size, QRgb colour) {
    ASSERT_EQ(frame.size(), size);
    ASSERT_TRUE(frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const QRgb* other = std::find_if(row, row + frame.width(), [&](QRgb p) { return p != colour; });
        ASSERT_EQ(other, row + frame.width()) << (other - row) << "," << y << ": " << std::hex << *other;
    }
}

void ExpectSolidFrames(const std::string& bytes, size_t frames, QSize size, QRgb colour) {
    platform::DecodedPicture picture;
    QString why;
    ASSERT_TRUE(platform::DecodePicture(bytes, picture, &why)) << why.toStdString();
    ASSERT_EQ(picture.frames.size(), frames);
    for (const QImage& frame : picture.frames)
        ExpectSolid(frame, size, colour);
}

// Past 64 MB decoded, strips whose shared bytes cannot unpack to the page are refused, however
// much each could unpack to alone.
TEST(TiffSharedBytes, PastSixtyFourMegabytesSharedStripsThatCannotUnpackToThePageAreRefused) {
    const struct {
        const char* name;
        MadeTiffPage page;
        const char* reason; // how the measure's reason starts
        uint64_t needed;    // the bytes its rows need, as the reason gives them
    } cases[] = {
        // 105 MB decoded; each strip alone could unpack to its rows, together they need 20 times
        // the stream.
        {"20 deflate strips of one stream", BlankSharingDeflate(5120, false),
         "（5120×5120）的 20 段图像数据合计只有 ", 5120 * 5120 / 8},
        {"25 deflate tiles of one stream", BlankSharingDeflate(5120, true),
         "（5120×5120）的 25 段图像数据合计只有 ", 5120 * 5120 / 8},
        // 197 MB decoded from 1.5 KB: 9 strips of 680 rows over one real LZW stream of 1,494
        // bytes, which unpacks to one strip's 696,320 bytes.
        {"9 LZW strips of one stream", BlankSharingLzw(8192, 6000, 680),
         "（8192×6000）的 9 段图像数据合计只有 ", 8192 * 6000 / 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = MadeTiff({c.page});
        const platform::PictureBounds bounds = platform::MeasurePicture(bytes);
        EXPECT_FALSE(bounds.Readable);
        EXPECT_EQ(bounds.Problem.rfind(c.reason, 0), 0u) << bounds.Problem;
        EXPECT_NE(bounds.Problem.find("而图片至少需要 " + std::to_string(c.needed) + " 字节。"),
                  std::string::npos)
            << bounds.Problem;
        platform::DecodedPicture picture;
        QString why;
        EXPECT_FALSE(platform::DecodePicture(bytes, picture, &why));
        EXPECT_EQ(why.toStdString(), bounds.Problem);
        QImage first;
        EXPECT_FALSE(platform::DecodeFirstFrame(bytes, first));
    }
}

// Up to 64 MB decoded, shared strips open as common readers show them: each decodes the bytes
// anew, and each alone unpacks to its rows. Among them a 270-byte blank page of 2048 x 2048 whose
// 8 strips share one deflate strip, and a page of 64 MB decoded from one LZW stream.
TEST(TiffSharedBytes, UpToSixtyFourMegabytesSharedStripsOpenAsTheyAreShown) {
    const struct {
        const char* name;
        MadeTiffPage page;
        QSize size;
        QRgb colour;
    } cases[] = {
        {"8 uncompressed strips of one strip",
         SolidSharing(qRgb(1, 2, 3), 1, false),
         {64, 64},
         qRgb(1, 2, 3)},
        {"8 deflate strips of one stream",
         SolidSharing(qRgb(200, 40, 10), 8, false),
         {64, 64},
         qRgb(200, 40, 10)},
        {"4 deflate tiles of one stream",
         SolidSharing(qRgb(200, 40, 10), 8, true),
         {64, 64},
         qRgb(200, 40, 10)},
        {"blank 2048 x 2048 page in 8 deflate strips of one stream",
         BlankSharingDeflate(2048, false),
         {2048, 2048},
         qRgb(255, 255, 255)},
        {"4096 x 4096 in 16 LZW strips of one stream",
         BlankSharingLzw(4096, 4096, 256),
         {4096, 4096},
         qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = MadeTiff({c.page});
        const platform::PictureBounds bounds = platform::MeasurePicture(bytes);
        EXPECT_TRUE(bounds.Readable) << bounds.Problem;
        EXPECT_EQ(bounds.Frames, 1u);
        ExpectSolidFrames(bytes, 1, c.size, c.colour);
    }
    EXPECT_LE(MadeTiff({BlankSharingDeflate(2048, false)}).size(), 300u);
}

// Pages sharing one strip each decode it while the pages decode to 64 MB; the page that passes it
// makes the shared bytes bind, and the pages end where their rows together pass what the stream
// can unpack to. Pages of their own strips all count.
TEST(TiffSharedBytes, PagesSharingAStripEndWhereTheyPassSixtyFourMegabytes) {
    // 8 pages of 8192 x 560 (18 MB decoded each) over one LZW stream of 1,345 bytes, in a file of
    // 2.3 KB: three pages, 55 MB, open.
    MadeTiffPage shared = BlankSharingLzw(8192, 560, 560);
    shared.reuseStored = true;
    const std::string sharing = MadeTiff(std::vector<MadeTiffPage>(8, shared));
    const platform::PictureBounds bounds = platform::MeasurePicture(sharing);
    EXPECT_EQ(bounds.Problem, "");
    EXPECT_EQ(bounds.Frames, 3u);
    EXPECT_LE(bounds.DecodedBytes(), uint64_t{64} << 20);
    ExpectSolidFrames(sharing, 3, QSize(8192, 560), qRgb(255, 255, 255));

    // Small pages share below 64 MB whatever the stream: ten pages of one 64 x 64 deflate strip.
    MadeTiffPage small = SolidRgbTiffPage(64, 64, qRgb(0, 90, 180), 8);
    small.stored = tiff_maker::Deflated(small.samples);
    small.reuseStored = true;
    const std::string tenSmall = MadeTiff(std::vector<MadeTiffPage>(10, small));
    EXPECT_EQ(platform::MeasurePicture(tenSmall).Frames, 10u);
    ExpectSolidFrames(tenSmall, 10, QSize(64, 64), qRgb(0, 90, 180));

    // What fax unpacks to has no bound but the pixel limits: pages sharing a fax strip all count
    // below 64 MB, and past it a page sharing its bytes ends the pages.
    MadeTiffPage fax = Bilevel(256, 256, 4);
    fax.stored = std::string(64, '\0');
    fax.reuseStored = true;
    EXPECT_EQ(platform::MeasurePicture(MadeTiff(std::vector<MadeTiffPage>(3, fax))).Frames, 3u);
    fax.width = fax.height = 2048; // 16 MB decoded a page
    EXPECT_EQ(platform::MeasurePicture(MadeTiff(std::vector<MadeTiffPage>(8, fax))).Frames, 4u);

    // Pages each of their own strip: all of them, past 64 MB.
    MadeTiffPage own = BlankSharingLzw(8192, 560, 560);
    EXPECT_EQ(platform::MeasurePicture(MadeTiff(std::vector<MadeTiffPage>(8, own))).Frames, 8u);
}

// A fax page past 64 MB decoded opens with strips of its own, and is refused when they share.
TEST(TiffSharedBytes, AFaxPagePastSixtyFourMegabytesNeedsStripsOfItsOwn) {
    MadeTiffPage fax = Bilevel(8192, 8192, 4);
    fax.rowsPerStrip = 256;
    fax.stored = std::string(64, '\0');
    fax.sharedStrips = 32;
    const std::string sharing = MadeTiff({fax});
    const platform::PictureBounds shared = platform::MeasurePicture(sharing);
    EXPECT_FALSE(shared.Readable);
    EXPECT_EQ(
        shared.Problem,
        "（8192×8192）的 32 段图像数据共用文件中的同一些字节；这么大的图片，每段图像数据都须有自己的字节。");

    MadeTiffPage own = Bilevel(8192, 8192, 4);
    own.rowsPerStrip = 256;
    own.samples = std::string(8192 / 8 * 8192, '\0'); // stored as it is: 32 strips of their own
    const platform::PictureBounds owning = platform::MeasurePicture(MadeTiff({own}));
    EXPECT_TRUE(owning.Readable) << owning.Problem;
    EXPECT_GE(owning.DecodedBytes(), uint64_t{8192} * 8192 * 4);
}

// A stream of LZW unpacks to no more than the bound, which is close to what the tightest stream
// of its size unpacks to; the TIFF library reads such streams as their zeros.
TEST(TiffSharedBytes, TheLzwBoundIsWhatTheTightestStreamUnpacksTo) {
    for (uint64_t zeros : {uint64_t{1}, uint64_t{2}, uint64_t{300}, uint64_t{32640}, uint64_t{573440},
                           uint64_t{700000}, uint64_t{11'000'000}, uint64_t{40'000'000}}) {
        SCOPED_TRACE(zeros);
        const std::string stream = tiff_maker::LzwOfZeros(zeros);
        const uint64_t most = platform::MostTiffLzwBytes(stream.size());
        EXPECT_GE(most, zeros);
        // Within one table the bound is the stream's; past it the stream starts a table again
        // before the library's table is full.
        EXPECT_LT(most, zeros <= 7'000'000 ? zeros + zeros / 50 + 4096 : zeros + zeros / 2)
            << stream.size() << " bytes";
    }
    // 1,499 bytes unpack to about 700 KB, not the 6.8 MB of a table's worth a code.
    EXPECT_GT(platform::MostTiffLzwBytes(1499), 699'000u);
    EXPECT_LT(platform::MostTiffLzwBytes(1499), 701'000u);
    EXPECT_EQ(platform::MostTiffLzwBytes(0), 0u);
    EXPECT_EQ(platform::MostTiffLzwBytes(1), 0u); // not a whole code
    // Far past a table, at the rate of full tables: about 1,703 bytes a byte.
    EXPECT_NEAR(static_cast<double>(platform::MostTiffLzwBytes(1'000'000)) / 1e6, 1703, 2);

    // The library unpacks them as the bound has it: one strip of 8192 x 70 blank rows (71,680
    // zeros) over 445 bytes.
    MadeTiffPage page = Bilevel(8192, 70, 5);
    page.stored = tiff_maker::LzwOfZeros(8192 / 8 * 70);
    EXPECT_LT(page.stored.size(), 450u);
    ExpectSolidFrames(MadeTiff({page}), 1, QSize(8192, 70), qRgb(255, 255, 255));
}

} // namespace
