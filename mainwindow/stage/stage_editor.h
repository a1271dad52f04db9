#pragma once
// The stage editor: the handlers of the stage board's mouse and keys as plain routines. x and y
// are board pixels (the canvas origin is taken off here); keys are 1 Ctrl, 2 Shift, 4 Alt,
// added, and compared as a whole (2 is Shift alone). The handlers never draw: they change the
// document and the gesture variables, and the drawing timer's next tick shows the result.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage/stage_host.h"

// Left button down: records the gesture's start and takes the current tool's first step.
void StageMouseDown(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y, int keys);
// Mouse move: the shape in progress, the drag, or (without a gesture) the pointer.
void StageMouseMove(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y, int keys);
// Left button up: finishes the gesture (a new element, a rubber-band selection).
void StageMouseUp(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y, int keys);
// Right button down: ends any gesture; the polygon, path and text tools finish or close theirs.
void StageRightButtonDown(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y,
                          int keys);
// Key down on the board: false when the key is swallowed (Ctrl+Enter), true when it goes on.
bool StageKeyDown(DesignerState& state, StageEditState& edit, StageHost& host, int key, int keys);

// Selects the elements whose centre lies inside DragRect (element-number order).
void RubberBandSelect(DesignerState& state);

// Clears the first run of marked timeline cells and redraws the cells when it cleared any.
void ClearElementRangeMarks(DesignerState& state);

// The key code of Enter as the key handlers compare it.
inline constexpr int kEnterKey = 13;
