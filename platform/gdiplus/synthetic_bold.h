#pragma once
// Bold text in a face that has no bold face of its own. Qt thickens such a face by an em/24 in
// every direction while glyphs fit its cache, which fills the thin horizontal strokes of a Song
// face until it reads as a Hei face, and not at all at larger sizes. Here the face's own outlines
// are widened sideways only, as Windows emboldens, at every size.

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace platform {

// Whether the run asks for bold in a face that is not bold (the run is then drawn here).
bool NeedsSyntheticBold(const QGlyphRun& run);

// Draws a laid-out run with the painter's pen brush, `origin` added to its glyph positions.
void DrawGlyphRun(QPainter& painter, const QGlyphRun& run, const QPointF& origin);

// The run's outlines at its glyph positions (one closed outline per stroke once widened).
QPainterPath GlyphRunOutline(const QGlyphRun& run);

} // namespace platform
