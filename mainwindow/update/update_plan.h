#pragma once
// What an update puts where, decided before anything of the installation changes: every
// downloaded file and every file of its archives becomes one target, the folders they need are
// named, and a plan whose paths collide is refused whole (two files for one target, a file where
// a folder must be, a name reserved for the update's private folders, a folder that is a link
// which the update never writes through). Archive entries are unpacked into the private folder
// here, piece by piece within the same byte limits as the downloads; nothing outside it is
// written.

#include "mainwindow/update/update_staging.h"
#include "mainwindow/update/update_transaction.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The largest update file taken (a download or an archive's entry), and the most that one update
// may bring in all: its downloads and what their archives unpack, counted together.
inline constexpr qint64 kMaxUpdateFileBytes = 256LL * 1024 * 1024;
inline constexpr qint64 kMaxUpdateTotalBytes = 512LL * 1024 * 1024;

struct UpdateLimits {
    qint64 MaxFileBytes = kMaxUpdateFileBytes;
    qint64 MaxTotalBytes = kMaxUpdateTotalBytes;
};

// A download as it lies in the private folder.
struct StagedDownload {
    QString Name;       // the plain file name from the reply
    QString StagedName; // its file in the private folder
};

// Where an update goes: the program's folder and the program file itself.
struct InstallTarget {
    InstallTarget(QString folder = {}, QString programPath = {})
        : Folder(std::move(folder)), ProgramPath(std::move(programPath)) {}

    QString Folder;
    QString ProgramPath;
    // renameat2(2) by default; tests put a failing one in its place.
    update_files::RenameFunction Rename;
};

struct PlannedFile {
    QString Relative;   // its path inside the program's folder
    QString Target;     // absolute path, for messages
    QString StagedName; // its bytes in the private folder
    bool Program = false;
};

struct InstallPlan {
    std::vector<PlannedFile> Files; // in the order they are put in place
    QStringList NewFolders;         // paths inside the program's folder, each after its parent
};

struct PlanResult {
    bool Ok = false;
    QString Message; // for the user when refused
    QString Detail;  // for the log
    InstallPlan Plan;
};

// The plan for `files` (in the order of the reply; the last file that is no archive replaces the
// program, which must lie in the program's folder). Each archive entry's path is checked before
// its bytes are unpacked, and its bytes are counted as they are.
PlanResult PlanInstall(const std::vector<StagedDownload>& files, const update_files::UpdateStaging& staging,
                       const InstallTarget& target, const UpdateLimits& limits = {});
