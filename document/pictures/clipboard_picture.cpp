#include "document/pictures/clipboard_picture.h"

#include "document/pictures/bmp_writing.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_loading.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// The picture files this program decodes, as other programs offer them.
constexpr const char* kPictureFileTypes[] = {"image/png", "image/bmp",  "image/x-bmp", "image/jpeg",
                                             "image/gif", "image/tiff", "image/x-icon"};

} // namespace

bool PutBitmapOnClipboard(std::string_view picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = PictureBytesToImage(picture);
    if (clipboard == nullptr || image.isNull()) {
        return false;
    }
    clipboard->setImage(image);
    return true;
}

namespace {

constexpr const char* kClipboardPictureName = "剪贴板中的图片";

// The transfer from the program that copied can time out or end early (a large picture comes
// over the X server in pieces): the user can copy again.
constexpr const char* kNotWholeText = "剪贴板中的图片没有完整传来，请重新复制后再粘贴。";

// The signatures of the picture files taken; bytes that are a piece of one are a picture cut off
// at its start, not a foreign format.
constexpr std::string_view kSignatures[] = {std::string_view("\x89PNG\r\n\x1A\n", 8),
                                            std::string_view("\xFF\xD8\xFF", 3),
                                            "GIF8",
                                            "BM",
                                            std::string_view("II*\0", 4),
                                            std::string_view("MM\0*", 4),
                                            std::string_view("\0\0\1\0", 4)};

bool PieceOfASignature(std::string_view bytes) {
    for (std::string_view signature : kSignatures)
        if (bytes.size() < signature.size() && signature.substr(0, bytes.size()) == bytes)
            return true;
    return false;
}

std::uint32_t LittleEndian(std::string_view bytes, size_t at, size_t count) {
    std::uint32_t value = 0;
    for (size_t i = count; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint32_t BigEndian32(std::string_view bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Whether a PNG's chunks stop before its end chunk: one runs past the bytes, or none is IEND.
bool PngCutShort(std::string_view bytes) {
    size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::uint64_t length = BigEndian32(bytes, at);
        if (length > bytes.size() - at - 12)
            return true;
        if (bytes.substr(at + 4, 4) == "IEND")
            return false;
        at += 12 + static_cast<size_t>(length);
    }
    return true;
}

// Whether a BMP is shorter than its headers declare: the file's size, or where its pixels start
// and the rows of an uncompressed picture.
bool BmpCutShort(std::string_view bytes) {
    if (bytes.size() < 26)
        return true;
    const std::uint64_t fileSize = LittleEndian(bytes, 2, 4);
    const std::uint64_t pixelsAt = LittleEndian(bytes, 10, 4);
    if (fileSize > bytes.size() || pixelsAt > bytes.size())
        return true;
    const std::uint32_t header = LittleEndian(bytes, 14, 4);
    if (header < 40 || bytes.size() < 34)
        return false;
    const std::uint64_t width = static_cast<std::uint64_t>(
        std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(LittleEndian(bytes, 18, 4)))));
    const std::uint64_t height = static_cast<std::uint64_t>(
        std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(LittleEndian(bytes, 22, 4)))));
    const std::uint64_t bits = LittleEndian(bytes, 28, 2);
    const std::uint32_t compression = LittleEndian(bytes, 30, 4);
    if (compression != 0 && compression != 3)
        return false; // run-length rows have no size to check here
    const std::uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    return height > 0 && rowBytes > 0 && (bytes.size() - pixelsAt) / rowBytes < height;
}

// Whether picture file bytes end before the picture does. Only asked of bytes the decoder
// refused: a picture common readers show whole is shown, whatever its end looks like.
bool CutShort(std::string_view bytes) {
    switch (platform::DetectPictureFormat(bytes)) {
    case platform::PictureFormat::Png:
        return PngCutShort(bytes);
    case platform::PictureFormat::Jpeg: {
        // The end-of-image marker closes it; some programs pad the file with zeros after it.
        const size_t end = bytes.find_last_not_of('\0');
        return end == std::string_view::npos || end < 1 || bytes.substr(end - 1, 2) != "\xFF\xD9";
    }
    case platform::PictureFormat::Gif:
        return bytes.back() != ';'; // the trailer
    case platform::PictureFormat::Bmp:
        return BmpCutShort(bytes);
    default:
        return false;
    }
}

// The picture of `bytes` taken through the door into `taken`, or its refusal.
void TakeThroughTheDoor(ClipboardPictureBytes& taken, DecodeBudget& budget, const std::stop_token& stop) {
    TakenPicture picture = TakeOutsidePicture(taken.Bytes, budget, kClipboardPictureName, stop);
    if (!picture.Charge.Ok()) {
        const PictureRefusal refusal = picture.Charge.Refusal;
        if ((refusal == PictureRefusal::Damaged || refusal == PictureRefusal::NotAPicture) &&
            CutShort(taken.Bytes))
            taken.Refusal = kNotWholeText;
        else if (refusal != PictureRefusal::Stopped)
            taken.Refusal = picture.Charge.Message;
        taken.Bytes.clear();
        return;
    }
    taken.Bitmap = std::move(picture.Bitmap);
}

// The BMP of `image` as ImageToBmpBytes writes it, or empty when stopped or when the memory for
// it ran out (`outOfMemory` then true).
std::string BmpBytesOf(const QImage& image, const std::stop_token& stop, bool& outOfMemory) {
    try {
        return WriteBmpFromRows(image, stop);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        return {};
    }
}

std::string SizeText(const QImage& image) {
    return "（" + std::to_string(image.width()) + "×" + std::to_string(image.height()) + "）";
}

} // namespace

ClipboardPictureBytes TakeClipboardPicture(const QMimeData& data, std::uint64_t memoryLimit) {
    ClipboardPictureBytes taken = OfferedClipboardPicture(data, memoryLimit);
    DecodeClipboardPicture(taken, memoryLimit);
    return taken;
}

void DecodeClipboardPicture(ClipboardPictureBytes& offered, std::uint64_t memoryLimit,
                            const std::stop_token& stop) {
    if (!offered.File.isEmpty()) {
        // The element keeps its own copy; the offered one goes before the picture decodes.
        const QByteArray file = std::exchange(offered.File, QByteArray());
        if (stop.stop_requested())
            return;
        offered.Bytes.assign(file.constData(), static_cast<size_t>(file.size()));
    }
    if (!offered.Image.isNull()) {
        // Read through a const reference: the pixels stay the clipboard's, never detached.
        const QImage image = std::exchange(offered.Image, QImage());
        bool outOfMemory = false;
        offered.Bytes = BmpBytesOf(image, stop, outOfMemory);
        if (outOfMemory)
            offered.Refusal = kClipboardPictureName + SizeText(image) + "无法转换：内存不足。";
    }
    if (offered.Bytes.empty())
        return;
    // A picture the clipboard held decoded was charged before it was made into BMP bytes.
    DecodeBudget budget(offered.Charged ? UINT64_MAX : memoryLimit);
    TakeThroughTheDoor(offered, budget, stop);
}

ClipboardPictureBytes OfferedClipboardPicture(const QMimeData& data, std::uint64_t memoryLimit) {
    ClipboardPictureBytes taken;
    bool notWhole = false; // a picture file type came with no bytes or a piece of a signature
    for (const char* type : kPictureFileTypes) {
        if (!data.hasFormat(QLatin1String(type)))
            continue;
        {
            const QByteArray file = data.data(QLatin1String(type));
            const std::string_view bytes(file.constData(), static_cast<size_t>(file.size()));
            if (platform::DetectPictureFormat(bytes) == platform::PictureFormat::Unknown) {
                notWhole = notWhole || PieceOfASignature(bytes);
                continue;
            }
            // Copied aside: a large picture is tens of megabytes.
            taken.File = file;
        }
        return taken;
    }
    if (notWhole) {
        taken.Refusal = kNotWholeText;
        return taken;
    }
    for (const QString& format : data.formats()) {
        if (format.startsWith(QLatin1String("image/"))) {
            taken.Refusal = std::string(kClipboardPictureName) + "（" + format.toStdString() +
                            "）不是本程序能读取的图片格式。";
            return taken;
        }
    }
    if (!data.hasImage())
        return taken;
    // A reference to the clipboard's pixels: they are read aside, where the BMP is written.
    QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return taken;
    // What the BMP and its decoding hold is charged before the BMP is made.
    platform::PictureBounds bounds;
    bounds.Readable = true;
    bounds.Width = static_cast<std::uint64_t>(image.width());
    bounds.Height = static_cast<std::uint64_t>(image.height());
    bounds.Frames = 1;
    const std::uint64_t bmpBytes = 54 + (bounds.Width * 3 + 3) / 4 * 4 * bounds.Height;
    DecodeBudget budget(memoryLimit);
    const PictureCharge charge = ChargePicture(bounds, budget, kClipboardPictureName, bmpBytes);
    if (!charge.Ok()) {
        taken.Refusal = charge.Message;
        return taken;
    }
    taken.Image = std::move(image);
    // Charged above; decoded through the door as any picture file is.
    taken.Charged = true;
    return taken;
}
