#pragma once
// The installed face that stands in for a face this machine lacks altogether (neither installed
// nor in the alias table): the one fontconfig matches best for the name, as desktop text systems
// draw such a face, so that text written in it on another machine still shows here.

#include "platform/gdiplus/text_layout.h"

#include <QString>

namespace platform {

// Fontconfig's best installed match for `name`, by the name Qt's font database gives it; empty
// only when no font at all is installed.
QString MatchedFontFamily(const QString& name);

// The installed family that draws text asked for in `name`: the family or its alias target
// (ResolveFontFamily), else fontconfig's best match. Whatever shows a text element's face (the
// renderer and the in-place text box) resolves it here, so both show the same face.
QString DrawingFontFamily(const QString& name);

// Keeps the lines of the face asked for (`face`) in `format` when `installed` stands in for a face
// whose line metrics documents rely on (see font_aliases.h); the renderer and the in-place text
// box lay out by it alike.
void KeepFaceLines(const QString& face, const QString& installed, TextFormatOptions& format);

} // namespace platform
