/*
 * Builds what the file chooser lists: the entries of its type box, the test of a file name against
 * the chosen entry, and a folder's contents as folders first, then matching files grouped by
 * extension. Extensions are parsed from the entry texts themselves, so matching follows whatever
 * those texts say. It also makes a free "新建文件夹" folder and resolves symbolic links.
 */
#include "mainwindow/filechooser/chooser_listing.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace filechooser {

namespace {

// The extensions of an entry text: the patterns inside its parentheses ("（…）" too), or the whole
// text when it has none; each without a leading "*." ("avi" stands for "*.avi").
QStringList EntryExtensions(const QString& entry) {
    QString patterns = entry;
    // Both ASCII and full-width parentheses are searched, and max keeps whichever one was found,
    // since a missing one gives -1. For example, "声音文件（*.mp3;*.wav）" has only the full-width one.
    const qsizetype open = std::max(entry.indexOf(QLatin1Char('(')), entry.indexOf(QChar(0xFF08)));
    if (open >= 0) {
        qsizetype close = entry.indexOf(QLatin1Char(')'), open);
        if (close < 0) {
            close = entry.indexOf(QChar(0xFF09), open);
        }
        patterns = entry.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    QStringList extensions;
    for (QString pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern.startsWith(QLatin1String("*."))) {
            // "*.*" becomes "*", but entry 0 never reaches this matching, because NameMatchesType
            // passes every name for index 0 or below.
            pattern = pattern.mid(2);
        }
        if (!pattern.isEmpty()) {
            extensions.push_back(pattern);
        }
    }
    return extensions;
}

} // namespace

const QStringList& ChooserTypeEntries() {
    static const QStringList entries = {
        QStringLiteral("所有文件(*.*)"),
        QStringLiteral("文本文件(*.txt;*.ini)"),
        QStringLiteral("图片文件(*.jpg;*.gif;*.bmp;*.png)"),
        QStringLiteral("声音文件（*.mp3;*.wav）"),
        QStringLiteral("视频文件（*.mp4;*.flv;avi）"),
        QStringLiteral("*.bmp"),
        QStringLiteral("*.gif"),
        QStringLiteral("*.jpg"),
        QStringLiteral("*.png"),
        QStringLiteral("*.txt"),
        QStringLiteral("*.ini"),
    };
    return entries;
}

bool NameMatchesType(const QString& name, int typeIndex) {
    const QStringList& entries = ChooserTypeEntries();
    // Index 0 (所有文件), a negative index or one past the list accepts every name.
    if (typeIndex <= 0 || typeIndex >= entries.size()) {
        return true;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot never matches a typed entry. Only the text after the last dot is
    // compared, case-insensitively, so "a.tar.gz" is compared as "gz" and "PIC.PNG" matches entry
    // 2.
    if (dot < 0) {
        return false;
    }
    const QString extension = name.mid(dot + 1);
    return EntryExtensions(entries[typeIndex]).contains(extension, Qt::CaseInsensitive);
}

QString NameExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringLiteral("无") : name.mid(dot + 1);
}

void GroupNamesByExtension(std::vector<ChooserEntry>& names) {
    // A stable partition by the first appearance of each extension.
    std::vector<ChooserEntry> grouped;
    grouped.reserve(names.size());
    std::vector<bool> taken(names.size(), false);
    for (size_t i = 0; i < names.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        const QString extension = NameExtension(names[i].Caption);
        // Scanning from i and marking taken entries keeps the order inside each group and orders
        // the groups by first appearance. For example, a.png, b.jpg, c.png becomes a.png, c.png,
        // b.jpg. Names without a dot all share the group 无.
        for (size_t j = i; j < names.size(); ++j) {
            if (!taken[j] && NameExtension(names[j].Caption).compare(extension, Qt::CaseInsensitive) == 0) {
                taken[j] = true;
                grouped.push_back(std::move(names[j]));
            }
        }
    }
    names = std::move(grouped);
}

std::vector<ChooserEntry> ListFolderEntries(const QString& folder, int typeIndex) {
    std::vector<ChooserEntry> folders;
    std::vector<ChooserEntry> files;
    const QDir dir(folder);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        // Names beginning with a dot are left out, while other hidden and system entries stay
        // listed.
        if (name.startsWith(QLatin1Char('.'))) {
            continue;
        }
        // isDir follows a symbolic link, so a link to a folder is entered like one.
        if (info.isDir()) {
            folders.push_back({name, info.filePath(), true});
        } else if (NameMatchesType(name, typeIndex)) {
            files.push_back({name, info.filePath(), false});
        }
    }
    GroupNamesByExtension(files);
    folders.insert(folders.end(), std::make_move_iterator(files.begin()),
                   std::make_move_iterator(files.end()));
    return folders;
}

QString MakeNewFolder(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return {};
    }
    const QString base = QStringLiteral("新建文件夹");
    // The first free name; a bound keeps a folder full of such names from looping for ever.
    for (int n = -1; n < 100000; ++n) {
        const QString name = n < 0 ? base : base + QString::number(n);
        // A dangling symbolic link fails exists() yet still holds the name, so isSymLink is
        // checked as well.
        if (QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink()) {
            continue;
        }
        return dir.mkdir(name) ? dir.filePath(name) : QString();
    }
    return {};
}

QString ResolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        return path;
    }
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty when the link's target does not exist; the raw link target is
    // returned then.
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace filechooser
