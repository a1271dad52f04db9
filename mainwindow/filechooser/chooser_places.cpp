/*
 * Finds the chooser's places on the system: a standard folder for each place, falling back to the
 * home folder; the roots of the computer, with "/" ahead of the other ready volumes; and the local
 * files of an XBEL recently-used list, newest first. The three functions share no state and can be
 * called in any order, and each one asks the system again on every call.
 */
#include "mainwindow/filechooser/chooser_places.h"

#include "platform/files/named_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>
#include <vector>

namespace filechooser {

QString PlaceFolder(ChooserPlace place) {
    QStandardPaths::StandardLocation location = QStandardPaths::HomeLocation;
    switch (place) {
    case ChooserPlace::Home:
        location = QStandardPaths::HomeLocation;
        break;
    case ChooserPlace::Documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    case ChooserPlace::Pictures:
        location = QStandardPaths::PicturesLocation;
        break;
    case ChooserPlace::Desktop:
        location = QStandardPaths::DesktopLocation;
        break;
    }
    const QString folder = QStandardPaths::writableLocation(location);
    // writableLocation gives an empty text when the location cannot be found, so the home folder
    // takes its place.
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QStringList ComputerRoots() {
    // "/" is put in ahead of the loop, so the sort below never moves it behind a volume whose path
    // sorts earlier.
    QStringList roots{QStringLiteral("/")};
    QStringList others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A root already listed is skipped, which includes "/" itself and a path that is mounted
        // twice.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()) &&
            !others.contains(volume.rootPath())) {
            others.push_back(volume.rootPath());
        }
    }
    others.sort();
    return roots + others;
}

QStringList RecentFiles(const QString& xbelPath) {
    const QString path = xbelPath.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                   QStringLiteral("/recently-used.xbel")
                             : xbelPath;
    // Another program's file in the user's folders: whatever lies there (a pipe) must not hold
    // the chooser, and a list of recent files is small.
    constexpr std::uint64_t kMaxRecentListBytes = 16u << 20;
    // The read is capped at kMaxRecentListBytes; any failure, including a file that is missing or
    // too large, gives an empty list.
    const platform::NamedFileRead file = platform::ReadNamedFile(path, kMaxRecentListBytes);
    if (!file.Ok()) {
        return {};
    }
    std::vector<std::pair<QDateTime, QString>> entries;
    QXmlStreamReader xml(QByteArray::fromStdString(*file.Bytes));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("bookmark")) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QUrl url(attributes.value(QLatin1String("href")).toString());
        if (!url.isLocalFile()) {
            continue;
        }
        QDateTime when =
            QDateTime::fromString(attributes.value(QLatin1String("visited")).toString(), Qt::ISODate);
        const QDateTime modified =
            QDateTime::fromString(attributes.value(QLatin1String("modified")).toString(), Qt::ISODate);
        // The later of the two dates wins. For example, visited 2020 and modified 2021 give 2021.
        // When neither date parses, the entry's date stays invalid.
        if (!when.isValid() || (modified.isValid() && modified > when)) {
            when = modified;
        }
        entries.emplace_back(when, url.toLocalFile());
    }
    // The sort is stable, so entries with equal dates keep their order in the file.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList files;
    for (const auto& entry : entries) {
        // Only the first, newest copy of a path is kept, and a file that no longer exists is left
        // out.
        if (!files.contains(entry.second) && QFileInfo::exists(entry.second)) {
            files.push_back(entry.second);
        }
    }
    return files;
}

} // namespace filechooser
