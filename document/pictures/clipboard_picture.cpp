#include "document/pictures/clipboard_picture.h"

#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_loading.h"
#include "platform/gdiplus/image_decode.h"
#include "platform/gdiplus/image_gif.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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

// 24-bit bottom-up BMP bytes of a picture, read a row at a time from its own pixels: only the
// BMP is made beside the picture.
std::string BmpFromPixels(const QImage& picture) {
    const QImage image = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    const auto w = static_cast<std::uint64_t>(image.width());
    const auto h = static_cast<std::uint64_t>(image.height());
    const std::uint64_t rowSize = (w * 3 + 3) / 4 * 4;
    const std::uint64_t dataSize = rowSize * h;
    // A picture Qt holds is under 2 GB, so its BMP fits the format's 32-bit sizes.
    std::string out(54 + dataSize, '\0');
    const auto put32 = [&out](size_t at, std::uint64_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 255);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    put32(38, 2835);
    put32(42, 2835);
    for (std::uint64_t row = 0; row < h; ++row) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(h - 1 - row)));
        char* dst = out.data() + 54 + row * rowSize;
        for (std::uint64_t x = 0; x < w; ++x) {
            dst[x * 3] = static_cast<char>(qBlue(src[x]));
            dst[x * 3 + 1] = static_cast<char>(qGreen(src[x]));
            dst[x * 3 + 2] = static_cast<char>(qRed(src[x]));
        }
    }
    return out;
}

} // namespace

ClipboardPictureBytes TakeClipboardPicture(const QMimeData& data, std::uint64_t memoryLimit) {
    ClipboardPictureBytes taken;
    for (const char* type : kPictureFileTypes) {
        if (!data.hasFormat(QLatin1String(type)))
            continue;
        const QByteArray file = data.data(QLatin1String(type));
        const std::string_view bytes(file.constData(), static_cast<size_t>(file.size()));
        if (platform::DetectPictureFormat(bytes) == platform::PictureFormat::Unknown)
            continue;
        // Decoded once to see that the whole picture is there, and let go before the element
        // decodes it again: never more than one decoded picture at a time.
        const OutsidePictureCheck check =
            DecodeOutsidePicture(bytes, memoryLimit, kClipboardPictureName).Check;
        if (!check.Ok()) {
            taken.Refusal = check.Message;
            return taken;
        }
        taken.Bytes.assign(bytes);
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
    QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return taken;
    // The element decodes the BMP once more: that is what is charged.
    const std::uint64_t decoded =
        static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height()) * 4;
    if (decoded > memoryLimit) {
        taken.Refusal = PictureTooLargeText(kClipboardPictureName, static_cast<std::uint64_t>(image.width()),
                                            static_cast<std::uint64_t>(image.height()), decoded, memoryLimit);
        return taken;
    }
    taken.Bytes = BmpFromPixels(image);
    return taken;
}
