#pragma once
// The name of the installed family that really draws the first character of a text with a font (after Qt's
// family matching and fallback), for comparing what two fonts show.

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <string>

inline std::string DrawnFace(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? std::string() : runs.front().rawFont().familyName().toStdString();
}
