#pragma once
// What a folder holds, for comparing before and after: every entry under it by relative path,
// with a file's bytes, "<folder>" for a folder, and a link's target.

#include "platform/files/whole_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <map>
#include <string>

inline std::map<std::string, std::string> Snapshot(const QString& folder) {
    std::map<std::string, std::string> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        std::string& entry = files[QDir(folder).relativeFilePath(path).toStdString()];
        if (info.isSymLink()) {
            entry = "<link " + info.symLinkTarget().toStdString() + ">";
        } else if (info.isDir()) {
            entry = "<folder>";
        } else {
            entry = platform::ReadWholeFile(path);
        }
    }
    return files;
}
