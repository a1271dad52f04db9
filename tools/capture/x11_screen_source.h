#pragma once
// The screen of the X11 session this program runs on.

#include "platform/x11/shm_screen_reader.h"
#include "tools/capture/screen_source.h"

namespace capture {

// The screen is read through shared memory where the server offers it, else by plain image reads.
class X11ScreenSource : public ScreenSource {
public:
    // Plain image reads only (for comparing the two ways).
    void UseSharedMemory(bool use) { useShm_ = use; }

    bool Available() const override;
    QSize ScreenSize() const override;
    QImage Screen() override;
    QImage Window(NativeWindow window) override;
    std::optional<QRect> ClientRect(NativeWindow window) override;
    std::optional<QRect> OuterRect(NativeWindow window) override;
    bool IsMinimised(NativeWindow window) override;
    bool IsWindow(NativeWindow window) override;
    QString Title(NativeWindow window) override;
    NativeWindow WindowUnderMouse() override;
    NativeWindow ActiveWindow() override;
    QPoint CursorPosition() override;
    void Flash(NativeWindow window) override;

private:
    platform::ShmScreenReader shm_;
    bool useShm_ = true;
};

} // namespace capture
