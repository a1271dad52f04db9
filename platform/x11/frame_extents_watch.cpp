#include "platform/x11/frame_extents_watch.h"

#include "platform/x11/x11_connection.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace platform {

FrameExtentsWatch::FrameExtentsWatch(QObject* context, std::function<void(NativeWindow)> changed)
    : context_(context), changed_(std::move(changed)), frameExtents_(x11::Atom("_NET_FRAME_EXTENTS")) {
    if (frameExtents_ != XCB_ATOM_NONE && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

FrameExtentsWatch::~FrameExtentsWatch() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->atom == frameExtents_) {
        // Qt takes the new frame in when this filter lets the event through.
        const NativeWindow window = notify->window;
        QTimer::singleShot(0, context_, [changed = changed_, window] { changed(window); });
    }
    return false;
}

} // namespace platform
