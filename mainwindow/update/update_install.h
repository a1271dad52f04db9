#pragma once
// Putting downloaded update files in place, all or nothing. The plan is made and checked first
// (archives read whole, names and collisions checked); then the folders it needs are made, and
// each old file is moved aside into the update's private folder before its new file is renamed
// into its place. Any failure puts every old file back and removes what was added, so a failed
// update leaves the installation as it was; only when that itself fails is the update reported
// as partly installed, and the old files that could not be put back stay in the private folder.
// The last file replaces the program itself (an archive among the last instead brings the
// program inside it).

#include "mainwindow/update/update_plan.h"
#include "mainwindow/update/update_staging.h"

#include <QString>

#include <vector>

struct InstallResult {
    bool Ok = false;
    bool PartlyInstalled = false; // a failure whose undoing failed too: the message says so
    QString Message;              // for the user when it failed
    QString Detail;               // for the log
};

// Installs `files` (in the order of the reply, staged in `staging`) into `target`. When the
// result is PartlyInstalled, `staging` is kept: it holds the old files that are not back.
InstallResult InstallUpdateFiles(const std::vector<StagedDownload>& files,
                                 update_files::UpdateStaging& staging, const InstallTarget& target);
