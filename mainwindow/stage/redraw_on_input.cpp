/*
 * Installed on the application object, the filter sees events for every object before they reach
 * their target. It only asks for a redraw and never consumes or alters an event.
 */
#include "mainwindow/stage/redraw_on_input.h"

#include "document/stage/stage_redraw.h"

#include <QCoreApplication>

RedrawOnInput::RedrawOnInput(DesignerState& state) : state_(state) {
    // Without an application instance no filter is installed, and input then never asks for a
    // redraw.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

RedrawOnInput::~RedrawOnInput() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

// Types not listed here, such as timers, paints and posted calls, never ask for a redraw.
bool RedrawOnInput::MayChangeTheStage(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool RedrawOnInput::eventFilter(QObject* watched, QEvent* event) {
    if (MayChangeTheStage(event->type())) {
        RequestStageRedraw(state_);
    }
    // The base filter's result is passed on, so each event still goes on to its target.
    return QObject::eventFilter(watched, event);
}
