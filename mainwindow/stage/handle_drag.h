#pragma once
// Dragging a handle: the stage's edges, the open text box's edges, or the first selected
// element's edges, control points and rotation centre. (x, y) is the move in stage coordinates.

#include "mainwindow/stage/stage_tool.h"

void DragHandle(StageContext& c, int x, int y, int keys);

// The element's gradient made again from its state's two points (canvas coordinates) with the
// colours it has; nothing for a state with fewer points.
void RebuildElementGradient(const DesignerState& state, ElementRecord& e, const FrameState& s);
