#include "document/pictures/clipboard_picture.h"

#include "document/pictures/picture_loading.h"

#include <QClipboard>
#include <QGuiApplication>

bool PutBitmapOnClipboard(std::string_view picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QImage image = PictureBytesToImage(picture);
    if (clipboard == nullptr || image.isNull()) {
        return false;
    }
    clipboard->setImage(image);
    return true;
}
