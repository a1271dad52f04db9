#pragma once
// Which handle and which element lie under a stage point. All coordinates are stage coordinates
// (board pixels minus the canvas origin). The element test is pixel exact: a candidate that
// passes a cheap box test is drawn alone into the hit-test surface (HitTestDC) and the pixel
// under the point and its four neighbours are read back.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage/stage_host.h"

// The colour the hit-test surface is cleared to; a figure drawn exactly in it is not found.
inline constexpr int kHitTestBackground = 0xEBEBEB;

// Edges belong to the rectangle.
int PointInRect(int x, int y, const RECT& rect);
int PointInBounds(int x, int y, int left, int top, int right, int bottom);
// A float rectangle (x, y, width, height), compared with the 1e-7 tolerance.
int PointInRectF(int x, int y, const GpRectF& rect);

// The handle (1..11) under the point, or 0. Only while something is selected, the stage itself
// carries handles (OutsideCanvasClick) or the text box is shown. On a hit the stage pointer
// becomes the handle's; without one the pointer is left as it is.
int HitHandle(DesignerState& state, StageEditState& edit, StageHost& host, int x, int y);

// The topmost element under the point: the highest layer first, in it the element drawn last.
// Released elements and elements not shown in CurrentFrame are passed over; hidden ones are not.
int HitElement(DesignerState& state, int x, int y);

// Whether element e, drawn from its state `stateIndex` (1-based), covers the point or one of
// its four neighbours. Probes outside the surface read as background.
int HitElementExact(DesignerState& state, int e, int stateIndex, int x, int y);

// Shows `code` over the stage unless it is shown already.
void SetStagePointer(StageEditState& edit, StageHost& host, int code);
