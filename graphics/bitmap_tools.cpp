/*
 * Implements the bitmap tools over GDI-style handles whose pixels live in QImages reached through
 * platform::gdi::BitmapImage and WindowImage, so reads and writes act on those images directly.
 * Pictures arrive as BMP bytes, files, screen or window captures and clipboard images. They are
 * decoded or converted to QImage and turned into handles by BitmapOf or BitmapAtDepth, which give
 * 0 for a null image. Going out, a handle's image is encoded as BMP, copied, painted or put on the
 * clipboard. The only state is the handle held for BitmapFromClipboard, which each call replaces.
 */
#include "graphics/bitmap_tools.h"

#include "platform/files/named_file.h"
#include "platform/files/whole_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/image_encode.h"
#include "platform/pictures/image_bmp.h"
#include "platform/pictures/image_decode.h"
#include "platform/text/gbk.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// A null picture gives a null handle, so any decoder or capture failure comes out as 0 with no
// check of its own.
HBITMAP BitmapOf(const QImage& image) {
    return image.isNull() ? nullptr : platform::gdi::CreateBitmapFromImage(image);
}

// A bitmap of the picture at a given depth, 0 meaning the screen's (32 bits). Our bitmaps hold 24
// or 32 bits per pixel; other depths give no bitmap.
HBITMAP BitmapAtDepth(const QImage& image, int bitsPerPixel) {
    if (image.isNull()) {
        return nullptr;
    }
    // Depth 0 becomes 32. CopyBitmapToDib reaches here without the DepthSupported check that the
    // capture methods make.
    return platform::gdi::CreateBitmapFromImage(image, bitsPerPixel == 0 ? 32 : bitsPerPixel);
}

bool DepthSupported(int bitsPerPixel) {
    return bitsPerPixel == 0 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// The client area one pixel wider and higher, as the capture of a window gives it without a depth.
QImage WithMargin(const QImage& client) {
    // The picture is filled black first, so the extra right column and bottom row stay black.
    // Example: a 200x100 client gives a 201x101 picture with the client at its top-left.
    QImage wider(client.width() + 1, client.height() + 1, QImage::Format_RGB32);
    wider.fill(Qt::black);
    QPainter painter(&wider);
    painter.drawImage(0, 0, client);
    return wider;
}

// This function-local static keeps the one handle that BitmapFromClipboard owns across calls; it
// starts null.
HBITMAP& ClipboardBitmap() {
    static HBITMAP held = nullptr;
    return held;
}

} // namespace

// Maps a kind to a Qt standard location. The default case and an empty location both give the
// empty text, and a trailing slash is added only when it is missing.
std::string TempFolderPath(int kind) {
    QString path;
    switch (kind) {
    case 1:
        path = QDir::tempPath();
        break;
    case 0:
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case 5:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case 0x1A:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        break;
    case 0x1C:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case 0x27:
        path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        break;
    default:
        break;
    }
    if (path.isEmpty()) {
        return {};
    }
    if (!path.endsWith(u'/')) {
        path += u'/';
    }
    return platform::QStringToGbk(path);
}

HBITMAP 位图操作类::载入位图(const std::string& bytes) {
    const std::string folder = TempFolderPath(1);
    if (folder.empty()) {
        return nullptr;
    }
    // The file goes into a folder of our own (mode 0700, removed afterwards): under its fixed
    // name in the shared temporary folder, a link placed there by someone else would be written
    // through, and two programs loading at once would overwrite each other's file.
    const QTemporaryDir own(platform::GbkToQString(folder) + QStringLiteral("ombrix-bitmap-XXXXXX"));
    if (!own.isValid()) {
        return nullptr;
    }
    // The file name can stay fixed because the folder around it is new for each call.
    const QString file = own.filePath(QStringLiteral("位图操作类_载入位图.bmp"));
    HBITMAP bitmap = nullptr;
    // A failed write leaves the bitmap 0. On every return the QTemporaryDir's destructor removes
    // the folder and the file.
    if (platform::WriteWholeFile(file, bytes)) {
        bitmap = LoadBitmapFile(platform::QStringToGbk(file));
    }
    return bitmap;
}

HBITMAP 位图操作类::LoadBitmapFile(const std::string& fileName) {
    // No larger than a picture the decoder takes.
    const platform::NamedFileRead file =
        platform::ReadNamedFile(platform::GbkToQString(fileName), platform::kPictureFileMaxBytes);
    return file.Ok() ? BitmapFromBmpBytes(*file.Bytes) : nullptr;
}

HBITMAP 位图操作类::BitmapFromBmpBytes(const std::string& bytes) {
    return BitmapOf(platform::DecodeBmp(bytes));
}

HBITMAP 位图操作类::CaptureBitmap(HWND window, int bitsPerPixel) {
    if (!DepthSupported(bitsPerPixel)) {
        return nullptr;
    }
    if (window == nullptr) {
        return BitmapAtDepth(platform::CaptureScreen(), bitsPerPixel);
    }
    if (!platform::gdi::WindowShown(window)) {
        return nullptr; // minimised or hidden: nothing of it is on show to capture
    }
    // Our windows keep their picture in a back image: the window "paints itself" from it.
    const QImage* back = platform::gdi::WindowImage(window);
    if (back == nullptr || back->isNull()) {
        return nullptr;
    }
    // The back image is converted to 32-bit RGB, so WithMargin and BitmapAtDepth always start from
    // one format.
    const QImage client = back->convertToFormat(QImage::Format_RGB32);
    return bitsPerPixel == 0 ? BitmapOf(WithMargin(client)) : BitmapAtDepth(client, bitsPerPixel);
}

HBITMAP 位图操作类::CaptureNativeWindow(platform::NativeWindow window, int bitsPerPixel) {
    if (!DepthSupported(bitsPerPixel)) {
        return nullptr;
    }
    const QImage client = platform::CaptureWindowClient(window);
    if (client.isNull()) {
        return nullptr;
    }
    // Window 0 gets no margin even at depth 0, unlike the other native windows.
    if (window == 0) {
        return BitmapAtDepth(client, bitsPerPixel);
    }
    return bitsPerPixel == 0 ? BitmapOf(WithMargin(client)) : BitmapAtDepth(client, bitsPerPixel);
}

HBITMAP 位图操作类::CreateBlankBitmap(int width, int height) {
    return CreateCompatibleBitmap(nullptr, width, height);
}

std::string 位图操作类::BitmapToBmpBytes(HBITMAP bitmap) {
    BITMAP info{};
    if (GetObject(bitmap, sizeof info, &info) == 0) {
        return {};
    }
    const QImage* pixels = platform::gdi::BitmapImage(bitmap);
    if (pixels == nullptr) {
        return {};
    }
    // GDI bitmaps have no alpha: the fourth byte of 32-bit rows is written as GDI leaves it.
    return platform::EncodeBmp(pixels->convertToFormat(QImage::Format_RGB32),
                               info.bmBitsPixel >= 32 ? 32 : 24);
}

HBITMAP 位图操作类::CopyBitmapToDib(HBITMAP bitmap, int bitsPerPixel) {
    const QImage* pixels = platform::gdi::BitmapImage(bitmap);
    if (pixels == nullptr) {
        return nullptr;
    }
    return BitmapAtDepth(*pixels, bitsPerPixel);
}

bool 位图操作类::CopyBitmapArea(HBITMAP source, HBITMAP& destination, int x, int y, int width, int height,
                                int destX, int destY) {
    const QImage* from = platform::gdi::BitmapImage(source);
    if (from == nullptr) {
        return false;
    }
    // A width or height of 0 or less reaches from x or y to the source's edge. Example: width 0
    // and x 30 on a 100-wide source give 70.
    const int w = width > 0 ? width : from->width() - x;
    const int h = height > 0 ? height : from->height() - y;
    // Negative sizes are clamped to 0, so an x beyond the edge yields an empty area and false.
    const QRect wanted(x, y, std::max(w, 0), std::max(h, 0));
    const QRect area = wanted.intersected(from->rect());
    if (area.isEmpty()) {
        return false;
    }
    QImage* to = platform::gdi::BitmapImage(destination);
    if (to == nullptr) {
        // A new destination takes the wanted size before clipping, so the clipped copy can sit at
        // its offset inside it.
        destination = CreateCompatibleBitmap(nullptr, wanted.width(), wanted.height());
        to = platform::gdi::BitmapImage(destination);
        if (to == nullptr) {
            return false;
        }
    }
    const QImage copy = from->copy(area);
    QPainter painter(to);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The clipped-off part shifts the drop point. Example: wanted x -10 and width 30 on a source
    // starting at 0 clip to x 0, so the copy lands at destX + 10. Source mode replaces the
    // destination pixels instead of blending with them.
    painter.drawImage(destX + (area.x() - wanted.x()), destY + (area.y() - wanted.y()), copy);
    return true;
}

void 位图操作类::PaintBitmapToDc(HBITMAP bitmap, HWND window) {
    const QImage* pixels = platform::gdi::BitmapImage(bitmap);
    QImage* target = platform::gdi::WindowImage(window);
    if (pixels == nullptr || target == nullptr) {
        return;
    }
    QPainter painter(target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 50, pixels->convertToFormat(QImage::Format_RGB32));
}

bool 位图操作类::BitmapToClipboard(HBITMAP bitmap) {
    const QImage* pixels = platform::gdi::BitmapImage(bitmap);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // This needs a QGuiApplication; with only a core application or none, nothing is changed and
    // false is returned.
    if (pixels == nullptr || app == nullptr || QGuiApplication::clipboard() == nullptr) {
        return false;
    }
    QGuiApplication::clipboard()->setImage(pixels->convertToFormat(QImage::Format_RGB32));
    // The handle is released only after the image is on the clipboard; on the false paths above
    // the caller keeps it.
    DeleteObject(bitmap);
    return true;
}

HBITMAP 位图操作类::BitmapFromClipboard() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || QGuiApplication::clipboard() == nullptr) {
        return nullptr;
    }
    const QImage image = QGuiApplication::clipboard()->image();
    HBITMAP& held = ClipboardBitmap();
    // The previous clipboard bitmap is released first, so any handle returned by an earlier call
    // is dead from here on.
    if (held != nullptr) {
        DeleteObject(held);
        held = nullptr;
    }
    held = BitmapOf(image);
    return held;
}

int 位图操作类::GetBitmapObjectField1(HBITMAP bitmap) {
    BITMAP info{};
    // Each of the three field getters gives 0 when GetObject fails, so 0 also means the handle is
    // no bitmap.
    return GetObject(bitmap, sizeof info, &info) != 0 ? info.bmBitsPixel : 0;
}

int 位图操作类::GetBitmapObjectField2(HBITMAP bitmap) {
    BITMAP info{};
    return GetObject(bitmap, sizeof info, &info) != 0 ? info.bmWidth : 0;
}

int 位图操作类::GetBitmapObjectField3(HBITMAP bitmap) {
    BITMAP info{};
    return GetObject(bitmap, sizeof info, &info) != 0 ? info.bmHeight : 0;
}

COLORREF 位图操作类::GetPixelColor(HBITMAP bitmap, int x, int y) {
    const QImage* pixels = platform::gdi::BitmapImage(bitmap);
    if (pixels == nullptr || !pixels->valid(x, y)) {
        return CLR_INVALID;
    }
    // The pixel is unpremultiplied first, so a half-transparent pixel reports its full colour; the
    // alpha is then dropped.
    const QRgb c = qUnpremultiply(pixels->pixel(x, y));
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

bool 位图操作类::SetPixelColor(HBITMAP bitmap, int x, int y, COLORREF colour) {
    QImage* pixels = platform::gdi::BitmapImage(bitmap);
    if (pixels == nullptr || !pixels->valid(x, y)) {
        return false;
    }
    // Red comes from the low byte, green from the next and blue from the third; the top byte is
    // ignored and the pixel is made opaque. Example: 0x00FF8040 gives red 0x40, green 0x80, blue
    // 0xFF.
    pixels->setPixel(x, y,
                     qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                          static_cast<int>((colour >> 16) & 0xFF)));
    return true;
}

bool 位图操作类::DeleteBitmap(HBITMAP bitmap) {
    return DeleteObject(bitmap) != 0;
}
