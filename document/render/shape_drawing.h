#pragma once
// Drawing of the vector shapes: line, ellipse, rectangle, polyline, polygon, arrow, path, curve
// and long curve, with the element's own pen and brushes. Colours are applied only when the
// frame's colour differs from the one last applied (RenderCache).

#include "document/element_record.h"

struct RenderPass;

// Kinds 1, 2, 3, 4, 5, 8, 9, 10 and 11; other kinds draw nothing.
void DrawShapeElement(RenderPass& pass, int number, ElementRecord& e, const FrameState& s);

// A box of signed size as the same box from its top-left corner with a size of at least 0.
void NormaliseBox(float& x, float& y, float& width, float& height);

// The stage position of point `p` of a state at (left, top) with the canvas at the origin.
GpPointF StagePoint(int originX, int originY, int left, int top, GpPointF p);

// Rebuilds the element's StagePoints from the state's points at the current origin (and notes
// Left and Top in its render cache). Rebuilt on every draw: keyed on Left and Top alone it
// would miss a change of the points or of the origin, and an element at (0, 0) would never get
// its list.
void BuildStagePoints(const RenderPass& pass, ElementRecord& e, const FrameState& s);

class GdiplusGraphics;
struct DesignerState;

// A filled arrow head whose tip is (x + dx, y + dy), barbs 10 long at 30 degrees: filled with the
// plain brush and outlined with the pen of element `element` when `useElementStyle` is not 0,
// else of the drawing style.
void DrawArrowHead(DesignerState& state, GdiplusGraphics& g, int x, int y, int dx, int dy,
                   int useElementStyle = 0, int element = 0);
