#pragma once
// What an update puts where, decided before anything of the installation changes: every
// downloaded file and every file of its archives becomes one target, the folders they need are
// named, and a plan whose paths collide is refused whole (two files for one target, a file where
// a folder must be, a path into the private folder). Archive entries are unpacked into the
// private folder here; nothing outside it is written.

#include "mainwindow/update/update_staging.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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
    // renameat(2) by default; tests put a failing one in its place.
    std::function<int(int fromFolder, const char* from, int toFolder, const char* to)> Rename;
};

struct PlannedFile {
    QString Target;     // absolute path
    QString StagedName; // its bytes in the private folder
    bool Program = false;
};

struct InstallPlan {
    std::vector<PlannedFile> Files; // in the order they are put in place
    QStringList NewFolders;         // absolute paths, each after its parent
};

struct PlanResult {
    bool Ok = false;
    QString Message; // for the user when refused
    QString Detail;  // for the log
    InstallPlan Plan;
};

// The plan for `files` (in the order of the reply; the last file that is no archive replaces the
// program). Archives are read whole and checked before any of their entries is used.
PlanResult PlanInstall(const std::vector<StagedDownload>& files, const update_files::UpdateStaging& staging,
                       const InstallTarget& target);
