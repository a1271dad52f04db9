#pragma once
// The drawing switch: code that rebuilds the document or captures a frame stops the drawing
// timer first and starts it again afterwards.

#include "document/designer_state.h"

// Stops the drawing timer and keeps it from re-arming.
void DrawingOff(DesignerState& state);

// Allows drawing and starts the timer at once (interval 1) with a redraw asked for; the next
// tick renders and sets the regular interval.
void DrawingOn(DesignerState& state);
