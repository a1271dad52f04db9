#include "platform/ui/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect PlaceWindowInside(const QRect& frame, const QRect& area) {
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - width);
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - height);
    return QRect(x, y, width, height);
}

QMargins FrameMarginsAround(const QWidget* owner) {
    if (owner == nullptr || !owner->isVisible()) {
        return {};
    }
    const QRect frame = owner->frameGeometry();
    const QRect inner = owner->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

namespace {

void Place(QWidget& window) {
    const Qt::WindowType type = window.windowType();
    if (!window.isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
        type == Qt::Desktop || window.testAttribute(Qt::WA_DontShowOnScreen)) {
        return;
    }
    // Frameless and full-screen windows (a screen overlay) cover what they choose.
    if ((window.windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)) != 0 ||
        (window.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) != 0) {
        return;
    }
    const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr && owner->isVisible() ? owner->screen() : window.screen();
    if (screen == nullptr) {
        return;
    }
    const QMargins margins = FrameMarginsAround(owner);
    // A window's position is its frame's; its size is without the frame.
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    QRect frame(window.pos(), window.size() + extra);
    if (!window.testAttribute(Qt::WA_Moved)) {
        // Not placed by the program or the user: over its owner, or in the screen's middle.
        const QRect over =
            owner != nullptr && owner->isVisible() ? owner->frameGeometry() : screen->availableGeometry();
        frame.moveCenter(over.center());
    }
    const QRect placed = PlaceWindowInside(frame, screen->availableGeometry());
    const QSize size = placed.size() - extra;
    if (size != window.size()) {
        window.resize(size.expandedTo(window.minimumSize()));
    }
    if (placed.topLeft() != window.pos()) {
        window.move(placed.topLeft());
    }
}

} // namespace

WindowPlacement::WindowPlacement(QApplication& app) : app_(app) {
    app_.installEventFilter(this);
}

WindowPlacement::~WindowPlacement() {
    app_.removeEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        Place(*static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}
