#pragma once
// The stage's working values at the window's first activation, before anything is drawn: the
// point and path defaults, the canvas (white, of the size kept in the settings, placed on the back
// buffer), the frame and handle pens, the drawing style and the text in progress (宋体, 12 pixels).

#include "document/designer_state.h"
#include "platform/gdiplus/flat_startup.h"

// Starts GDI+ (never shut down explicitly) and returns its token.
ULONG_PTR GdiplusStart(int version = 1);

// Sets those values on `state`, whose back buffers exist already: the canvas, `canvasWidth` x
// `canvasHeight` (each 1 to kDraftMaxCanvasSide), is placed on them by the rule of every layout.
void InitialiseStageValues(DesignerState& state, int canvasWidth, int canvasHeight);
