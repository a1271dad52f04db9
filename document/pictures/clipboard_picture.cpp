#include "document/pictures/clipboard_picture.h"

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

QImage ClipboardPicture(const QMimeData& data) {
    for (const char* type : kPictureFileTypes) {
        if (!data.hasFormat(QLatin1String(type)))
            continue;
        const QByteArray file = data.data(QLatin1String(type));
        const std::string_view bytes(file.constData(), static_cast<size_t>(file.size()));
        // Only what the bytes show to be a picture file; the type another program names may be wrong.
        if (platform::DetectPictureFormat(bytes) == platform::PictureFormat::Unknown)
            continue;
        QImage first;
        if (!platform::DecodeFirstFrame(bytes, first))
            return {};
        return first;
    }
    // A picture file of another kind is not handed to the clipboard's conversion either.
    for (const QString& format : data.formats())
        if (format.startsWith(QLatin1String("image/")))
            return {};
    return data.hasImage() ? qvariant_cast<QImage>(data.imageData()) : QImage();
}
