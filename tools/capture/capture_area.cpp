/*
 * Cuts areas out of the screen, or out of one window's own picture, for the capture commands and
 * gives them as images or as BMP bytes. CaptureScreenAreaImage first resolves a width of 0 into a
 * window's client size or the screen's size, then copies the area through CopyArea, which paints
 * the source onto a black image so that parts beyond its edge stay black. The byte versions, the
 * recording region and the snapshot all build on it or on the source's own pictures, and give
 * empty bytes when the source is unavailable or yields nothing.
 */
#include "tools/capture/capture_area.h"

#include "platform/gdiplus/image_encode.h"

#include <QPainter>

namespace capture {
namespace {

std::string Bmp(const QImage& image, int bitsPerPixel) {
    // Any depth other than 32 gives 24 bits per pixel.
    return platform::EncodeBmp(image, bitsPerPixel == 32 ? 32 : 24);
}

// The width x height area at (x, y) of `source`; a size below 1 reaches to the source's edge.
// Off-source parts stay black, as a copy from the screen beyond its edge does.
QImage CopyArea(const QImage& source, int x, int y, int width, int height) {
    if (width <= 0) {
        // Example: on a 1920 wide source, x 100 and width -1 give width 1820.
        width = source.width() - x;
    }
    if (height <= 0) {
        height = source.height() - y;
    }
    if (width <= 0 || height <= 0) {
        return {};
    }
    QImage area(width, height, QImage::Format_RGB32);
    area.fill(Qt::black);
    QPainter painter(&area);
    // Drawing at (-x, -y) puts source pixel (x, y) at the area's top-left; with x negative, the
    // columns left of the source stay black.
    painter.drawImage(QPoint(-x, -y), source);
    return area;
}

} // namespace

QImage CaptureScreenAreaImage(ScreenSource& source, int x, int y, int width, int height, NativeWindow window,
                              int mode) {
    if (!source.Available()) {
        return {};
    }
    // Only width 0 takes this branch, and it replaces the height too; a negative width is left for
    // CopyArea to stretch to the edge.
    if (width == 0) {
        if (window != 0) {
            const auto client = source.ClientRect(window);
            if (!client) {
                return {};
            }
            width = client->width();
            height = client->height();
        } else {
            width = source.ScreenSize().width();
            height = source.ScreenSize().height();
        }
    }
    if (mode == 1) {
        // X11 keeps no picture of a covered window: its own picture is what shows of it.
        const QImage picture = source.Window(window);
        // This path runs before the minimised check, so a minimised window is still read from its
        // own picture.
        return picture.isNull() ? QImage() : CopyArea(picture, x, y, width, height);
    }
    QPoint origin(x, y);
    if (window != 0) {
        if (source.IsMinimised(window)) {
            return {};
        }
        const auto client = source.ClientRect(window);
        if (!client) {
            return {};
        }
        // x and y count from the client origin: a client at (200, 100) and x 10 read screen column
        // 210.
        origin += client->topLeft();
    }
    const QImage screen = source.Screen();
    if (screen.isNull()) {
        return {};
    }
    return CopyArea(screen, origin.x(), origin.y(), width, height);
}

std::string CaptureScreenArea(ScreenSource& source, int x, int y, int width, int height, NativeWindow window,
                              int mode, int bitsPerPixel) {
    const QImage area = CaptureScreenAreaImage(source, x, y, width, height, window, mode);
    return area.isNull() ? std::string() : Bmp(area, bitsPerPixel);
}

std::string CaptureRecordRegion(ScreenSource& source, const RECT& region) {
    // Example: left 10 and right 110 give width 99.
    const int width = region.right - region.left - 1;
    const int height = region.bottom - region.top - 1;
    if (width <= 0 || height <= 0) {
        return {};
    }
    return CaptureScreenArea(source, region.left, region.top, width, height);
}

bool WindowRectOf(ScreenSource& source, NativeWindow window, int& width, int& height) {
    const auto outer = source.OuterRect(window);
    if (!outer) {
        return false;
    }
    width = outer->width();
    height = outer->height();
    return true;
}

NativeWindow WindowUnderMouse(ScreenSource& source) {
    return source.WindowUnderMouse();
}

std::string Snapshot(ScreenSource& source, NativeWindow window) {
    if (!source.Available()) {
        return {};
    }
    // Window 0 means the whole screen; otherwise the window's picture is taken as the source gives
    // it.
    const QImage picture = window == 0 ? source.Screen() : source.Window(window);
    return picture.isNull() ? std::string() : Bmp(picture, 24);
}

} // namespace capture
