#include "mainwindow/panels/font_names.h"

#include <QFontDatabase>
#include <QSet>

QStringList PlainFamilyNames(const QStringList& families) {
    QStringList names;
    QSet<QString> seen;
    for (const QString& family : families) {
        QString name = family;
        // Qt tells families of several foundries apart by a trailing " [foundry]".
        if (name.endsWith(QLatin1Char(']'))) {
            const qsizetype open = name.lastIndexOf(QStringLiteral(" ["));
            if (open > 0) {
                name.truncate(open);
            }
        }
        name = name.trimmed();
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

QStringList ListFontNames() {
    return PlainFamilyNames(QFontDatabase::families());
}
