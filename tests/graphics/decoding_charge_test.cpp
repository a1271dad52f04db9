// What decoding a PNG or a TIFF is charged is what the decoder holds at its peak: the 32-bit
// picture kept, and beside it the picture Qt's reader decodes into when that is not 32 bits (a
// palette's indices, greys, 16-bit samples), and the strip the TIFF library reads a page through.
// Each charge is read from the header alone; Qt's reader is asked here what it truly decodes into.

#include "platform/pictures/picture_bounds.h"

#include "support/hostile_pictures.h"
#include "support/tiff_maker.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace {

// The picture Qt's reader makes of the bytes, before anything converts it.
QImage QtDecoded(const std::string& bytes, const char* format) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read();
}

bool Kept32Bits(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// A PNG of `width` x `height` whose samples are all zero (palette index 0, black).
std::string PngOf(uint32_t width, uint32_t height, int bitDepth, int colourType, bool transparency) {
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const size_t rowBytes = (size_t{width} * static_cast<size_t>(bitDepth * channels) + 7) / 8;
    const std::string rows(height * (rowBytes + 1), '\0'); // filter 0, samples 0
    uLongf length = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(length, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 9);
    packed.resize(length);
    std::string png = hostile::PngHeader(width, height, bitDepth, colourType);
    if (colourType == 3)
        png += hostile::PngChunk("PLTE", std::string(3 * (size_t{1} << bitDepth), '\x40'));
    if (transparency)
        png += hostile::PngChunk("tRNS", colourType == 3 ? std::string(1, '\0')
                                                         : std::string(colourType == 2 ? 6 : 2, '\0'));
    return png + hostile::PngChunk("IDAT", packed) + hostile::PngChunk("IEND", "");
}

TEST(DecodingCharge, APngIsChargedThePictureItIsDecodedIntoBesideItsPixels) {
    const struct {
        const char* name;
        int bitDepth;
        int colourType;
        bool transparency;
    } cases[] = {
        {"palette of 1 bit", 1, 3, false},
        {"palette of 2 bits", 2, 3, false},
        {"palette of 4 bits", 4, 3, false},
        {"palette of 8 bits", 8, 3, false},
        {"palette with transparency", 8, 3, true},
        {"grey of 1 bit", 1, 0, false},
        {"grey of 2 bits", 2, 0, false},
        {"grey of 8 bits", 8, 0, false},
        {"grey of 8 bits with transparency", 8, 0, true},
        {"grey of 16 bits", 16, 0, false},
        {"grey of 16 bits with transparency", 16, 0, true},
        {"RGB", 8, 2, false},
        {"RGB of 16 bits", 16, 2, false},
        {"grey and alpha", 8, 4, false},
        {"grey and alpha of 16 bits", 16, 4, false},
        {"RGBA", 8, 6, false},
        {"RGBA of 16 bits", 16, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = PngOf(100, 60, c.bitDepth, c.colourType, c.transparency);
        const QImage decoded = QtDecoded(png, "png");
        ASSERT_FALSE(decoded.isNull());
        const uint64_t own = Kept32Bits(decoded) ? 0 : static_cast<uint64_t>(decoded.sizeInBytes());
        EXPECT_EQ(platform::MeasurePicture(png).DecodedBytes(), 100u * 60 * 4 + own);
    }
    // A palette of 2 bits is decoded a byte a pixel: five bytes a pixel in all.
    EXPECT_EQ(platform::MeasurePicture(PngOf(100, 60, 2, 3, false)).DecodedBytes(), 100u * 60 * 5);
}

MadeTiffPage PageOf(uint16_t bits, uint16_t samples, uint16_t photometric, uint32_t rowsPerStrip = 0) {
    MadeTiffPage page;
    page.width = 64;
    page.height = 32;
    page.bitsPerSample = bits;
    page.samplesPerPixel = samples;
    page.photometric = photometric;
    page.compression = 8;
    page.rowsPerStrip = rowsPerStrip;
    page.samples = std::string(32 * ((64 * size_t{bits} * samples + 7) / 8), '\0');
    if (photometric == 3)
        page.colourMap = std::vector<uint16_t>(3 * (size_t{1} << bits), 0x4000);
    return page;
}

MadeTiffPage WithExtraSample(MadeTiffPage page, int extra, uint32_t rowsPerStrip = 0) {
    page.extraSample = extra;
    page.rowsPerStrip = rowsPerStrip;
    return page;
}

MadeTiffPage Floating(MadeTiffPage page) {
    page.sampleFormat = 3;
    return page;
}

// 64 x 32 pixels: 8,192 bytes kept at 32 bits a pixel. Pages read as RGBA are read a strip at a
// time; pages Qt reads in their own depth, a row at a time, into a picture then converted.
TEST(DecodingCharge, ATiffPageIsChargedItsStripAndThePictureItIsDecodedInto) {
    const struct {
        const char* name;
        MadeTiffPage page;
        int qtDepth;     // of the picture Qt's reader makes
        uint64_t charge; // bytes
    } cases[] = {
        {"RGB in one strip", PageOf(8, 3, 2), 32, 8192 + 64 * 32 * 3},
        {"RGB in strips of 4 rows", PageOf(8, 3, 2, 4), 32, 8192 + 4 * 64 * 3},
        {"RGBA, premultiplied", WithExtraSample(PageOf(8, 4, 2), 1), 32, 8192 + 8192},
        {"RGBA, unassociated (read premultiplied)", WithExtraSample(PageOf(8, 4, 2), 2), 32, 8192 + 8192},
        {"RGBA, alpha unspecified, strips of 8 rows", WithExtraSample(PageOf(8, 4, 2), 0, 8), 32,
         8192 + 8 * 64 * 4},
        {"grey of 8 bits", PageOf(8, 1, 1), 8, 8192 + 64 * 32},
        {"palette of 8 bits", PageOf(8, 1, 3), 8, 8192 + 64 * 32},
        {"palette of 4 bits (read as RGBA)", PageOf(4, 1, 3), 32, 8192 + 32 * 32},
        {"black and white", PageOf(1, 1, 0), 1, 8192 + 8 * 32},
        {"grey of 16 bits", PageOf(16, 1, 1), 16, 8192 + 2 * 64 * 32},
        {"RGB of 16 bits", PageOf(16, 3, 2), 64, 8192 + 8 * 64 * 32},
        {"RGB of 32-bit floats", Floating(PageOf(32, 3, 2)), 128, 8192 + 16 * 64 * 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tiff = MadeTiff({c.page});
        const QImage decoded = QtDecoded(tiff, "tiff");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.depth(), c.qtDepth);
        const platform::PictureBounds bounds = platform::MeasurePicture(tiff);
        EXPECT_EQ(bounds.Problem, "");
        EXPECT_EQ(bounds.DecodedBytes(), c.charge);
    }
}

} // namespace
