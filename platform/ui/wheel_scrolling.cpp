#include "platform/ui/wheel_scrolling.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace platform {
namespace {

bool WheelChanges(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
           (qobject_cast<const QAbstractSlider*>(w) != nullptr &&
            qobject_cast<const QScrollBar*>(w) == nullptr);
}

bool HoldsFocus(const QWidget* control) {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == control || control->isAncestorOf(focus));
}

// Watches the controls: an unfocused control's wheel is ignored, which Qt takes as leave to hand
// the event to the control's parent, as it does for a label's.
class FocusedWheelFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || HoldsFocus(static_cast<QWidget*>(watched))) {
            return false;
        }
        event->ignore();
        return true;
    }
};

// Watches a pane scrolled by hand: the wheel that reaches it (nothing under the pointer took it)
// turns the bar. The bar's own unused wheel, at either end, comes back here and stops.
class PaneWheelFilter : public QObject {
public:
    PaneWheelFilter(QWidget* pane, QScrollBar* bar) : QObject(pane), bar_(bar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (bar_ != nullptr && !forwarding_) {
            forwarding_ = true;
            // Sent, not spontaneous: Qt hands it to no parent when the bar leaves it.
            QWheelEvent turn(bar_->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                             wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                             wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
            QCoreApplication::sendEvent(bar_, &turn);
            forwarding_ = false;
        }
        // The pane took it, even at an end: nothing outside the pane scrolls instead.
        wheel->accept();
        return true;
    }

private:
    QPointer<QScrollBar> bar_;
    bool forwarding_ = false;
};

} // namespace

void WheelOnlyWhenFocused(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    auto* filter = new FocusedWheelFilter(root);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // A drop-down list is a window of its own: its wheel scrolls the list.
        if (!WheelChanges(w) || w->window() != root->window()) {
            continue;
        }
        // The wheel would give the focus, and the next turn would change the control.
        if (w->focusPolicy() == Qt::WheelFocus) {
            w->setFocusPolicy(Qt::StrongFocus);
        }
        w->installEventFilter(filter);
    }
}

void ScrollPaneByWheel(QWidget* pane, QScrollBar* bar) {
    if (pane == nullptr) {
        return;
    }
    WheelOnlyWhenFocused(pane);
    pane->installEventFilter(new PaneWheelFilter(pane, bar));
}

void ScrollAreaByWheel(QAbstractScrollArea* area) {
    if (area == nullptr) {
        return;
    }
    WheelOnlyWhenFocused(area->viewport());
}

} // namespace platform
