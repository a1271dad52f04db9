#pragma once
// A top-level window's frame as the X server has it, for the tests that run a real window manager:
// the frame appears only once the window manager has reparented the window into one.

#include "platform/x11/window_queries.h"

#include <QRect>
#include <QWidget>

#include <optional>
#include <string>

// How long the window manager gets to frame a window and the program to place it, in ms.
inline constexpr int kFrameBound = 3000;

// The window's frame, or nothing while the window manager has not put one around it.
inline std::optional<QRect> ServerFrame(const QWidget& window) {
    const auto id = static_cast<platform::NativeWindow>(window.winId());
    const std::optional<QRect> outer = platform::WindowOuterRect(id);
    const std::optional<QRect> client = platform::WindowClientRect(id);
    if (!outer || !client || *outer == *client || !outer->contains(*client)) {
        return std::nullopt;
    }
    return outer;
}

// "x,y wxh", for a failure's message.
inline std::string RectText(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}
