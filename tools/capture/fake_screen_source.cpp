/*
 * Serves capture tests with a fixed screen image and a map of fake windows, each with a client
 * rect, an optional outer rect, a title and a minimised flag. A window's picture is the part of
 * the screen under its client rect, and a window missing from the map counts as gone, or as
 * minimised. screenReads_ counts every call to Screen, including those made through Window(0) and
 * those made while unavailable.
 */
#include "tools/capture/fake_screen_source.h"

namespace capture {

FakeScreenSource::FakeScreenSource(QImage screen, bool available)
    : screen_(screen.convertToFormat(QImage::Format_RGB32)), available_(available) {}

QImage FakeScreenSource::Screen() {
    ++screenReads_;
    // Counted before the check, so reads made while unavailable count too.
    return available_ ? screen_ : QImage();
}

QImage FakeScreenSource::Window(NativeWindow window) {
    if (window == 0) {
        return Screen();
    }
    const auto it = windows_.find(window);
    if (!available_ || it == windows_.end() || it->second.Minimised) {
        return {};
    }
    // Off-screen parts of the client rect come from QImage::copy, which fills pixels outside the
    // image with zeros.
    return screen_.copy(it->second.Client);
}

std::optional<QRect> FakeScreenSource::ClientRect(NativeWindow window) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) {
        return std::nullopt;
    }
    return it->second.Client;
}

std::optional<QRect> FakeScreenSource::OuterRect(NativeWindow window) {
    const auto it = windows_.find(window);
    if (it == windows_.end()) {
        return std::nullopt;
    }
    // An empty outer rect falls back to the client rect, so a test can give only one rect.
    return it->second.Outer.isEmpty() ? it->second.Client : it->second.Outer;
}

bool FakeScreenSource::IsMinimised(NativeWindow window) {
    const auto it = windows_.find(window);
    // An unknown window counts as minimised, which makes CaptureScreenAreaImage give nothing for
    // it.
    return it == windows_.end() || it->second.Minimised;
}

QString FakeScreenSource::Title(NativeWindow window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? QString() : it->second.Title;
}

} // namespace capture
