#include "platform/gdiplus/font_match.h"

#include "platform/gdiplus/font_aliases.h"

#include <QFont>
#include <QFontInfo>

namespace platform {

QString MatchedFontFamily(const QString& name) {
    // Qt asks fontconfig for the faces that match a family it does not have, best first, and
    // loads the first that exists; the font info names the face it loaded.
    QFont font;
    font.setFamilies({name.trimmed()});
    const QString matched = QFontInfo(font).family();
    return ResolveFontFamily(matched).value_or(matched);
}

QString DrawingFontFamily(const QString& name) {
    if (auto installed = ResolveFontFamily(name)) {
        return *installed;
    }
    return MatchedFontFamily(name);
}

void KeepFaceLines(const QString& face, const QString& installed, TextFormatOptions& format) {
    if (const auto lines = SubstitutedFaceMetrics(face, installed)) {
        format.lineAscentEm = double(lines->ascent) / lines->em;
        format.lineSpacingEm = double(lines->lineSpacing) / lines->em;
    }
}

} // namespace platform
