/*
 * Wraps RegionOverlay in a frameless full-screen top-level widget. Qt mouse and key events are
 * turned into the overlay's canvas coordinates and key codes, and the overlay calls back through
 * the RegionOverlayHost interface to set the cursor, repaint or finish. A right-click menu opens
 * the size window or closes the overlay. OpenRegionOverlay grabs the screen first and builds the
 * widget only when it has a picture.
 */
#include "tools/capture/region_overlay_window.h"

#include "tools/capture/region_size_window.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace capture {

int OverlayKeyCode(int qtKey) {
    // Return and keypad Enter both give 13; 0 means unhandled and sends the key on to QWidget.
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kVkReturn;
    case Qt::Key_Left:
        return kVkLeft;
    case Qt::Key_Up:
        return kVkUp;
    case Qt::Key_Right:
        return kVkRight;
    case Qt::Key_Down:
        return kVkDown;
    default:
        return 0;
    }
}

RegionSelectOverlay::RegionSelectOverlay(DesignerState& state, const QImage& screen,
                                         std::function<void()> finished, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      overlay_(state, *this, screen), finished_(std::move(finished)) {
    // Every close(), from the menu or from RegionFinished, deletes the widget, so nothing may
    // touch it after that call.
    setAttribute(Qt::WA_DeleteOnClose);
    // The overlay's canvas covers the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves with no button held must arrive too, for the hover pointers.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(0, 0, screen.width(), screen.height());
    menu_ = new QMenu(QStringLiteral("圈选操作"), this);
    menu_->addAction(QStringLiteral("输入圈选区大小"), this, [this] { OpenRegionSizeWindow(); });
    menu_->addAction(QStringLiteral("退出"), this, [this] { close(); });
}

RegionSelectOverlay::~RegionSelectOverlay() = default;

void RegionSelectOverlay::OpenRegionSizeWindow() {
    // exec() blocks until the dialog closes; 确定 changes the region while it is still open.
    RegionSizeWindow window(overlay_, this);
    window.exec();
}

void RegionSelectOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, overlay_.Visible());
}

void RegionSelectOverlay::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        overlay_.MouseDown(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        // The menu opens at the global position, as it is a separate window.
        menu_->popup(event->globalPosition().toPoint());
    }
}

void RegionSelectOverlay::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Every move is passed on; the overlay itself tells hovering from dragging through
    // OverlayMoved.
    overlay_.MouseMove(p.x(), p.y());
}

void RegionSelectOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        overlay_.MouseUp(p.x(), p.y());
    }
}

void RegionSelectOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        overlay_.FinishRegion();
    }
}

void RegionSelectOverlay::keyPressEvent(QKeyEvent* event) {
    const int key = OverlayKeyCode(event->key());
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    overlay_.KeyDown(key);
}

void RegionSelectOverlay::SetPointer(int pointer) {
    setCursor(CursorShapeOf(pointer));
}

void RegionSelectOverlay::CanvasChanged() {
    update();
}

void RegionSelectOverlay::RegionFinished() {
    // The callback runs while the region stored in the state is final and before close() deletes
    // the widget.
    if (finished_) {
        finished_();
    }
    close();
}

RegionSelectOverlay* OpenRegionOverlay(DesignerState& state, ScreenSource& source,
                                       std::function<void()> finished, QString* message) {
    // The screen is read only when the source says it can be.
    const QImage screen = source.Available() ? source.Screen() : QImage();
    if (screen.isNull()) {
        if (message != nullptr) {
            *message = CaptureNotAvailableText();
        }
        return nullptr;
    }
    // No parent: the widget is deleted by its own close.
    auto* overlay = new RegionSelectOverlay(state, screen, std::move(finished));
    // Raised, activated and focused, so the arrow keys and Enter reach keyPressEvent.
    overlay->showFullScreen();
    overlay->raise();
    overlay->activateWindow();
    overlay->setFocus();
    return overlay;
}

} // namespace capture
