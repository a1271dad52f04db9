#pragma once
// What the painting window's routines share across their files: reading a typed number, the
// frame range, and the canvas a drawing goes to.

#include "tools/draw_animation/paint_session.h"

#include <QString>

namespace paint_detail {

// The number at the start of a typed text; 0 when there is none.
int TextNumber(const QString& text);
// A frame number within the session's frames.
bool Valid(const PaintSession& s, int n);
// The back buffer (0), the snapshot (1) or the scratch canvas (2).
PaintCanvas& Target(PaintSession& s, int target);

} // namespace paint_detail
