#pragma once
// Clicking our own widgets by posting mouse events, for the tool commands, the recording window
// and the region overlay. Posted events arrive in order through the event loop, as window
// messages would.

class QWidget;

// `button`: 0 left, 1 right, 2 middle, 3 move. `action`: 0 click, 1 double click, 2 press,
// 3 release, 4 a button's click (left only), 6 wheel up, 7 wheel down (middle only); other values
// post a double-click event for the left button and nothing for the others. `delay` (ms, 0 none)
// is waited between the press and the release of a click and before the second click of a
// double click, with events processed meanwhile. (x, y) is in the widget's pixels; a wheel event
// goes to the same point.
void SimulateWindowClick(QWidget* widget, int x, int y, int button, int action, int delay);
