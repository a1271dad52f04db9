#include "platform/x11/cursor_image.h"

#include "platform/x11/x11_connection.h"

#include <xcb/xfixes.h>

#include <cstring>

namespace platform {

std::optional<CursorImage> CurrentCursorImage() {
    xcb_connection_t* c = x11::Connection();
    if (c == nullptr) {
        return std::nullopt;
    }
    // XFixes answers nothing until the client has said which version it speaks.
    static bool versionSaid = false;
    if (!versionSaid) {
        const x11::Reply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        if (!version) {
            return std::nullopt;
        }
        versionSaid = true;
    }
    const x11::Reply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!reply || reply->width == 0 || reply->height == 0) {
        return std::nullopt;
    }
    const int length = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
    if (length < reply->width * reply->height) {
        return std::nullopt;
    }
    QImage image(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    for (int y = 0; y < reply->height; ++y) {
        std::memcpy(image.scanLine(y), pixels + static_cast<size_t>(y) * reply->width,
                    static_cast<size_t>(reply->width) * 4);
    }
    return CursorImage{image, QPoint(reply->xhot, reply->yhot)};
}

} // namespace platform
