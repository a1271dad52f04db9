/*
 * Places the controller window at construction by the expected frame, then once more by the frame
 * it actually got. That happens the first time the shown window has non-empty frame margins,
 * reached through either the Show, Move or Resize event filter or the frame-extents watch
 * reporting this window's id.
 */
#include "player/controller_placement.h"

#include "platform/ui/window_placement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

ControllerPlacement::ControllerPlacement(QWidget& window, QPoint corner, QRect screen, QMargins expected)
    : QObject(&window), window_(&window), corner_(corner), screen_(screen),
      frameExtents_(this, [this](platform::NativeWindow id) {
          if (window_ != nullptr && window_->internalWinId() == id) {
              PlaceByOwnFrame();
          }
      }) {
    Place(expected);
    window.installEventFilter(this);
}

void ControllerPlacement::Place(const QMargins& frame) {
    // A 400x300 window with margins 4,30,4,4 wants 408x334 at corner_, which PlaceWindowInside
    // pulls into screen_.
    const QRect wanted(corner_, window_->size().grownBy(frame));
    PlaceWindowFrame(*window_, PlaceWindowInside(wanted, screen_), frame);
}

void ControllerPlacement::PlaceByOwnFrame() {
    const QWindow* handle = window_ != nullptr ? window_->windowHandle() : nullptr;
    if (placedByOwnFrame_ || handle == nullptr || !window_->isVisible()) {
        return;
    }
    const QMargins frame = handle->frameMargins();
    if (frame.isNull()) {
        return; // not framed yet
    }
    placedByOwnFrame_ = true;
    Place(frame);
}

bool ControllerPlacement::eventFilter(QObject* watched, QEvent* event) {
    // The window manager has mapped, moved or sized the window: its frame may be known now.
    if (watched == window_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        PlaceByOwnFrame();
    }
    return QObject::eventFilter(watched, event);
}
