#pragma once
// The install's journal: written into the private folder, and put on disk, before the first file
// of the installation is replaced. It names every target with the file that replaces it (by its
// inode, which a rename keeps), so that after a crash the next start can tell which targets hold
// their new file and finish or take back the install.

#include "mainwindow/update/update_staging.h"

#include <QString>
#include <QStringList>

#include <string_view>
#include <sys/types.h>
#include <vector>

namespace update_files {

struct JournalFile {
    QString Relative;   // the target, inside the program's folder
    QString StagedName; // the new file in the private folder until it goes in
    dev_t Device = 0;   // the new file's identity
    ino_t Inode = 0;
    bool HadOld = false; // the target existed before the install
};

struct UpdateJournal {
    QStringList NewFolders; // inside the program's folder, each after its parent
    std::vector<JournalFile> Files;
};

// A path that stays inside the folder it is taken from: relative, no empty, "." or ".." part.
bool IsInsidePath(const QString& path);

// Where the old file of `file` waits when the file system cannot exchange two names.
QString KeptOldName(size_t file);

// Writes the journal whole (a new file renamed into place) and puts it on disk.
bool WriteJournal(const UpdateStaging& staging, const UpdateJournal& journal);

struct JournalRead {
    bool Present = false; // a journal is there
    bool Ok = false;      // and it could be read whole
    UpdateJournal Journal;
};
JournalRead ReadJournal(const UpdateStaging& staging);

// The journal's text; not Ok unless it is whole and every path in it stays inside the program's
// folder (and every staged name inside the private folder).
JournalRead ParseJournal(std::string_view text);

} // namespace update_files
