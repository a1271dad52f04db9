// Picture bytes: measuring, re-encoding, reading one BMP pixel, file extensions.
#include "document/pictures/picture_loading.h"

#include "platform/gdi/gdi.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes the low n bytes of v into s starting at `at`, least significant first; for example v =
// 0x1234 with n = 2 puts 0x34 then 0x12. The string must already be long enough, since it is
// indexed and never grown.
void Put(std::string& s, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) {
        s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
    }
}

// Describes a BMP for MakeBmp; the defaults give a 2 x 2, 24-bit, uncompressed, bottom-up picture
// with no colour table.
struct BmpSpec {
    int width = 2;
    int height = 2;
    int bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette; // 0x00RRGGBB entries
    std::vector<uint32_t> masks;   // bit-field masks after the header
    std::vector<std::string> rows; // raw rows as stored, first stored row first (unpadded)
    bool topDown = false;
    int gap = 0; // bytes between the table and the pixels
};

// Builds a 54-byte header (14-byte file header plus 40-byte info header), then the masks, then the
// palette, then `gap` zero bytes, then each stored row at a padded stride.
std::string MakeBmp(const BmpSpec& spec) {
    // Rows are padded to whole 32-bit words: width 2 at 24 bits gives (48 + 31) / 32 * 4 = 8, so
    // each 6-byte row gets 2 zero bytes.
    const int rowSize = (spec.width * spec.bits + 31) / 32 * 4;
    const size_t tableBytes = spec.palette.size() * 4 + spec.masks.size() * 4;
    // With the default spec and gap 6 this is 54 + 0 + 6 = 60, the offset written at byte 10.
    const size_t dataStart = 54 + tableBytes + static_cast<size_t>(spec.gap);
    // The string starts zero-filled, so header fields never written (image size, resolution,
    // important colours) and all row padding stay zero.
    std::string s(dataStart + static_cast<size_t>(rowSize) * spec.rows.size(), '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put(s, 2, static_cast<uint32_t>(s.size()), 4);
    Put(s, 10, static_cast<uint32_t>(dataStart), 4);
    Put(s, 14, 40, 4);
    Put(s, 18, static_cast<uint32_t>(spec.width), 4);
    // A top-down picture stores its height negated, as two's complement in the 4-byte field.
    Put(s, 22, static_cast<uint32_t>(spec.topDown ? -spec.height : spec.height), 4);
    Put(s, 26, 1, 2);
    Put(s, 28, static_cast<uint32_t>(spec.bits), 2);
    Put(s, 30, spec.compression, 4);
    // The colour count at offset 46 counts only palette entries, not masks.
    Put(s, 46, static_cast<uint32_t>(spec.palette.size()), 4);
    size_t at = 54;
    for (uint32_t m : spec.masks) {
        Put(s, at, m, 4);
        at += 4;
    }
    for (uint32_t c : spec.palette) {
        Put(s, at, c, 4);
        at += 4;
    }
    // replace with a count equal to the row's length overwrites in place and keeps the string's
    // size; a row longer than rowSize would run into the next one.
    for (size_t r = 0; r < spec.rows.size(); ++r) {
        s.replace(dataStart + r * static_cast<size_t>(rowSize), spec.rows[r].size(), spec.rows[r]);
    }
    return s;
}

// Packs red into the low byte and blue into the third, the form DecodeBmp returns: Gdi(1, 2, 3) is
// 0x030201.
constexpr int32_t Gdi(int r, int g, int b) {
    return r | g << 8 | b << 16;
}

} // namespace

// Each case builds a BMP from its spec and asks DecodeBmp for one pixel, expecting the packed
// colour or -1.
TEST(PictureDecodeBmp, ReadsEveryDepth) {
    struct Case {
        const char* name;
        BmpSpec spec;
        int x, y;
        int32_t expected;
    };
    // Stored rows are bottom-up unless topDown: the first stored row is the picture's last.
    std::vector<Case> cases;
    {
        BmpSpec s;
        s.bits = 24;
        // Pixels are stored blue, green, red, so bytes 01 02 03 read as red 3, green 2, blue 1;
        // this first stored row is picture row y = 1.
        s.rows = {std::string("\x01\x02\x03\x04\x05\x06", 6), std::string("\x10\x20\x30\x40\x50\x60", 6)};
        cases.push_back({"24 bottom-left stored first", s, 0, 1, Gdi(0x03, 0x02, 0x01)});
        cases.push_back({"24 top-right", s, 1, 0, Gdi(0x60, 0x50, 0x40)});
        BmpSpec top = s;
        top.topDown = true;
        cases.push_back({"24 top-down first row is the top", top, 0, 0, Gdi(0x03, 0x02, 0x01)});
        BmpSpec gap = s;
        // Six extra bytes move the pixels to offset 60, so the decoder must follow the offset at
        // byte 10 rather than assume 54.
        gap.gap = 6;
        cases.push_back({"24 honours the pixel offset", gap, 0, 1, Gdi(0x03, 0x02, 0x01)});
    }
    {
        BmpSpec s;
        s.bits = 1;
        s.width = 8;
        s.height = 1;
        s.palette = {0x000000, 0xFF8000};
        // 0x81 is bits 10000001: pixels 0 and 7 take palette index 1, the rest index 0.
        s.rows = {std::string("\x81", 1)};
        cases.push_back({"1 bit first pixel is the top bit", s, 0, 0, Gdi(0xFF, 0x80, 0)});
        cases.push_back({"1 bit middle", s, 3, 0, 0});
        cases.push_back({"1 bit last pixel is the low bit", s, 7, 0, Gdi(0xFF, 0x80, 0)});
    }
    {
        BmpSpec s;
        s.bits = 4;
        s.width = 2;
        s.height = 1;
        s.palette = {0x000000, 0x0000FF, 0x00FF00};
        // 0x21 holds index 2 (green) in its high half for x = 0 and index 1 (blue) in its low half
        // for x = 1.
        s.rows = {std::string("\x21", 1)};
        cases.push_back({"4 bit even x high half", s, 0, 0, Gdi(0, 0xFF, 0)});
        cases.push_back({"4 bit odd x low half", s, 1, 0, Gdi(0, 0, 0xFF)});
        BmpSpec bad = s;
        // Index 5 lies past a three-entry palette, so the decoder answers -1.
        bad.rows = {std::string("\x51", 1)};
        cases.push_back({"4 bit index beyond the table", bad, 0, 0, -1});
    }
    {
        BmpSpec s;
        s.bits = 8;
        s.width = 1;
        s.height = 1;
        s.palette = {0x112233, 0x445566};
        s.rows = {std::string("\x01", 1)};
        cases.push_back({"8 bit", s, 0, 0, Gdi(0x44, 0x55, 0x66)});
    }
    {
        BmpSpec s;
        s.bits = 16;
        s.width = 2;
        s.height = 1;
        // Without compression 3, a 16-bit pixel is read as 5-5-5; the full 5-bit value 31 comes
        // back as 255.
        s.rows = {std::string("\x00\x7C\x1F\x00", 4)}; // 555: 0x7C00 red, 0x001F blue
        cases.push_back({"16 bit 555 red", s, 0, 0, Gdi(255, 0, 0)});
        cases.push_back({"16 bit 555 blue", s, 1, 0, Gdi(0, 0, 255)});
        BmpSpec m = s;
        // Compression 3 makes the decoder take its channel masks from the three words after the
        // header.
        m.compression = 3;
        m.masks = {0xF800, 0x07E0, 0x001F};
        m.rows = {std::string("\x00\xF8\xE0\x07", 4)}; // 565: 0xF800 red, 0x07E0 green
        // 255 is Gdi(255, 0, 0) and 16711680 is 0xFF0000, Gdi(0, 0, 255).
        cases.push_back({"16 bit 565 red", m, 0, 0, 255});
        cases.push_back({"16 bit 565 green", m, 1, 0, Gdi(0, 255, 0)});
        BmpSpec blue = m;
        blue.rows = {std::string("\x1F\x00\x00\x00", 4)};
        cases.push_back({"16 bit 565 blue", blue, 0, 0, 16711680});
    }
    {
        BmpSpec s;
        s.bits = 32;
        s.width = 1;
        s.height = 1;
        // The fourth byte is not part of the expected colour.
        s.rows = {std::string("\x30\x20\x10\xFF", 4)};
        cases.push_back({"32 bit", s, 0, 0, Gdi(0x10, 0x20, 0x30)});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeBmp(MakeBmp(c.spec), c.x, c.y), c.expected) << c.name;
    }
}

// The default 2 x 2 picture, 70 bytes long: 54 header bytes plus two 8-byte rows.
TEST(PictureDecodeBmp, RefusesOutOfRangeAndDamagedInput) {
    BmpSpec s;
    s.rows = {std::string(6, '\x01'), std::string(6, '\x02')};
    const std::string good = MakeBmp(s);
    EXPECT_EQ(DecodeBmp(good, 2, 0), -1); // x == width
    EXPECT_EQ(DecodeBmp(good, 0, 2), -1);
    EXPECT_EQ(DecodeBmp(good, -1, 0), -1);
    EXPECT_EQ(DecodeBmp("", 0, 0), -1);
    EXPECT_EQ(DecodeBmp("XM" + good.substr(2), 0, 0), -1);
    // Truncated anywhere: inside the header, inside the pixels.
    for (size_t n : {1u, 13u, 20u, 40u, 54u, 60u}) {
        // Lengths 1 to 40 cut inside the headers; 54 and 60 leave pixel (1, 0), at bytes 65 to 67
        // of the second stored row, out of reach.
        EXPECT_EQ(DecodeBmp(good.substr(0, n), 1, 0), -1) << n;
    }
    // A pixel offset pointing past the end.
    std::string far = good;
    // An offset far past the 70 bytes held.
    Put(far, 10, 0x7FFFFFF0u, 4);
    EXPECT_EQ(DecodeBmp(far, 0, 0), -1);
    // An absurd width does not overflow the row arithmetic.
    std::string wide = good;
    // At 24 bits this width makes a row size that does not fit in 32 bits, and x lies inside the
    // width, so only the size checks can refuse it.
    Put(wide, 18, 0x7FFFFFFFu, 4);
    EXPECT_EQ(DecodeBmp(wide, 0x7FFFFFFE, 0), -1);
    // An unknown depth and a compressed picture.
    std::string depth = good;
    // Bit count 2 at offset 28, then compression 1 at offset 30.
    Put(depth, 28, 2, 2);
    EXPECT_EQ(DecodeBmp(depth, 0, 0), -1);
    std::string rle = good;
    Put(rle, 30, 1, 4);
    EXPECT_EQ(DecodeBmp(rle, 0, 0), -1);
}

namespace {
// The result of save is not checked: with no writer for the format the buffer stays empty and so
// does the returned string.
std::string EncodeWithQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
} // namespace

TEST(PictureLoading, MeasuresPictures) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (const char* format : {"JPG", "PNG", "BMP", "GIF"}) {
        const std::string bytes = EncodeWithQt(image, format);
        if (bytes.empty()) {
            continue; // no writer for this format here
        }
        // Starting at -1 shows that LoadPictureFromBytes writes both sizes; empty or unrecognised
        // bytes set both to 0.
        int w = -1, h = -1;
        LoadPictureFromBytes(bytes, w, h);
        EXPECT_EQ(w, 320) << format;
        EXPECT_EQ(h, 240) << format;
    }
    int w = -1, h = -1;
    LoadPictureFromBytes("", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    LoadPictureFromBytes("not a picture at all", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(PictureLoading, ConvertGivesEachFormatsSignature) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const std::string bmp = EncodeWithQt(image, "BMP");
    struct Case {
        int code;
        std::string signature;
    };
    // The leading bytes each format's file begins with; "II*" is a little-endian TIFF.
    const std::vector<Case> cases = {
        {PictureFormatBmp, "BM"},   {PictureFormatJpeg, "\xFF\xD8\xFF"},     {PictureFormatGif, "GIF8"},
        {PictureFormatTiff, "II*"}, {PictureFormatPng, "\x89PNG\r\n\x1A\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(ConvertImageBytes(bmp, c.code, out)) << c.code;
        EXPECT_EQ(out.substr(0, c.signature.size()), c.signature) << c.code;
        int w = 0, h = 0;
        LoadPictureFromBytes(out, w, h);
        EXPECT_EQ(w, 4) << c.code;
        EXPECT_EQ(h, 3) << c.code;
    }
    // The PNG decodes to the same pixels.
    std::string png;
    ASSERT_TRUE(ConvertImageBytes(bmp, PictureFormatPng, png));
    // PNG is lossless, so the pixel comes back exactly.
    EXPECT_EQ(PictureBytesToImage(png).pixel(2, 1), QColor(10, 200, 30).rgb());
}

TEST(PictureLoading, ConvertFailsWithoutTouchingTheOutput) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const std::string bmp = EncodeWithQt(image, "BMP");
    std::string out = "unchanged";
    // Codes 6 and 0 are refused, as are bytes that are no picture, and `out` keeps its text
    // through all three.
    EXPECT_FALSE(ConvertImageBytes(bmp, 6, out));
    EXPECT_FALSE(ConvertImageBytes(bmp, 0, out));
    EXPECT_FALSE(ConvertImageBytes("garbage", PictureFormatPng, out));
    EXPECT_EQ(out, "unchanged");
}

TEST(PictureLoading, BmpBytesOfAnImageReadBackWithDecodeBmp) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(2, 1, qRgb(200, 100, 50));
    const std::string bmp = ImageToBmpBytes(image);
    // DecodeBmp counts y from the top, so (0, 0) is the pixel set at the image's top left.
    EXPECT_EQ(DecodeBmp(bmp, 0, 0), Gdi(1, 2, 3));
    EXPECT_EQ(DecodeBmp(bmp, 2, 1), Gdi(200, 100, 50));
    EXPECT_EQ(PictureBytesToImage(bmp).pixel(2, 1), qRgb(200, 100, 50));
}

TEST(PictureLoading, FileExtension) {
    // The extension is the text after the last dot with case kept; a name with no dot comes back
    // whole, and a trailing dot gives "".
    EXPECT_EQ(FileExtension("photo.JPG"), "JPG");
    EXPECT_EQ(FileExtension("archive.tar.gz"), "gz");
    EXPECT_EQ(FileExtension("README"), "README");
    EXPECT_EQ(FileExtension("end."), "");
}

TEST(PictureLoading, GrabDcPictureCopiesTheArea) {
    QImage board(20, 10, QImage::Format_ARGB32_Premultiplied);
    board.fill(qRgb(0, 0, 255));
    board.setPixel(5, 3, qRgb(255, 0, 0));
    HDC dc = platform::gdi::CreateDCOnImage(&board);
    ASSERT_NE(dc, nullptr);
    // Grabbing 3 x 2 from (4, 2) puts the red pixel at (5, 3) at (1, 1) of the grab.
    const std::string bytes = GrabDcPicture(dc, 4, 2, 3, 2);
    int w = 0, h = 0;
    LoadPictureFromBytes(bytes, w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(DecodeBmp(bytes, 1, 1), Gdi(255, 0, 0));
    EXPECT_EQ(DecodeBmp(bytes, 0, 0), Gdi(0, 0, 255));
    // A zero-sized area or a null DC gives no bytes.
    EXPECT_TRUE(GrabDcPicture(dc, 0, 0, 0, 5).empty());
    EXPECT_TRUE(GrabDcPicture(nullptr, 0, 0, 3, 3).empty());
    DeleteDC(dc);
}

TEST(PictureLoading, PictureBytesToBitmapKeepsOrScalesTheSize) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    const std::string png = EncodeWithQt(image, "PNG");
    HBITMAP own = PictureBytesToBitmap(png);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(platform::gdi::BitmapImage(own)->size(), QSize(6, 4));
    // Given a size, the bitmap is scaled to exactly 12 x 2, without keeping the 6 x 4 aspect.
    HBITMAP scaled = PictureBytesToBitmap(png, 12, 2);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(platform::gdi::BitmapImage(scaled)->size(), QSize(12, 2));
    // Empty bytes give no bitmap; both bitmaps made are released with DeleteObject.
    EXPECT_EQ(PictureBytesToBitmap(""), nullptr);
    DeleteObject(own);
    DeleteObject(scaled);
}
