#include "platform/ui/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QRect PlaceWindowInside(const QRect& frame, const QRect& area) {
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - width);
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - height);
    return QRect(x, y, width, height);
}

namespace {

bool Maximised(const QWidget& window) {
    return (window.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) != 0;
}

// The frame the window manager reports around a shown window; none before it has framed it.
QMargins ReportedFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return window.isVisible() && handle != nullptr ? handle->frameMargins() : QMargins();
}

} // namespace

QMargins FrameMarginsAround(const QWidget* owner) {
    // A window of ordinary size is framed alike; a maximised one loses its borders with most
    // window managers, so that it tells only when nothing else does.
    if (owner != nullptr && !Maximised(*owner)) {
        if (const QMargins seen = ReportedFrame(*owner); !seen.isNull()) {
            return seen;
        }
    }
    QMargins maximised = owner != nullptr ? ReportedFrame(*owner) : QMargins();
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        // A window not yet mapped has no frame to tell of.
        if ((w->windowFlags() & Qt::FramelessWindowHint) != 0 || w->windowHandle() == nullptr ||
            !w->windowHandle()->isExposed()) {
            continue;
        }
        const QMargins seen = ReportedFrame(*w);
        if (!seen.isNull() && !Maximised(*w)) {
            return seen;
        }
        if (maximised.isNull()) {
            maximised = seen;
        }
    }
    return maximised;
}

namespace {

bool Placeable(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    if (!window.isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
        type == Qt::Desktop || window.testAttribute(Qt::WA_DontShowOnScreen)) {
        return false;
    }
    // Frameless and full-screen windows (a screen overlay) cover what they choose.
    return (window.windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)) == 0 &&
           !Maximised(window);
}

const QWidget* OwnerOf(const QWidget& window) {
    return window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
}

QRect AreaFor(const QWidget& window) {
    const QWidget* owner = OwnerOf(window);
    const QScreen* screen = owner != nullptr && owner->isVisible() ? owner->screen() : window.screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

void PlaceWindowFrame(QWidget& window, const QRect& frame, const QMargins& margins) {
    const QRect client = frame.marginsRemoved(margins);
    const QRect wanted(client.topLeft(), client.size().expandedTo(window.minimumSize()));
    if (wanted != window.geometry()) {
        window.setGeometry(wanted);
    }
}

void WindowPlacement::Place(QWidget& window) {
    const QRect area = AreaFor(window);
    if (!Placeable(window) || area.isEmpty()) {
        return;
    }
    // Until the window manager frames the window, the frame is the one the program's framed
    // windows have; it is mended once the real one is reported.
    const QWidget* owner = OwnerOf(window);
    const QMargins own = ReportedFrame(window); // shown before
    const QMargins margins = own.isNull() ? FrameMarginsAround(owner) : own;
    awaitingFrame_.push_back(&window);
    if (auto* self = dynamic_cast<PlacesItself*>(&window)) {
        self->PlaceIn(area, margins);
        return;
    }
    QRect frame = QRect(window.pos(), window.size()).marginsAdded(margins);
    if (!window.testAttribute(Qt::WA_Moved)) {
        // Not placed by the program or the user: over its owner, or in the screen's middle.
        frame.moveCenter(owner != nullptr && owner->isVisible() ? owner->frameGeometry().center()
                                                                : area.center());
    }
    PlaceWindowFrame(window, PlaceWindowInside(frame, area), margins);
}

void WindowPlacement::Mend(QWidget& window) {
    const QMargins margins = ReportedFrame(window);
    if (margins.isNull()) {
        return; // not framed yet
    }
    std::erase(awaitingFrame_, &window);
    const QRect area = AreaFor(window);
    if (area.isEmpty() || !Placeable(window)) {
        return;
    }
    if (auto* self = dynamic_cast<PlacesItself*>(&window)) {
        self->PlaceIn(area, margins);
    } else {
        PlaceWindowFrame(window, PlaceWindowInside(window.geometry().marginsAdded(margins), area), margins);
    }
}

WindowPlacement::WindowPlacement(QApplication& app)
    : app_(app), frameExtents_(this, [this](platform::NativeWindow id) { FrameReported(id); }) {
    app_.installEventFilter(this);
}

WindowPlacement::~WindowPlacement() {
    app_.removeEventFilter(this);
}

void WindowPlacement::FrameReported(platform::NativeWindow id) {
    for (const QPointer<QWidget>& w : std::vector(awaitingFrame_)) {
        if (w != nullptr && w->internalWinId() == id) {
            Mend(*w);
        }
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            Place(*static_cast<QWidget*>(watched));
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        std::erase_if(awaitingFrame_,
                      [watched](const QPointer<QWidget>& w) { return w == nullptr || w == watched; });
        break;
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
        // The window manager has mapped or moved the window: its frame may be known now.
        for (const QPointer<QWidget>& w : std::vector(awaitingFrame_)) {
            if (w != nullptr && (w == watched || w->windowHandle() == watched)) {
                Mend(*w);
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
