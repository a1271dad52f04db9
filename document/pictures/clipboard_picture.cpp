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
        DecodeBudget budget(memoryLimit);
        const PictureCharge charge = DecodeOutsidePicture(bytes, budget, kClipboardPictureName).Charge;
        if (!charge.Ok()) {
            taken.Refusal = charge.Message;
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
    // The element decodes the BMP once more: that is what is charged, before the BMP is made.
    platform::PictureBounds bounds;
    bounds.Readable = true;
    bounds.Width = static_cast<std::uint64_t>(image.width());
    bounds.Height = static_cast<std::uint64_t>(image.height());
    bounds.Frames = 1;
    DecodeBudget budget(memoryLimit);
    const PictureCharge charge = ChargeMeasuredPicture(bounds, budget, kClipboardPictureName);
    if (!charge.Ok()) {
        taken.Refusal = charge.Message;
        return taken;
    }
    taken.Bytes = ImageToBmpBytes(image);
    return taken;
}
