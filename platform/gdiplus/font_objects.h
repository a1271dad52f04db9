#pragma once
// The native font, font family, font collection, string format and effect objects behind their
// handles (see objects.h for the others).

#include "platform/gdiplus/flat_effect.h"
#include "platform/gdiplus/flat_font.h"
#include "platform/gdiplus/objects.h"
#include "platform/gdiplus/text_layout.h"

#include <QFont>
#include <QString>

#include <vector>

struct GpFontFamily : GpObject {
    QString name;      // as it was asked for: GetFamilyName returns it
    QString installed; // the installed family that draws it

    // Keeps the asked face's lines in the layout when a substitute draws a face whose line
    // metrics documents rely on (see platform/gdiplus/font_aliases.h).
    void KeepFaceLines(platform::TextFormatOptions& options) const;
};

struct GpFontCollection : GpObject {
    std::vector<QString> families; // installed families, as GDI+ lists them
};

struct GpFont : GpObject {
    GpFontFamily family;
    REAL emSize = 0;
    int style = 0;
    GpUnit unit = UnitWorld;

    // The size of the em in pixels on a surface of the given resolution (world units count as
    // pixels: the surface's transform scales them).
    double PixelSize(double dpi) const;
    QFont ToQFont(double dpi) const;
};

struct GpStringFormat : GpObject {
    LANGID language = 0;
    platform::TextFormatOptions options;
    GpStringDigitSubstitute digitSubstitute = StringDigitSubstituteUser;
    LANGID digitLanguage = 0;
    std::vector<GpCharacterRange> ranges;
};

struct CGpEffect : GpObject {
    GUID kind{};
    BlurParams blur{0, 0};
};
