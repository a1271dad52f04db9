// JPEGs decoded by our own decoder give the pixels Qt's reader gave this program before (every
// colour space a JPEG holds, progressive and arithmetic-coded files, the scaled decoding for a
// box), and a file the library cannot go on with is a refusal, not the end of the program.

#include "platform/pictures/first_frame_in_box.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/jpeg_decode.h"
#include "support/jpeg_by_hand.h"
#include "support/test_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// A photo-like picture: smooth shading with fine detail in every channel.
QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 255 / width + (x * y) % 17) & 0xFF, (y * 255 / height) ^ (x % 7),
                          (x + y) * 255 / (width + height));
    }
    return image;
}

std::string Written(const QImage& image, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return bytes.toStdString();
}

// A CMYK JPEG (or YCCK) as Adobe's programs write them, the library adding Adobe's marker: every
// sample inverted, 255 meaning no ink. Cyan grows to the right, yellow downwards, black fixed.
std::string AdobeCmykJpeg(int width, int height, bool ycck) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &out, &length);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &row[static_cast<size_t>(x) * 4];
            p[0] = static_cast<unsigned char>(255 - x * 200 / width);
            p[1] = 230;
            p[2] = static_cast<unsigned char>(255 - y * 200 / height);
            p[3] = 200;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), length);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// What Qt's reader gave the program: the picture at `scaledTo` (when valid), without the EXIF
// turn, at 32 bits a pixel.
QImage ReadByQt(const std::string& bytes, QSize scaledTo = QSize()) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    QImage image = reader.read();
    image.convertTo(QImage::Format_RGB32);
    return image;
}

// The largest difference of a channel between two pictures of one size.
int LargestDifference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            most = std::max({most, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                             std::abs(qBlue(p[x]) - qBlue(q[x]))});
        }
    }
    return most;
}

struct JpegCase {
    const char* name;
    std::string bytes;
    int pixelFormat;
};

std::vector<JpegCase> JpegCases() {
    const QImage photo = Photo(123, 77); // not whole blocks either way
    return {
        {"colour, baseline", Written(photo, false), platform::kPixelFormat24bppRGB},
        {"colour, progressive", Written(photo, true), platform::kPixelFormat24bppRGB},
        {"grey", Written(photo.convertToFormat(QImage::Format_Grayscale8), false),
         platform::kPixelFormat8bppIndexed},
        {"grey, arithmetic-coded", jpeg_by_hand::ArithmeticJpegOf(photo, 4),
         platform::kPixelFormat8bppIndexed},
        {"Adobe CMYK", AdobeCmykJpeg(64, 48, false), platform::kPixelFormat24bppRGB},
        {"Adobe YCCK", AdobeCmykJpeg(64, 48, true), platform::kPixelFormat24bppRGB},
    };
}

TEST(JpegDecode, GivesThePixelsQtsReaderGave) {
    for (const JpegCase& c : JpegCases()) {
        SCOPED_TRACE(c.name);
        const QImage expected = ReadByQt(c.bytes);
        ASSERT_FALSE(expected.isNull());
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(c.bytes, picture, &why)) << why.toStdString();
        ASSERT_EQ(picture.frames.size(), 1u);
        const QImage& frame = picture.frames[0];
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        ASSERT_EQ(frame.size(), expected.size());
        EXPECT_LE(LargestDifference(frame, expected), 1);
        EXPECT_EQ(picture.pixelFormat, c.pixelFormat);
    }
}

// The CMYK fixture's colours, as Adobe's inverted samples make them: no cyan at the left.
TEST(JpegDecode, AdobeCmykIsTakenInverted) {
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(AdobeCmykJpeg(64, 48, false), picture));
    const QRgb left = picture.frames[0].pixel(0, 0);
    const QRgb right = picture.frames[0].pixel(63, 0);
    EXPECT_NEAR(qRed(left), 200, 6); // 255 * 200 / 255: no cyan, the black of 200 alone
    EXPECT_LT(qRed(right), qRed(left) - 100);
}

TEST(JpegDecode, AScaledDecodingForABoxGivesWhatQtsReaderGave) {
    const std::string bytes = Written(Photo(400, 300), false);
    for (const QSize box : {QSize(100, 100), QSize(40, 40), QSize(180, 120)}) {
        SCOPED_TRACE(box.width());
        const QSize fitted = platform::FittedSize(QSize(400, 300), box);
        QImage image;
        ASSERT_TRUE(platform::DecodeFirstFrameInBox(bytes, box, image));
        ASSERT_EQ(image.size(), fitted);
        EXPECT_LE(LargestDifference(image, ReadByQt(bytes, fitted)), 2);
    }
}

TEST(JpegDecode, TheResolutionOfAJfifHeaderIsKept) {
    QImage photo = Photo(32, 32);
    photo.setDotsPerMeterX(11811); // 300 per inch
    photo.setDotsPerMeterY(5906);  // 150
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(Written(photo, false), picture));
    EXPECT_TRUE(picture.dpiDeclared);
    EXPECT_NEAR(picture.dpiX, 300, 0.5);
    EXPECT_NEAR(picture.dpiY, 150, 0.5);
}

// Data cut short shows what came; what the library refuses is a refusal the caller can report.
TEST(JpegDecode, BrokenFilesAreRefusedOrShownAsFarAsTheyGo) {
    const std::string whole = Written(Photo(160, 160), false);
    const std::string cut = whole.substr(0, whole.size() * 3 / 4);
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(cut, picture));
    const QImage expected = ReadByQt(whole);
    EXPECT_LE(LargestDifference(picture.frames[0].copy(0, 0, 160, 40), expected.copy(0, 0, 160, 40)), 1);

    std::string twelveBits = whole;
    const size_t frame = twelveBits.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    twelveBits[frame + 4] = 12; // samples of 12 bits, which this library does not decode
    const std::string hostile[] = {
        std::string("\xFF\xD8\xFF\xD9", 4),
        std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x10\x00\x10\x01\x01\x11\x00\xFF\xD9", 17),
        whole.substr(0, 2) + std::string(200, '\x7F'),
        twelveBits,
    };
    for (size_t i = 0; i < std::size(hostile); ++i) {
        SCOPED_TRACE(i);
        const platform::JpegDecoded decoded = platform::DecodeJpeg(hostile[i], {});
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_FALSE(decoded.stopped);
    }
}

} // namespace
