#pragma once
// The wheel over a scrolled pane scrolls the pane. A control that the wheel changes (a combo box,
// a spin or date box, a slider) would otherwise take every turn of the wheel that passes over it
// on the way down the pane, and change what it shows without the user meaning it; such a control
// takes the wheel only once the user has clicked or tabbed into it. Until then its wheel goes on
// to the pane around it, as the wheel over a label does.

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

namespace platform {

// Gives the rule to the controls under `root` that the wheel changes (not to scroll bars): they
// take the focus only by a click or Tab, never by the wheel, and take the wheel only while they
// have the focus; otherwise the wheel goes on to their parents. Call once the controls are made;
// controls made later do not have the rule.
void WheelOnlyWhenFocused(QWidget* root);

// A pane scrolled by hand, a frame moved within `pane` as `bar` changes: the wheel anywhere over
// `pane` that nothing under the pointer takes turns `bar`, and the controls under `pane` keep
// the rule of WheelOnlyWhenFocused.
void ScrollPaneByWheel(QWidget* pane, QScrollBar* bar);

// A scroll area scrolls by the wheel by itself; the controls it shows keep the rule of
// WheelOnlyWhenFocused, so that the wheel over them scrolls the area.
void ScrollAreaByWheel(QAbstractScrollArea* area);

} // namespace platform
