#pragma once
// Computes the selection handles into the state's handle variables (what the stage editor
// hit-tests) and draws them with HandlePen.

#include "document/designer_state.h"

// element above 0: the handles of that element in CurrentFrame (nothing changes when it is not
// shown there); otherwise the handles of (left, top, right, bottom), the canvas itself when
// canvasMode is not 0 (no centre handle).
void ComputeHandleRects(DesignerState& state, GdiplusGraphics& g, int element, int left = 0, int top = 0,
                        int right = 0, int bottom = 0, int canvasMode = 0);

// The handles of the selection: of its bounds when several elements are selected, else of the
// one selected element. False (and nothing drawn) when nothing is selected.
bool DrawSelectionHandles(DesignerState& state, GdiplusGraphics& g);
