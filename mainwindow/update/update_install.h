#pragma once
// Putting downloaded update files in place, all or nothing. The plan is made and checked first
// (archives unpacked, names, collisions and links checked); then a journal of the install is
// put on disk in the update's private folder, the folders the plan needs are made, and each
// target is replaced in one step, its old file waiting in the private folder. Any failure puts
// every old file back and removes what was added, so a failed update leaves the installation as
// it was; only when that itself fails is the update reported as partly installed, and the old
// files that could not be put back stay in the private folder. A crash part-way leaves the
// journal, from which the next start finishes or takes back the install (update_recovery.h).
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
                                 update_files::UpdateStaging& staging, const InstallTarget& target,
                                 const UpdateLimits& limits = {});

// The message for targets that could not be restored, their old files kept in `kept` (empty
// when none of them waits there).
QString NotRestoredMessage(const QStringList& notRestored, const QString& kept);

// Marks a kept private folder as reported to the user, so that no later start reports it again.
void MarkReported(const update_files::UpdateStaging& staging);
bool WasReported(const update_files::UpdateStaging& staging);
