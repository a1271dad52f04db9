#pragma once
// The preview of the shape being drawn, shown over the frame while RubberBandState is above 0,
// chosen by CurrentTool. Reads only the stage mouse state; changes nothing of the document.

#include "document/designer_state.h"

void DrawPreview(DesignerState& state, GdiplusGraphics& g);
