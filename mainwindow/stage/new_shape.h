#pragma once
// New shape elements as the drawing tools make them: a fresh record in a free slot, styled from
// DrawStyle, shown in CurrentFrame, then placed in NewElementLayer and on the undo list.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_host.h"

// A fresh element of `kind` (every field at its start value) with one state for CurrentFrame;
// returns its number. It is in no layer until FinishNewElement.
int StartNewShape(DesignerState& state, short kind);

// The state's pen width and colour, the applied pen colour, the pen type, and a pen made like
// the style's (colour, width, unit and dash style).
void ApplyStylePen(DesignerState& state, int n);

// A solid brush in the style brush's colour, the state's brush colour and the applied brush colour.
void ApplyStyleBrush(DesignerState& state, int n);

// The style of a polygon or path: pen and brush colours in the first state, a pen and a solid
// brush made like the style's, and the style's brush type.
void ApplyOutlineStyle(DesignerState& state, int n);

// Places the state in the dragged box: its left and top, and its width and height (truncated).
void PlaceInBox(FrameState& state, const RECT& box);

// A stage point relative to the element's left and top.
GpPointF RelativeTo(GpPointF p, int left, int top);

// Widens `rect` to hold (x, y).
void WidenRect(RECT& rect, int x, int y);

// Shown up to the last used frame when the host asks for it, then placed in NewElementLayer
// (which records it for undo). The new element is not selected.
void FinishNewElement(DesignerState& state, StageHost& host, int n);
