#pragma once
// The folder one export keeps its intermediate files in: a folder of its own inside the work
// folder, so that two exports at once never take each other's files, or one in the temporary
// place when the work folder cannot be written (an installed program). Removed with whatever is
// left in it when the export ends, and the work folder with it once nothing else is in there.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class ExportWorkFolder {
public:
    // `prefix` names the own folder ("<prefix>-XXXXXX").
    ExportWorkFolder(const QString& workFolder, const QString& prefix);
    ~ExportWorkFolder();
    ExportWorkFolder(const ExportWorkFolder&) = delete;
    ExportWorkFolder& operator=(const ExportWorkFolder&) = delete;

    // The own folder; empty when none could be made anywhere.
    const QString& Path() const { return path_; }

private:
    QString workFolder_;
    std::unique_ptr<QTemporaryDir> own_;
    QString path_;
};
