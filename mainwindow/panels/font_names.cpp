#include "mainwindow/panels/font_names.h"

#include "platform/gdiplus/font_aliases.h"

#include <QSet>

QStringList PlainFamilyNames(const QStringList& families) {
    QStringList names;
    QSet<QString> seen;
    for (const QString& family : families) {
        const QString name = platform::PlainFontFamilyName(family);
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

QStringList ListFontNames() {
    // The text drawing looks fonts up by the same plain names.
    return platform::PlainInstalledFamilies();
}
