/*
 * Turns picture bytes into images, sizes, re-encoded bytes and single pixel colours, and turns
 * device-context areas back into BMP bytes. ConvertImageBytes and PictureBytesToBitmap both decode
 * through PictureBytesToImage, while LoadPictureFromBytes only measures the headers. DecodeBmp
 * reads one pixel straight from the file bytes, using reads that stop at the end of the bytes.
 * Capturing runs DcAreaToBitmap, then BitmapToPictureBytes, and GrabDcPicture deletes the
 * temporary bitmap, so its caller only holds bytes.
 */
#include "document/pictures/picture_loading.h"

#include "document/pictures/bmp_writing.h"
#include "platform/bytes/little_endian.h"
#include "platform/gdi/gdi.h"
#include "platform/gif/gif_writer.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/picture_bounds.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// Little-endian reads that refuse to go past the end of the bytes.
bool ReadU16(std::string_view b, uint64_t at, uint32_t& out) {
    // The offset is 64-bit, so at + 2 cannot wrap for any 32-bit offset taken from the file. With
    // 10 bytes, offset 8 succeeds and offset 9 fails.
    if (at + 2 > b.size()) {
        return false;
    }
    out = static_cast<uint32_t>(platform::LoadLittleEndian(b.data() + at, 2));
    return true;
}

bool ReadU32(std::string_view b, uint64_t at, uint32_t& out) {
    if (at + 4 > b.size()) {
        return false;
    }
    out = static_cast<uint32_t>(platform::LoadLittleEndian(b.data() + at, 4));
    return true;
}

// GDI order puts red in the low byte: Gdi(1, 2, 3) gives 1 + 2 * 256 + 3 * 65536 = 197121. Each
// channel is expected in 0..255.
int32_t Gdi(uint32_t red, uint32_t green, uint32_t blue) {
    return static_cast<int32_t>(red | green << 8 | blue << 16);
}

} // namespace

QImage PictureBytesToImage(std::string_view bytes, int width, int height) {
    if (bytes.empty()) {
        return {};
    }
    // The first frame alone, through the checked decoder every picture goes through: it refuses
    // what the bytes cannot hold before decoding (and of a GIF reads no frame after the first).
    QImage image;
    if (!platform::DecodeFirstFrame(bytes, image)) {
        return {};
    }
    // A missing dimension keeps the decoded one. For example, (100, 0) on a 40 x 30 picture gives
    // 100 x 30, stretched without keeping the aspect ratio.
    if (width > 0 || height > 0) {
        const int w = width > 0 ? width : image.width();
        const int h = height > 0 ? height : image.height();
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return image;
}

void LoadPictureFromBytes(std::string_view bytes, int& width, int& height) {
    width = 0;
    height = 0;
    // The size the headers declare, read without decoding; 0 x 0 for what the decoder refuses.
    const platform::PictureBounds bounds = platform::MeasurePicture(bytes);
    // Sizes beyond the int range are treated like unreadable pictures and keep the 0 x 0 set
    // above.
    if (!bounds.Readable || bounds.Width > INT_MAX || bounds.Height > INT_MAX) {
        return;
    }
    width = static_cast<int>(bounds.Width);
    height = static_cast<int>(bounds.Height);
}

bool ConvertImageBytes(std::string_view bytes, int format, std::string& output) {
    const char* writerFormat = nullptr;
    // An unknown code fails before any decoding, so output stays untouched.
    switch (format) {
    case PictureFormatBmp:
        writerFormat = "bmp";
        break;
    case PictureFormatJpeg:
        writerFormat = "jpeg";
        break;
    case PictureFormatGif:
        writerFormat = "gif";
        break;
    case PictureFormatTiff:
        writerFormat = "tiff";
        break;
    case PictureFormatPng:
        writerFormat = "png";
        break;
    default:
        return false;
    }
    const QImage image = PictureBytesToImage(bytes);
    if (image.isNull()) {
        return false;
    }
    QByteArray encoded;
    // GIF goes through the platform encoder. The other formats are written into `encoded` by
    // QImageWriter through the buffer.
    if (format == PictureFormatGif) {
        const std::string gif = platform::EncodeGifPicture(image);
        encoded = QByteArray(gif.data(), static_cast<qsizetype>(gif.size()));
    } else {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, writerFormat);
        if (!writer.write(image)) {
            return false;
        }
    }
    // An encoder that reports success but yields nothing still fails, so output is only ever
    // replaced by non-empty bytes.
    if (encoded.isEmpty()) {
        return false;
    }
    output.assign(encoded.constData(), static_cast<size_t>(encoded.size()));
    return true;
}

// The fields sit at fixed offsets: pixel offset at 10, info size at 14, width at 18, height at 22,
// bits per pixel at 28 and compression at 30.
int32_t DecodeBmp(std::string_view b, int x, int y) {
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') {
        return -1;
    }
    uint32_t pixelOffset = 0, infoSize = 0, rawWidth = 0, rawHeight = 0, bits = 0, compression = 0;
    if (!ReadU32(b, 10, pixelOffset) || !ReadU32(b, 14, infoSize) || !ReadU32(b, 18, rawWidth) ||
        !ReadU32(b, 22, rawHeight) || !ReadU16(b, 28, bits) || !ReadU32(b, 30, compression)) {
        return -1;
    }
    // Only the Windows info headers (40 bytes and the longer versions) carry these fields.
    if (infoSize < 40 || 14ull + infoSize > b.size()) {
        return -1;
    }
    // Only uncompressed pixels (0) and bit-field pixels (3) lie in plain rows that can be indexed
    // directly.
    if (compression != 0 && compression != 3) {
        return -1;
    }
    // The fields are read as signed, so a stored height of 0xFFFFFFF6 becomes -10, meaning ten
    // top-down rows.
    const int64_t width = static_cast<int32_t>(rawWidth);
    int64_t height = static_cast<int32_t>(rawHeight);
    // A negative height stores the rows top-down.
    const bool topDown = height < 0;
    if (topDown) {
        height = -height;
    }
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height) {
        return -1;
    }

    uint64_t tableBytes = 0;
    uint64_t tableEntries = 0;
    switch (bits) {
    case 1:
    case 4:
    case 8: {
        uint32_t used = 0;
        if (!ReadU32(b, 46, used)) {
            return -1;
        }
        // The colours-used field at offset 46 gives the palette size, or 2^bits when it is 0. For
        // example, 8 bits gives 256 entries, which is 1024 bytes of table.
        tableEntries = used != 0 ? used : (1u << bits);
        tableBytes = 4 * tableEntries;
        break;
    }
    case 16:
    case 32:
        // The three masks follow a 40-byte header; longer headers hold them inside.
        tableBytes = (compression == 3 && infoSize < 52) ? 12 : 0;
        break;
    case 24:
        break;
    default:
        return -1;
    }
    const uint64_t tableStart = 14ull + infoSize;
    // The file header says where the pixels begin; a zero there means "right after the table".
    const uint64_t dataStart = pixelOffset != 0 ? pixelOffset : tableStart + tableBytes;
    // Rows are padded to 4 bytes. A width of 5 at 24 bits is 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    const uint64_t rowSize = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    // Bottom-up files store the last picture row first. With height 10, y = 0 is stored row 9.
    const uint64_t row = topDown ? static_cast<uint64_t>(y) : static_cast<uint64_t>(height - 1 - y);
    const uint64_t p = dataStart + row * rowSize + static_cast<uint64_t>(x) * bits / 8;

    switch (bits) {
    case 24: {
        if (p + 3 > b.size()) {
            return -1;
        }
        const auto at = [&](uint64_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>(b[i]));
        };
        // The stored byte order is blue, green, red.
        return Gdi(at(p + 2), at(p + 1), at(p));
    }
    case 1:
    case 4:
    case 8: {
        if (p + 1 > b.size()) {
            return -1;
        }
        uint32_t v = static_cast<uint8_t>(b[p]);
        // Earlier pixels sit in higher bits. At 4 bits, x = 0 gives k = 1 and a shift of 4 (the
        // high nibble), and x = 1 gives k = 0 (the low nibble). At 1 bit, x = 2 gives k = 3 and a
        // shift of 5. At 8 bits, k is always 0.
        const uint32_t k = static_cast<uint32_t>(x + 1) & (8 / bits - 1);
        if (k > 0) {
            v >>= 8 - bits * k;
        }
        const uint32_t index = v & ((1u << bits) - 1);
        if (index >= tableEntries) {
            return -1;
        }
        // Palette entries follow the info header, 4 bytes each, in the order blue, green, red,
        // reserved.
        const uint64_t entry = tableStart + 4ull * index;
        if (entry + 3 > b.size()) {
            return -1;
        }
        const auto at = [&](uint64_t i) {
            return static_cast<uint32_t>(static_cast<uint8_t>(b[i]));
        };
        return Gdi(at(entry + 2), at(entry + 1), at(entry));
    }
    case 16: {
        uint32_t v = 0;
        if (!ReadU16(b, p, v)) {
            return -1;
        }
        // Without bit fields the layout is 5-5-5. With bit fields, only a red mask of 0xF800
        // selects 5-6-5; any other mask is read as 5-5-5.
        bool is565 = false;
        if (compression == 3) {
            // A header of 52 bytes or more holds the masks inside it, at file offset 54. A 40-byte
            // header is followed by them.
            const uint64_t maskAt = infoSize >= 52 ? 54 : tableStart;
            uint32_t redMask = 0;
            is565 = ReadU32(b, maskAt, redMask) && redMask == 0xF800;
        }
        const uint32_t red = is565 ? (v >> 11) & 31 : (v >> 10) & 31;
        const uint32_t green = is565 ? (v >> 5) & 63 : (v >> 5) & 31;
        const uint32_t blue = v & 31;
        // Channels are stretched to 0..255: a 5-bit 31 gives 255, and 16 gives 16 * 255 / 31,
        // which truncates to 131.
        return Gdi(red * 255 / 31, is565 ? green * 255 / 63 : green * 255 / 31, blue * 255 / 31);
    }
    case 32: {
        uint32_t v = 0;
        if (!ReadU32(b, p, v)) {
            return -1;
        }
        // The top byte of a 32-bit pixel is ignored.
        return Gdi((v >> 16) & 255, (v >> 8) & 255, v & 255);
    }
    default:
        return -1;
    }
}

std::string FileExtension(std::string_view name) {
    // The last dot is used, so "a.tar.gz" gives "gz", and a name ending in "." gives an empty
    // string.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return std::string(name);
    }
    return std::string(name.substr(dot + 1));
}

std::string ImageToBmpBytes(const QImage& picture) {
    return WriteBmpFromRows(picture);
}

HBITMAP PictureBytesToBitmap(std::string_view bytes, int width, int height) {
    const QImage image = PictureBytesToImage(bytes, width, height);
    if (image.isNull()) {
        return nullptr;
    }
    return platform::gdi::CreateBitmapFromImage(image);
}

HBITMAP DcAreaToBitmap(HDC dc, int x, int y, int width, int height) {
    // A context with no image behind it counts as dead.
    if (width <= 0 || height <= 0 || platform::gdi::DCImage(dc) == nullptr) {
        return nullptr;
    }
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) {
        return nullptr;
    }
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    if (bitmap == nullptr) {
        DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    // Selecting the previous bitmap back gives the copy free to its new owner.
    SelectObject(memory, previous);
    DeleteDC(memory);
    return bitmap;
}

std::string BitmapToPictureBytes(HBITMAP bitmap) {
    const QImage* image = platform::gdi::BitmapImage(bitmap);
    if (image == nullptr) {
        return {};
    }
    return ImageToBmpBytes(*image);
}

std::string GrabDcPicture(HDC dc, int x, int y, int width, int height) {
    // Once a bitmap exists it is deleted, whether or not bytes came out of it.
    HBITMAP bitmap = DcAreaToBitmap(dc, x, y, width, height);
    if (bitmap == nullptr) {
        return {};
    }
    std::string bytes = BitmapToPictureBytes(bitmap);
    DeleteObject(bitmap);
    return bytes;
}
