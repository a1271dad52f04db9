/*
 * Posts synthetic mouse and wheel events to a widget through the event loop. The button and action
 * codes select the events and their order. The QPointer is checked again after each wait, because
 * WaitMilliseconds processes events and the widget can be destroyed meanwhile.
 */
#include "mainwindow/simulate_click.h"

#include "document/helpers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace {

void Post(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    // The event carries both positions: the global one is the widget point mapped to the screen.
    const QPointF global = widget->mapToGlobal(point);
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(type, point, global, button, buttons, Qt::NoModifier));
}

} // namespace

void SimulateWindowClick(QWidget* widget, int x, int y, int button, int action, int delay) {
    QPointer<QWidget> target(widget);
    if (target == nullptr) {
        return;
    }
    const QPointF p(x, y);
    Qt::MouseButton b = Qt::NoButton;
    switch (button) {
    case 0:
        b = Qt::LeftButton;
        break;
    case 1:
        b = Qt::RightButton;
        break;
    case 2:
        b = Qt::MiddleButton;
        break;
    case 3:
        // The move carries the right button as held, as the recorded commands expect.
        Post(target, QEvent::MouseMove, p, Qt::NoButton, Qt::RightButton);
        return;
    default:
        return;
    }
    // The lambdas capture target by reference, so each call posts to the widget as it is at that
    // moment.
    auto press = [&] {
        Post(target, QEvent::MouseButtonPress, p, b, b);
    };
    auto release = [&] {
        Post(target, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
    };
    auto doubleClick = [&] {
        Post(target, QEvent::MouseButtonDblClick, p, b, b);
    };
    switch (action) {
    case 0:
        press();
        // Events run during the wait, so the press is delivered before the release is posted.
        WaitMilliseconds(delay);
        if (target != nullptr) {
            release();
        }
        return;
    case 1:
        press();
        release();
        // A left double click posts two press-release pairs, with the delay between them. Other
        // buttons post one pair and then a double-click event, with no wait.
        if (button == 0) {
            WaitMilliseconds(delay);
            if (target != nullptr) {
                press();
                release();
            }
        } else {
            doubleClick();
        }
        return;
    case 2:
        press();
        return;
    case 3:
        release();
        return;
    case 4:
        if (button == 0) {
            if (auto* pushButton = qobject_cast<QAbstractButton*>(target.data())) {
                // Queued, so the click runs from the event loop after the events posted earlier.
                QMetaObject::invokeMethod(pushButton, &QAbstractButton::click, Qt::QueuedConnection);
            }
        }
        return;
    case 6:
    case 7:
        if (button == 0) {
            doubleClick();
        } else if (button == 2) {
            // 120 is one wheel notch in Qt's angle units; positive scrolls up.
            const int delta = action == 6 ? 120 : -120;
            QCoreApplication::postEvent(target, new QWheelEvent(p, target->mapToGlobal(p), QPoint(),
                                                                QPoint(0, delta), Qt::MiddleButton,
                                                                Qt::NoModifier, Qt::NoScrollPhase, false));
        }
        return;
    default:
        if (button == 0) {
            doubleClick();
        }
        return;
    }
}
