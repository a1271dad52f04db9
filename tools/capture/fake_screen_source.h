#pragma once
// A screen for tests: a picture, windows given as rectangles on it (their pictures are the parts
// of the screen they cover), a pointer and an active window the test sets.

#include "tools/capture/screen_source.h"

#include <map>
#include <vector>

namespace capture {

class FakeScreenSource : public ScreenSource {
public:
    struct FakeWindow {
        QRect Client; // screen coordinates
        QRect Outer;  // with a frame; the client rectangle when empty
        bool Minimised = false;
        QString Title;
    };

    explicit FakeScreenSource(QImage screen = {}, bool available = true);

    void SetScreen(QImage screen) { screen_ = std::move(screen); }
    void AddWindow(NativeWindow id, FakeWindow window) { windows_[id] = std::move(window); }
    void RemoveWindow(NativeWindow id) { windows_.erase(id); }
    void SetWindowUnderMouse(NativeWindow id) { underMouse_ = id; }
    void SetActiveWindow(NativeWindow id) { active_ = id; }
    void SetCursor(QPoint p) { cursor_ = p; }
    int ScreenReads() const { return screenReads_; }

    bool Available() const override { return available_; }
    QSize ScreenSize() const override { return screen_.size(); }
    QImage Screen() override;
    QImage Window(NativeWindow window) override;
    std::optional<QRect> ClientRect(NativeWindow window) override;
    std::optional<QRect> OuterRect(NativeWindow window) override;
    bool IsMinimised(NativeWindow window) override;
    bool IsWindow(NativeWindow window) override { return windows_.count(window) > 0; }
    QString Title(NativeWindow window) override;
    NativeWindow WindowUnderMouse() override { return underMouse_; }
    NativeWindow ActiveWindow() override { return active_; }
    QPoint CursorPosition() override { return cursor_; }
    void Flash(NativeWindow window) override { flashed_.push_back(window); }
    const std::vector<NativeWindow>& Flashed() const { return flashed_; }

private:
    QImage screen_;
    bool available_ = true;
    std::map<NativeWindow, FakeWindow> windows_;
    NativeWindow underMouse_ = 0;
    NativeWindow active_ = 0;
    QPoint cursor_;
    int screenReads_ = 0;
    std::vector<NativeWindow> flashed_;
};

} // namespace capture
