// A TIFF's pages are counted from its chain of directories: every compression opens as the pages
// it holds (Qt's reader, asked again and again, hands back the same page), a chain that loops back
// ends where it returns, one frame asked for decodes one page, and a TIFF whose first page cannot
// be decoded is refused with the reason, before the TIFF library sees bytes that cannot fill it.

#include "graphics/image.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/picture_bounds.h"

#include "support/test_pictures.h"
#include "support/tiff_maker.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QImage Stripes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 6 % 256, y * 10 % 256, (x + y) % 2 == 0 ? 40 : 200));
    return image;
}

MadeTiffPage PageOf(const QImage& image, uint16_t compression, uint32_t rowsPerStrip = 0) {
    MadeTiffPage page;
    page.width = static_cast<uint32_t>(image.width());
    page.height = static_cast<uint32_t>(image.height());
    page.compression = compression;
    page.rowsPerStrip = rowsPerStrip;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            page.samples +=
                {static_cast<char>(qRed(p)), static_cast<char>(qGreen(p)), static_cast<char>(qBlue(p))};
        }
    return page;
}

// The frames as a picture element holds them, through the image functions.
int ElementFrames(const std::string& bytes) {
    GdiplusBitmap bitmap;
    std::vector<std::string> dimensions;
    if (!bitmap.CreateBitmapFromStreamICM(bytes) || !bitmap.ImageGetFrameDimensionsList(dimensions) ||
        dimensions.empty())
        return 0;
    return bitmap.ImageGetFrameCount(dimensions[0]);
}

TEST(TiffPages, EveryCompressionOpensAsTheOnePageItHolds) {
    const QImage image = Stripes(40, 24);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"uncompressed, as Qt writes it", QtTiffBytes(image, 0)},
        {"LZW, as Qt writes it", QtTiffBytes(image, 1)},
        {"deflate", MadeTiff({PageOf(image, 8)})},
        {"deflate in strips of 5 rows", MadeTiff({PageOf(image, 8, 5)})},
        {"uncompressed, big-endian", MadeTiff({PageOf(image, 1)}, -1, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const platform::PictureBounds bounds = platform::MeasurePicture(c.bytes);
        EXPECT_TRUE(bounds.Readable) << bounds.Problem;
        EXPECT_EQ(bounds.Width, 40u);
        EXPECT_EQ(bounds.Height, 24u);
        EXPECT_EQ(bounds.Frames, 1u);
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(c.bytes, picture, &why)) << why.toStdString();
        ASSERT_EQ(picture.frames.size(), 1u);
        EXPECT_TRUE(picture.pages);
        EXPECT_EQ(picture.frames[0].convertToFormat(QImage::Format_RGB32), image);
        QImage first;
        ASSERT_TRUE(platform::DecodeFirstFrame(c.bytes, first));
        EXPECT_EQ(first.size(), QSize(40, 24));
        EXPECT_EQ(ElementFrames(c.bytes), 1);
    }
}

// Pages of their own sizes and colours, and chains that return to a page already read.
TEST(TiffPages, PagesAreThoseTheChainHoldsOnce) {
    const MadeTiffPage red = SolidRgbTiffPage(20, 10, qRgb(255, 0, 0), 8);
    const MadeTiffPage green = SolidRgbTiffPage(30, 40, qRgb(0, 255, 0));
    const MadeTiffPage blue = SolidRgbTiffPage(6, 6, qRgb(0, 0, 255), 8);
    const struct {
        const char* name;
        std::string bytes;
        std::vector<QRgb> colours; // of each page read
    } cases[] = {
        {"two pages", MadeTiff({red, green}), {qRgb(255, 0, 0), qRgb(0, 255, 0)}},
        {"three pages, big-endian",
         MadeTiff({red, green, blue}, -1, true),
         {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}},
        {"one page pointing to itself", MadeTiff({red}, 0), {qRgb(255, 0, 0)}},
        {"three pages, the third pointing back to the second",
         MadeTiff({red, green, blue}, 1),
         {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}},
        {"two pages, the second pointing back to the first",
         MadeTiff({red, green}, 0),
         {qRgb(255, 0, 0), qRgb(0, 255, 0)}},
    };
    const std::vector<QSize> sizes = {{20, 10}, {30, 40}, {6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::PictureBounds bounds = platform::MeasurePicture(c.bytes);
        EXPECT_EQ(bounds.Problem, "");
        EXPECT_EQ(bounds.Frames, c.colours.size());
        platform::DecodedPicture picture;
        ASSERT_TRUE(platform::DecodePicture(c.bytes, picture));
        ASSERT_EQ(picture.frames.size(), c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i) {
            EXPECT_EQ(picture.frames[i].size(), sizes[i]);
            EXPECT_EQ(picture.frames[i].pixel(3, 3), c.colours[i]);
        }
        EXPECT_EQ(ElementFrames(c.bytes), static_cast<int>(c.colours.size()));
        QImage first;
        ASSERT_TRUE(platform::DecodeFirstFrame(c.bytes, first));
        EXPECT_EQ(first.size(), QSize(20, 10));
        EXPECT_EQ(first.pixel(0, 0), qRgb(255, 0, 0));
    }
    // Every page is charged: the second, larger than the first, with its own pixels.
    const platform::PictureBounds two = platform::MeasurePicture(MadeTiff({red, green}));
    EXPECT_EQ(two.DecodedBytes(), 4u * (20 * 10 + 30 * 40) + 30 * 40 * 3); // and its strip, read as RGBA
}

// One frame asked for is one page decoded.
TEST(TiffPages, OneFrameAskedForDecodesTheFirstPageAlone) {
    const std::string bytes =
        MadeTiff({SolidRgbTiffPage(8, 8, qRgb(1, 2, 3)), SolidRgbTiffPage(300, 200, qRgb(4, 5, 6), 8)});
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(bytes, picture, nullptr, platform::DecodeFrames::First));
    ASSERT_EQ(picture.frames.size(), 1u);
    EXPECT_EQ(picture.frames[0].size(), QSize(8, 8));
    ASSERT_TRUE(platform::DecodePicture(bytes, picture));
    EXPECT_EQ(picture.frames.size(), 2u);
}

// A later page past the decoder's limits is left out, as frames past its frame limit are; the
// first page is the picture, and is shown.
TEST(TiffPages, PagesPastTheDecodersLimitsAreLeftOut) {
    MadeTiffPage fax;
    fax.width = fax.height = 20000;
    fax.bitsPerSample = 1;
    fax.samplesPerPixel = 1;
    fax.photometric = 0;
    fax.compression = 4; // group 4 fax: a blank page takes a bit a row
    fax.stored = std::string(2500, '\0');
    const MadeTiffPage small = SolidRgbTiffPage(8, 8, qRgb(1, 2, 3));
    const std::string bytes = MadeTiff({small, fax, small});
    const platform::PictureBounds bounds = platform::MeasurePicture(bytes);
    EXPECT_EQ(bounds.Frames, 1u);
    EXPECT_EQ(bounds.DecodedBytes(), 8u * 8 * 4 + 8 * 8 * 3);
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(bytes, picture));
    ASSERT_EQ(picture.frames.size(), 1u);
    EXPECT_EQ(picture.frames[0].pixel(7, 7), qRgb(1, 2, 3));
    // The first page past them is the picture past them, up to the largest size a TIFF declares.
    MadeTiffPage largest = fax;
    largest.width = largest.height = UINT32_MAX;
    for (const MadeTiffPage& first : {fax, largest}) {
        platform::DecodedPicture refused;
        QString why;
        EXPECT_FALSE(platform::DecodePicture(MadeTiff({first, small}), refused, &why));
        EXPECT_EQ(why, QStringLiteral("picture too large")) << first.width;
    }
}

// A later page that cannot be decoded ends the pages; the first is shown.
TEST(TiffPages, ALaterPageThatCannotBeDecodedEndsThePages) {
    const MadeTiffPage first = SolidRgbTiffPage(8, 8, qRgb(9, 9, 9));
    MadeTiffPage garbled = SolidRgbTiffPage(8, 8, qRgb(5, 5, 5), 8);
    garbled.stored = std::string(40, '\x55'); // no deflate stream
    MadeTiffPage empty = SolidRgbTiffPage(300, 300, qRgb(5, 5, 5), 8);
    empty.stored = std::string(20, '\0'); // deflate cannot make 270,000 bytes of 20
    MadeTiffPage noBits = first;
    noBits.bitsPerSample = 0;
    MadeTiffPage noSamples = first;
    noSamples.samplesPerPixel = 0;
    noSamples.stored = first.samples;
    const struct {
        const char* name;
        MadeTiffPage page;
        bool knownFromBytes; // not counted, nor charged
    } cases[] = {
        {"no deflate stream", garbled, false},
        {"too few bytes", empty, true},
        {"no bits a sample", noBits, true},
        {"no samples a pixel", noSamples, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = MadeTiff({first, c.page, first});
        platform::DecodedPicture picture;
        ASSERT_TRUE(platform::DecodePicture(bytes, picture));
        ASSERT_EQ(picture.frames.size(), 1u);
        EXPECT_EQ(picture.frames[0].pixel(0, 0), qRgb(9, 9, 9));
        const platform::PictureBounds bounds = platform::MeasurePicture(bytes);
        EXPECT_LE(picture.frames.size(), bounds.Frames);
        if (c.knownFromBytes) {
            EXPECT_EQ(bounds.Frames, 1u);
            EXPECT_EQ(bounds.DecodedBytes(), 8u * 8 * 4 + 8 * 8 * 3);
        }
    }
}

// Bytes of a TIFF's first directory: `fields` as (tag, SHORT value) pairs, nothing else.
std::string DirectoryOnly(const std::vector<std::pair<uint16_t, uint16_t>>& fields) {
    std::string tiff("II*\0\x08\0\0\0", 8);
    tiff_maker::Put(tiff, fields.size(), 2, false);
    for (const auto& [tag, value] : fields) {
        tiff_maker::Put(tiff, tag, 2, false);
        tiff_maker::Put(tiff, 3, 2, false);
        tiff_maker::Put(tiff, 1, 4, false);
        tiff_maker::Put(tiff, value, 4, false);
    }
    return tiff + std::string(4, '\0');
}

// Sets a field of one LONG, as MadeTiff writes them.
void SetLongField(std::string& tiff, uint16_t tag, uint32_t value) {
    std::string field;
    tiff_maker::Put(field, tag, 2, false);
    tiff_maker::Put(field, 4, 2, false);
    tiff_maker::Put(field, 1, 4, false);
    const size_t at = tiff.find(field);
    ASSERT_NE(at, std::string::npos);
    tiff_maker::Patch(tiff, at + 8, value, false);
}

// Each later page is read from the bytes as the file holds them, also where its data lies over the
// file's header.
TEST(TiffPages, LaterPagesReadTheBytesTheFileHolds) {
    std::string bytes =
        MadeTiff({SolidRgbTiffPage(4, 1, qRgb(1, 2, 3)), SolidRgbTiffPage(4, 1, qRgb(4, 5, 6))});
    // The one strip of both pages: the file's first 24 bytes, its header among them.
    for (const uint16_t tag : {273, 279}) {
        std::string field;
        tiff_maker::Put(field, tag, 2, false);
        tiff_maker::Put(field, 4, 2, false);
        tiff_maker::Put(field, 1, 4, false);
        for (size_t at = bytes.find(field); at != std::string::npos; at = bytes.find(field, at + 1))
            tiff_maker::Patch(bytes, at + 8, tag == 273 ? 0 : 24, false);
    }
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(bytes, picture));
    ASSERT_EQ(picture.frames.size(), 2u);
    EXPECT_EQ(picture.frames[0].pixel(0, 0), qRgb('I', 'I', '*'));
    EXPECT_EQ(picture.frames[1], picture.frames[0]);
}

TEST(TiffPages, AFirstPageThatCannotBeDecodedIsRefusedWithTheReason) {
    std::string stripNearTheEnd = MadeTiff({SolidRgbTiffPage(40, 24, qRgb(1, 2, 3))});
    SetLongField(stripNearTheEnd, 273, static_cast<uint32_t>(stripNearTheEnd.size() - 100));
    std::string threeStripsTwoDeclared = MadeTiff({PageOf(Stripes(40, 24), 1, 8)});
    const size_t offsets = threeStripsTwoDeclared.find(std::string("\x11\x01\x04\x00\x03\x00\x00\x00", 8));
    ASSERT_NE(offsets, std::string::npos);
    threeStripsTwoDeclared[offsets + 4] = 2;
    MadeTiffPage noBits = SolidRgbTiffPage(8, 8, qRgb(1, 2, 3));
    noBits.bitsPerSample = 0;
    MadeTiffPage noSamples = SolidRgbTiffPage(8, 8, qRgb(1, 2, 3));
    noSamples.stored = noSamples.samples;
    noSamples.samplesPerPixel = 0;
    // A page of 2^32 - 1 strips of a row, its table declaring as many and holding one.
    MadeTiffPage tall = SolidRgbTiffPage(1, 1, qRgb(1, 2, 3));
    tall.height = UINT32_MAX;
    tall.rowsPerStrip = 1;
    tall.stored = tall.samples;
    std::string tallTable = MadeTiff({tall});
    const size_t tallOffsets = tallTable.find(std::string("\x11\x01\x04\x00\x01\x00\x00\x00", 8));
    ASSERT_NE(tallOffsets, std::string::npos);
    tiff_maker::Patch(tallTable, tallOffsets + 4, UINT32_MAX, false);
    tiff_maker::Patch(tallTable, tallOffsets + 8, static_cast<uint32_t>(tallTable.size()), false);
    tiff_maker::Put(tallTable, 8, 4, false); // the first strip, where it is; the rest past the end
    const auto hugePage = [](uint16_t compression, std::string data) {
        MadeTiffPage page;
        page.width = page.height = 16384;
        page.compression = compression;
        page.stored = std::move(data);
        return MadeTiff({page});
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // the start of what the measure says
    } cases[] = {
        {"a header alone", std::string("II*\0\x08\0\0\0", 8), "已损坏：它的图像目录不在文件之内。"},
        {"a first directory past the end", std::string("MM\0*\0\0\xFF\xFF", 8) + std::string(32, '\0'),
         "已损坏：它的图像目录不在文件之内。"},
        {"no directory", std::string("II*\0\0\0\0\0", 8), "已损坏：没有图像目录。"},
        {"an empty directory", DirectoryOnly({}), "已损坏：它的图像目录是空的。"},
        {"a directory without a size", DirectoryOnly({{259, 1}, {262, 2}}),
         "已损坏：它的图像目录没有声明图像的宽度和高度。"},
        {"a directory without image data", DirectoryOnly({{256, 40}, {257, 24}}),
         "已损坏：它的图像目录没有声明图像数据在文件中的位置。"},
        {"a table of strips past the end", tallTable, "已损坏：它的图像目录没有声明图像数据在文件中的位置。"},
        {"no bits a sample", MadeTiff({noBits}), "已损坏：它的图像目录声明每个样本 0 位。"},
        {"no samples a pixel", MadeTiff({noSamples}), "已损坏：它的图像目录声明每个像素 0 个样本。"},
        {"an uncompressed strip running past the end", stripNearTheEnd,
         "（40×24）图像数据只有 100 字节，而图片至少需要 2880 字节。"},
        {"three strips, two declared", threeStripsTwoDeclared,
         "（40×24）分为 3 段图像数据，而文件只声明了其中 2 段的位置。"},
        {"16384 x 16384 over 1000 bytes of deflate", hugePage(8, std::string(1000, '\0')),
         "（16384×16384）图像数据只有 1000 字节，解压后至多 1033024 字节，而图片至少需要 805306368 字节。"},
        {"16384 x 16384 over 4 bytes of LZW", hugePage(5, std::string("\x80\x00\x20\x20", 4)),
         "（16384×16384）图像数据只有 4 字节，解压后至多 8 字节，而图片至少需要 805306368 字节。"},
        {"16384 x 16384 over 2 bytes of PackBits", hugePage(32773, std::string("\x81\x00", 2)),
         "（16384×16384）图像数据只有 2 字节，解压后至多 128 字节，而图片至少需要 805306368 字节。"},
        {"16384 x 16384 over 600 bytes of JPEG", hugePage(7, std::string(600, '\0')),
         "（16384×16384）图像数据只有 600 字节，解压后至多 1846272 字节，而图片至少需要 805306368 字节。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::PictureBounds bounds = platform::MeasurePicture(c.bytes);
        EXPECT_FALSE(bounds.Readable);
        EXPECT_EQ(bounds.Problem, c.reason);
        platform::DecodedPicture picture;
        QString why;
        EXPECT_FALSE(platform::DecodePicture(c.bytes, picture, &why));
        EXPECT_EQ(why.toStdString(), bounds.Problem);
        QImage first;
        EXPECT_FALSE(platform::DecodeFirstFrame(c.bytes, first));
        EXPECT_EQ(ElementFrames(c.bytes), 0);
    }
    // A page of JPEG that its strip can fill opens.
    QImage photo(16, 16, QImage::Format_RGB32);
    photo.fill(qRgb(100, 150, 200));
    MadeTiffPage jpeg;
    jpeg.width = jpeg.height = 16;
    jpeg.compression = 7;
    jpeg.photometric = 6; // YCbCr, as the JPEG holds it
    jpeg.stored = PictureFileBytes(photo, "JPEG");
    platform::DecodedPicture opened;
    ASSERT_TRUE(platform::DecodePicture(MadeTiff({jpeg}), opened));
    ASSERT_EQ(opened.frames.size(), 1u);
    EXPECT_NEAR(qBlue(opened.frames[0].pixel(8, 8)), 200, 8);
    // Whole directories whose data is no deflate stream: the measure cannot tell, the decoder can.
    MadeTiffPage garbled = SolidRgbTiffPage(8, 8, qRgb(5, 5, 5), 8);
    garbled.stored = std::string(40, '\x55');
    const std::string broken = MadeTiff({garbled});
    EXPECT_TRUE(platform::MeasurePicture(broken).Readable);
    platform::DecodedPicture picture;
    QString why;
    EXPECT_FALSE(platform::DecodePicture(broken, picture, &why));
    EXPECT_EQ(why, QStringLiteral("broken picture file"));
}

} // namespace
