// Strips and tiles that point at the same bytes each decode them anew: a TIFF is credited each
// byte once, within a page and across its pages. A page whose shared strips cannot unpack to its
// rows is refused (the first) or left out (a later one); one whose shared strips can opens as a
// common reader shows it.

#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/picture_bounds.h"

#include "support/tiff_maker.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A black-and-white page of `side` x `side` whose strips of 256 rows, or tiles of 1024 x 1024, are
// all one deflate stream of blank rows.
MadeTiffPage BlankSharingDeflate(uint32_t side, bool tiles) {
    MadeTiffPage page;
    page.width = page.height = side;
    page.bitsPerSample = 1;
    page.samplesPerPixel = 1;
    page.photometric = 0;
    page.compression = 8;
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
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            ASSERT_EQ(frame.pixel(x, y), colour) << x << "," << y;
}

TEST(TiffSharedBytes, StripsSharingBytesThatCannotUnpackToThePageAreRefused) {
    const struct {
        const char* name;
        MadeTiffPage page;
        const char* reason; // how the measure's reason starts
        uint64_t needed;    // the bytes its rows need, as the reason gives them
    } cases[] = {
        // Each strip alone could unpack to its rows; together they need 16 times the stream.
        {"16 deflate strips of one stream", BlankSharingDeflate(4096, false),
         "（4096×4096）的 16 段图像数据合计只有 ", 4096 * 4096 / 8},
        {"16 deflate tiles of one stream", BlankSharingDeflate(4096, true),
         "（4096×4096）的 16 段图像数据合计只有 ", 4096 * 4096 / 8},
        {"8 uncompressed strips of one strip", SolidSharing(qRgb(1, 2, 3), 1, false),
         "（64×64）的 8 段图像数据合计只有 1536 字节（重叠的字节只算一次），而图片至少需要 ", 64 * 64 * 3},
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

// Shared strips whose bytes can unpack to the whole page are shown: the credit is counted once,
// not refused for being shared.
TEST(TiffSharedBytes, StripsSharingBytesThatUnpackToThePageOpen) {
    const struct {
        const char* name;
        MadeTiffPage page;
    } cases[] = {
        {"8 deflate strips of one stream", SolidSharing(qRgb(200, 40, 10), 8, false)},
        {"4 deflate tiles of one stream", SolidSharing(qRgb(200, 40, 10), 8, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = MadeTiff({c.page});
        const platform::PictureBounds bounds = platform::MeasurePicture(bytes);
        EXPECT_TRUE(bounds.Readable) << bounds.Problem;
        EXPECT_EQ(bounds.Frames, 1u);
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(bytes, picture, &why)) << why.toStdString();
        ASSERT_EQ(picture.frames.size(), 1u);
        ExpectSolid(picture.frames[0], QSize(64, 64), qRgb(200, 40, 10));
    }
}

// Pages sharing one strip share its credit: the pages end where their rows together pass what the
// stream can unpack to, the first of them shown; pages of their own strips all open.
TEST(TiffSharedBytes, PagesSharingAStripShareWhatItUnpacksTo) {
    MadeTiffPage shared = SolidRgbTiffPage(64, 64, qRgb(0, 90, 180), 8);
    shared.stored = tiff_maker::Deflated(shared.samples);
    MadeTiffPage own = shared;
    shared.reuseStored = true;
    const std::string sharing = MadeTiff(std::vector<MadeTiffPage>(10, shared));
    const std::string owning = MadeTiff(std::vector<MadeTiffPage>(10, own));
    ASSERT_LT(sharing.size() + 9 * shared.stored.size() / 2, owning.size()); // one stream, ten times listed

    const platform::PictureBounds bounds = platform::MeasurePicture(sharing);
    EXPECT_EQ(bounds.Problem, "");
    EXPECT_GE(bounds.Frames, 1u);
    EXPECT_LT(bounds.Frames, 10u);
    // 32 bits a pixel of each page counted, and the strip a page is read through.
    EXPECT_EQ(bounds.DecodedBytes(), bounds.Frames * 64 * 64 * 4 + 64 * 64 * 3);
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(sharing, picture));
    ASSERT_EQ(picture.frames.size(), bounds.Frames);
    for (const QImage& frame : picture.frames)
        ExpectSolid(frame, QSize(64, 64), qRgb(0, 90, 180));

    // What fax unpacks to has no bound but the pixel limits: pages sharing a fax strip all count.
    MadeTiffPage fax;
    fax.width = fax.height = 256;
    fax.bitsPerSample = 1;
    fax.samplesPerPixel = 1;
    fax.photometric = 0;
    fax.compression = 4;
    fax.stored = std::string(64, '\0');
    fax.reuseStored = true;
    EXPECT_EQ(platform::MeasurePicture(MadeTiff(std::vector<MadeTiffPage>(3, fax))).Frames, 3u);

    EXPECT_EQ(platform::MeasurePicture(owning).Frames, 10u);
    ASSERT_TRUE(platform::DecodePicture(owning, picture));
    ASSERT_EQ(picture.frames.size(), 10u);
    ExpectSolid(picture.frames[9], QSize(64, 64), qRgb(0, 90, 180));
}

} // namespace
