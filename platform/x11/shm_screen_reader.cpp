#include "platform/x11/shm_screen_reader.h"

#include "platform/x11/x11_connection.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace platform {
namespace {

// The root window's depth is 24 and its pixels are 32-bit words in the client's byte order: the
// layout of QImage::Format_RGB32.
bool ScreenLayoutFits(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (screen.rem == 0 || screen.data->root_depth != 24 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == 24) {
            return f.data->bits_per_pixel == 32;
        }
    }
    return false;
}

} // namespace

ShmScreenReader::ShmScreenReader() = default;

ShmScreenReader::~ShmScreenReader() {
    Detach();
}

bool ShmScreenReader::Available() {
    if (checked_ != 0) {
        return checked_ > 0;
    }
    xcb_connection_t* c = x11::Connection();
    checked_ = -1;
    if (c == nullptr || !ScreenLayoutFits(c)) {
        return false;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (extension == nullptr || !extension->present) {
        return false;
    }
    const x11::Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version) {
        return false;
    }
    checked_ = 1;
    return true;
}

bool ShmScreenReader::Attach(size_t bytes) {
    if (address_ != nullptr && size_ >= bytes) {
        return true;
    }
    Detach();
    xcb_connection_t* c = x11::Connection();
    shmId_ = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shmId_ < 0) {
        return false;
    }
    address_ = shmat(shmId_, nullptr, 0);
    if (address_ == reinterpret_cast<void*>(-1)) {
        address_ = nullptr;
        shmctl(shmId_, IPC_RMID, nullptr);
        shmId_ = -1;
        return false;
    }
    segment_ = xcb_generate_id(c);
    const x11::Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_shm_attach_checked(c, segment_, static_cast<uint32_t>(shmId_), 0)));
    // Once both sides have it mapped the segment may be marked for removal: it goes when the last
    // of them lets go, also when the program ends abruptly.
    shmctl(shmId_, IPC_RMID, nullptr);
    if (error) {
        shmdt(address_);
        address_ = nullptr;
        shmId_ = -1;
        segment_ = 0;
        return false;
    }
    size_ = bytes;
    return true;
}

void ShmScreenReader::Detach() {
    if (address_ == nullptr) {
        return;
    }
    if (xcb_connection_t* c = x11::Connection(); c != nullptr && segment_ != 0) {
        xcb_shm_detach(c, segment_);
        xcb_flush(c);
    }
    shmdt(address_);
    address_ = nullptr;
    shmId_ = -1;
    segment_ = 0;
    size_ = 0;
}

QImage ShmScreenReader::Read(const QRect& area) {
    if (area.isEmpty() || !Available()) {
        return {};
    }
    const size_t bytes = static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()) * 4;
    if (!Attach(bytes)) {
        checked_ = -1; // the server will not share memory with us: plain reads from now on
        return {};
    }
    xcb_connection_t* c = x11::Connection();
    const x11::Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, x11::RootWindow(), static_cast<int16_t>(area.x()),
                          static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                          static_cast<uint16_t>(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
        nullptr));
    if (!reply || reply->depth != 24 || reply->size < bytes) {
        return {};
    }
    QImage image(area.width(), area.height(), QImage::Format_RGB32);
    const auto* source = static_cast<const uchar*>(address_);
    const size_t row = static_cast<size_t>(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y) {
        std::memcpy(image.scanLine(y), source + row * static_cast<size_t>(y), row);
    }
    return image;
}

} // namespace platform
