#pragma once
// The font and lines of the in-place text box: the face, size and line layout the renderer will
// draw the typed text with.

#include "platform/gdiplus/text_layout.h"

#include <QFont>
#include <QString>

// `face` resolved as the renderer resolves a text's face (alias table, else fontconfig's best
// match, with the same fallback for characters the face lacks), bold and italic as asked (drawn
// emboldened or slanted where the family has no such face, as the renderer draws them), `pixels`
// high whatever the screen's resolution, as the stage draws in pixels.
QFont TextBoxFont(const QString& face, bool bold, bool italic, int pixels);

// The layout the renderer gives a text element in `face`: the default string format, with the
// lines of the Windows face where another face stands in for it.
platform::TextFormatOptions TextBoxFormat(const QString& face);
