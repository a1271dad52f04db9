#pragma once
// Tells when the window manager sets or changes the frame it has put around one of the program's
// windows (_NET_FRAME_EXTENTS): Qt reads the new frame then, but sends no event for it. Does
// nothing without X11.

#include "platform/x11/screen_capture.h"

#include <QAbstractNativeEventFilter>

#include <functional>

namespace platform {

class FrameExtentsWatch : public QAbstractNativeEventFilter {
public:
    // `changed` runs for the window whose frame changed, from the event loop after Qt has seen
    // the change, while `context` lives.
    FrameExtentsWatch(QObject* context, std::function<void(NativeWindow)> changed);
    ~FrameExtentsWatch() override;
    FrameExtentsWatch(const FrameExtentsWatch&) = delete;
    FrameExtentsWatch& operator=(const FrameExtentsWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QObject* context_;
    std::function<void(NativeWindow)> changed_;
    unsigned frameExtents_ = 0; // the atom; 0 without X11
};

} // namespace platform
