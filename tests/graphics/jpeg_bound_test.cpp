// The JPEG bound beyond Huffman-coded scans: arithmetic-coded pictures are held to what their
// bytes could plausibly hold once they are large enough to cost anything, a picture of many scans
// to the blocks its bytes can pay for walking, and a progressive picture cut short between scans,
// even inside the next table, shows the scans that arrived.

#include "platform/pictures/first_frame_in_box.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/jpeg_bound.h"
#include "platform/pictures/picture_bounds.h"

#include "support/hostile_pictures.h"
#include "support/jpeg_by_hand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Smooth shading with waves and a little noise, as a photo has.
QImage PhotoLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t seed = 777;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 16);
            const int v =
                static_cast<int>(110 + 60 * std::sin(x * 0.05) * std::cos(y * 0.04) + x * 40 / width) + noise;
            image.setPixel(
                x, y, qRgb(std::clamp(v, 0, 255), std::clamp(v + 20, 0, 255), std::clamp(v - 20, 0, 255)));
        }
    return image;
}

// Mean difference per pixel of the two pictures' grey levels (0 to 255).
double MeanGreyDifference(const QImage& a, const QImage& b) {
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < ra.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(ra.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(rb.constScanLine(y));
        for (int x = 0; x < ra.width(); ++x)
            sum += std::abs(qGray(rowA[x]) - qGray(rowB[x]));
    }
    return sum / (static_cast<double>(ra.width()) * ra.height());
}

jpeg_by_hand::Block FlatBlock(int dc) {
    jpeg_by_hand::Block block{};
    block[0] = dc;
    return block;
}

TEST(JpegBound, ArithmeticCodedPhotosOpenAndFlatOnesOpenUpToTheSizeAnyPictureMayHave) {
    const QImage photo = PhotoLike(320, 240);
    // Detail in every block, as a photo has, over more blocks than any picture may take freely.
    const std::string detailed = jpeg_by_hand::ArithmeticJpeg(2048, 2056, 8, [](int x, int y) {
        jpeg_by_hand::Block block{};
        block[0] = (x * 7 + y * 3) % 40 - 20;
        block[1 + (x + y) % 5] = x % 3 + 1;
        block[7] = -1 - y % 2;
        return block;
    });
    platform::JpegLayout detailedLayout;
    platform::JpegBoundProblem(detailed, &detailedLayout);
    ASSERT_GT(detailedLayout.blocks, platform::kJpegFreeArithmeticBlocks);
    const struct {
        const char* name;
        std::string bytes;
        QSize size;
        QImage shows; // what it decodes to, within `tolerance`; null when only its size is checked
        double tolerance;
    } cases[] = {
        {"a photo, finely quantised", jpeg_by_hand::ArithmeticJpegOf(photo, 2), {320, 240}, photo, 1},
        {"a photo, coarsely quantised", jpeg_by_hand::ArithmeticJpegOf(photo, 60), {320, 240}, photo, 8},
        {"a flat picture of 1920 x 1080",
         jpeg_by_hand::ArithmeticJpeg(1920, 1080, 8, [](int, int) { return FlatBlock(10); }),
         {1920, 1080},
         [] {
             QImage flat(1920, 1080, QImage::Format_RGB32);
             flat.fill(qRgb(138, 138, 138)); // 128 and the DC of 10 steps of 8, over 8
             return flat;
         }(),
         0.5},
        {"detail in every block of 2048 x 2056", detailed, {2048, 2056}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::JpegLayout layout;
        EXPECT_EQ(platform::JpegBoundProblem(c.bytes, &layout), "");
        EXPECT_TRUE(layout.arithmetic);
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(c.bytes, picture, &why)) << why.toStdString();
        ASSERT_EQ(picture.frames.front().size(), c.size);
        if (!c.shows.isNull()) {
            EXPECT_LT(MeanGreyDifference(picture.frames.front(), c.shows), c.tolerance);
        }
    }
}

// Flat, an arithmetic coder spends a bit on thousands of blocks: a picture of a few dozen bytes
// would decode to tens of megabytes, or a gigabyte.
TEST(JpegBound, ArithmeticCodedPicturesBeyondThatSizeAreRefusedWhenTheirBytesHoldNextToNothing) {
    for (int side : {2112, 2304}) {
        SCOPED_TRACE(side);
        const std::string flat =
            jpeg_by_hand::ArithmeticJpeg(side, side, 8, [](int, int) { return FlatBlock(3); });
        ASSERT_LT(flat.size(), 200u);
        const platform::PictureBounds bounds = platform::MeasurePicture(flat);
        EXPECT_FALSE(bounds.Readable);
        const std::string size = std::to_string(side) + "×" + std::to_string(side);
        const std::string needed = std::to_string(side / 8 * (side / 8) / 32);
        EXPECT_EQ(bounds.Problem.rfind("（" + size + "）的算术编码图像数据只有 ", 0), 0u) << bounds.Problem;
        EXPECT_NE(bounds.Problem.find("而这么大的图片至少应有 " + needed + " 字节"), std::string::npos)
            << bounds.Problem;
        platform::DecodedPicture picture;
        QString why;
        EXPECT_FALSE(platform::DecodePicture(flat, picture, &why));
        EXPECT_EQ(why.toStdString(), bounds.Problem);
    }
}

// Every scan walks the blocks of its components however few bits it spends on them, so the
// blocks walked are bounded by the bytes, beyond a number any small picture may walk.
TEST(JpegBound, ScansAreBoundedByTheBlocksTheirBytesCanPayForWalking) {
    const std::string manyScans = jpeg_by_hand::ProgressiveJpegOfManyScans(2048, 126);
    ASSERT_LT(manyScans.size(), 5000u);
    platform::JpegLayout layout;
    const std::string problem = platform::JpegBoundProblem(manyScans, &layout);
    EXPECT_EQ(layout.scans, 126);
    EXPECT_EQ(layout.scanBlocks, 126u * 256 * 256);
    EXPECT_EQ(problem.rfind("（2048×2048）的图像数据只有 ", 0), 0u) << problem;
    EXPECT_NE(problem.find("分成 126 遍扫描"), std::string::npos) << problem;
    platform::DecodedPicture picture;
    QString why;
    EXPECT_FALSE(platform::DecodePicture(manyScans, picture, &why));
    EXPECT_EQ(why.toStdString(), problem);

    // As many scans over a small picture, and the usual ten over a photo, open.
    const std::string small = jpeg_by_hand::ProgressiveJpegOfManyScans(256, 126);
    EXPECT_EQ(platform::JpegBoundProblem(small), "");
    ASSERT_TRUE(platform::DecodePicture(small, picture, &why)) << why.toStdString();
    EXPECT_EQ(picture.frames.front().size(), QSize(256, 256));

    const std::string photo = hostile::JpegBytes(PhotoLike(64, 64), 75, true);
    EXPECT_EQ(platform::JpegBoundProblem(photo, &layout), "");
    EXPECT_EQ(layout.scans, 10);
    // Two DC scans over the 96 blocks of all three components, four AC scans over the 64 of
    // brightness and two over the 16 of each colour.
    EXPECT_EQ(layout.scanBlocks, 2u * 96 + 4 * 64 + 2 * 2 * 16);
}

// The JPEG library skips a stuffed zero between segments, and reads on right after the length of
// a comment or application segment that declares less than its own two bytes: the walk does too,
// so that nothing before a frame header hides it from the bound.
TEST(JpegBound, WhatTheLibrarySkipsBeforeTheFrameHeaderHidesNothing) {
    const std::string hostile = hostile::JpegDeclaring(2048);
    const std::string honest = hostile::JpegBytes(PhotoLike(40, 24));
    for (const std::string& skipped : {std::string("\xFF\x00", 2), std::string("\xFF\xE1\x00\x00", 4),
                                       std::string("\xFF\xFE\x00\x01", 4)}) {
        SCOPED_TRACE(testing::PrintToString(skipped));
        const std::string declaring = hostile.substr(0, 2) + skipped + hostile.substr(2);
        const platform::PictureBounds bounds = platform::MeasurePicture(declaring);
        EXPECT_EQ(bounds.Width, 2048u);
        EXPECT_EQ(bounds.Problem.rfind("（2048×2048）的图像数据只有 ", 0), 0u) << bounds.Problem;
        platform::DecodedPicture picture;
        QString why;
        EXPECT_FALSE(platform::DecodePicture(declaring, picture, &why));
        EXPECT_EQ(why.toStdString(), bounds.Problem);

        const std::string photo = honest.substr(0, 2) + skipped + honest.substr(2);
        EXPECT_EQ(platform::MeasurePicture(photo).Width, 40u);
        ASSERT_TRUE(platform::DecodePicture(photo, picture, &why)) << why.toStdString();
        EXPECT_EQ(picture.frames.front().size(), QSize(40, 24));
    }
}

// Where a progressive JPEG ends between scans, in the table or scan header that starts the next
// scan or anywhere in that scan's data, what the scans before it show is shown.
TEST(JpegBound, ProgressiveJpegsCutBetweenScansShowTheScansThatArrived) {
    const QImage photo = PhotoLike(160, 120);
    const std::string whole = hostile::JpegBytes(photo, 75, true);
    // The table before the last scan, and that scan's header.
    std::vector<size_t> scans;
    for (size_t at = whole.find("\xFF\xDA"); at != std::string::npos; at = whole.find("\xFF\xDA", at + 2))
        scans.push_back(at);
    ASSERT_GE(scans.size(), 3u);
    const size_t header = scans.back();
    const size_t table = whole.rfind("\xFF\xC4", header);
    ASSERT_GT(table, scans[scans.size() - 2]) << "a table between the last two scans";
    const size_t data = header + 2 +
                        (static_cast<size_t>(static_cast<unsigned char>(whole[header + 2])) << 8 |
                         static_cast<unsigned char>(whole[header + 3]));

    platform::DecodedPicture arrived;
    ASSERT_TRUE(platform::DecodePicture(whole.substr(0, table), arrived));
    const QImage earlierScans = arrived.frames.front();
    ASSERT_EQ(earlierScans.size(), QSize(160, 120));
    const double earlierDifference = MeanGreyDifference(earlierScans, photo);
    EXPECT_LT(earlierDifference, 6.0) << "the earlier scans show the photo";

    const struct {
        const char* where;
        size_t length;
    } cuts[] = {
        {"after the table's marker", table + 2},
        {"inside the table's length", table + 3},
        {"inside the table", table + 12},
        {"after the table", header},
        {"inside the next scan's header", header + 6},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.where);
        const std::string bytes = whole.substr(0, cut.length);
        EXPECT_EQ(platform::MeasurePicture(bytes).Problem, "");
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(bytes, picture, &why)) << why.toStdString();
        EXPECT_EQ(picture.frames.front(), earlierScans);
        // A preview decodes toward its box: it shows the same scans.
        QImage preview;
        ASSERT_TRUE(platform::DecodeFirstFrameInBox(bytes, QSize(40, 30), preview, &why))
            << why.toStdString();
        EXPECT_EQ(preview.size(), QSize(40, 30));
    }
    // Cut in the next scan's data, the picture opens too, and half of that data shows more.
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(whole.substr(0, data), picture));
    EXPECT_EQ(picture.frames.front().size(), QSize(160, 120));
    ASSERT_TRUE(platform::DecodePicture(whole.substr(0, (data + whole.size() - 2) / 2), picture));
    EXPECT_LT(MeanGreyDifference(picture.frames.front(), photo), earlierDifference);
}

} // namespace
