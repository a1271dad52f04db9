#pragma once
// The screen of the X11 session this program runs on.

#include "tools/capture/screen_source.h"

namespace capture {

class X11ScreenSource : public ScreenSource {
public:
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
};

} // namespace capture
