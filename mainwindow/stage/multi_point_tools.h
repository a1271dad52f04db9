#pragma once
// The polygon and path tools: each press adds a point and the right button finishes the shape.
// While 选择框_自动描点 is ticked a path drag adds points on its own, one per point interval or,
// with 选择框_检测色, where the stage shows the trace colour.

#include "mainwindow/stage/stage_tool.h"

// Appends (x, y) with CurrentPointType. A Bezier point waits until it completes a group of
// three; then (and for every line point) the preview path is made again, the shape's box
// widened and PathLastPoint moved.
void AddPathPoint(StageContext& c, int x, int y);

// One step of the colour trace around (x, y): the first pixel of the square of half side
// TraceRadius, row by row, that the stage shows in TraceColour and that lies at least
// TracePointInterval from PathLastPoint becomes a path point.
void AutoTraceStep(StageContext& c, int x, int y);
