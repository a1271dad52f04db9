#pragma once
// Maps the Windows type faces that documents name ("宋体", "Arial", ...) onto fonts installed on
// this machine, so that a text element written on Windows still draws here.

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A family as the user sees it: Qt's name without the " [foundry]" Qt adds when fontconfig lists
// the family under several foundries ("C059 [urw]" and "C059 [UKWN]" are both "C059").
QString PlainFontFamilyName(const QString& family);

// The installed families by their plain names, each once, in Qt's order; private (system UI)
// families left out. The names the font lists show, each of which ResolveFontFamily draws.
QStringList PlainInstalledFamilies();

// The installed family that draws `name`: the family itself when it is installed (ASCII case
// ignored; a plain name whatever foundries list it), else the installed target of its alias, else
// nothing.
std::optional<QString> ResolveFontFamily(const QString& name);

// The installed family for GDI+'s generic families: 0 sans serif, 1 serif, 2 monospace.
QString GenericFontFamily(int which);

// A face's line metrics in design units, as GDI+ reports them.
struct FaceMetrics {
    int em = 0;
    int ascent = 0;
    int descent = 0;
    int lineSpacing = 0;
};

// The Windows face's own line metrics when another installed family draws it (`installed`) and
// the face's metrics are known; documents size text boxes by them, so layout keeps them.
std::optional<FaceMetrics> SubstitutedFaceMetrics(const QString& face, const QString& installed);

// True when the face is a Chinese one (its fallback should prefer a Simplified Chinese face).
bool IsChineseFace(const QString& name);

} // namespace platform
