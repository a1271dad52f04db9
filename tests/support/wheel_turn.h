#pragma once
// The mouse wheel turned as the window system delivers it: to the widget under the pointer, as a
// spontaneous event, so that Qt gives the focus a control takes by the wheel and hands the event
// to the parents when a widget leaves it. (An event sent with QApplication::sendEvent does
// neither.)

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

// Turns the wheel `notches` steps at `at` of the top-level `window`: positive away from the user
// (up the page), negative toward. Returns the widget under the pointer, which got the event.
inline QWidget* TurnWheelAt(QWidget* window, QPoint at, int notches) {
    QWidget* target = window->childAt(at);
    if (target == nullptr) {
        target = window;
    }
    QWheelEvent wheel(target->mapFrom(window, QPointF(at)), window->mapToGlobal(QPointF(at)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
    return target;
}

// Turns the wheel over the middle of `w` (which must show there, under nothing else).
inline QWidget* TurnWheelOver(QWidget* w, int notches) {
    QWidget* window = w->window();
    return TurnWheelAt(window, w->mapTo(window, w->rect().center()), notches);
}
