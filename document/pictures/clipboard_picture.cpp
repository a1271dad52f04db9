#include "document/pictures/clipboard_picture.h"

#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_loading.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"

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

namespace {

// The picture of `bytes` taken through the door into `taken`, or its refusal.
void TakeThroughTheDoor(ClipboardPictureBytes& taken, DecodeBudget& budget, const std::stop_token& stop) {
    TakenPicture picture = TakeOutsidePicture(taken.Bytes, budget, kClipboardPictureName, stop);
    if (!picture.Charge.Ok()) {
        if (picture.Charge.Refusal != PictureRefusal::Stopped)
            taken.Refusal = picture.Charge.Message;
        taken.Bytes.clear();
        return;
    }
    taken.Bitmap = std::move(picture.Bitmap);
}

} // namespace

ClipboardPictureBytes TakeClipboardPicture(const QMimeData& data, std::uint64_t memoryLimit) {
    ClipboardPictureBytes taken = OfferedClipboardPicture(data, memoryLimit);
    DecodeClipboardPicture(taken, memoryLimit);
    return taken;
}

void DecodeClipboardPicture(ClipboardPictureBytes& offered, std::uint64_t memoryLimit,
                            const std::stop_token& stop) {
    if (offered.Bytes.empty())
        return;
    // A picture the clipboard held decoded was charged as it was made into BMP bytes.
    DecodeBudget budget(offered.Charged ? UINT64_MAX : memoryLimit);
    TakeThroughTheDoor(offered, budget, stop);
}

ClipboardPictureBytes OfferedClipboardPicture(const QMimeData& data, std::uint64_t memoryLimit) {
    ClipboardPictureBytes taken;
    for (const char* type : kPictureFileTypes) {
        if (!data.hasFormat(QLatin1String(type)))
            continue;
        {
            const QByteArray file = data.data(QLatin1String(type));
            const std::string_view bytes(file.constData(), static_cast<size_t>(file.size()));
            if (platform::DetectPictureFormat(bytes) == platform::PictureFormat::Unknown)
                continue;
            // The element keeps its own copy; the offered one goes before the picture decodes.
            taken.Bytes.assign(bytes);
        }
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
    taken.Bytes = ImageToBmpBytes(image);
    // Charged above; decoded through the door as any picture file is.
    taken.Charged = true;
    return taken;
}
