#pragma once
// Replacing the files of an install, each in one step so that no target is ever absent: the new
// file and the old one exchange their names (the old one then waits in the private folder), or,
// where the file system cannot exchange names, the old file is first kept under a second name in
// the private folder and the new one is renamed over it. Every step goes through the folder
// descriptors of the installation, never through a link. The same steps finish or take back an
// install that a crash interrupted, from its journal and what lies on disk.

#include "mainwindow/update/birth_time.h"
#include "mainwindow/update/install_folders.h"
#include "mainwindow/update/update_journal.h"
#include "mainwindow/update/update_staging.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace update_files {

// renameat2(2); tests put one in its place that fails or ends the process.
using RenameFunction =
    std::function<int(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)>;

struct StepFailure {
    QString Message; // for the user; empty when nothing failed
    QString Detail;  // for the log
};

class UpdateTransaction {
public:
    // `root` is the program's folder as the messages name it.
    UpdateTransaction(UpdateStaging& staging, InstallFolders& folders, const UpdateJournal& journal,
                      RenameFunction rename, QString root);

    // Reads from disk which targets already hold their new file and where their old ones wait.
    // From then on nothing is taken back that is not shown to be born after the private folder:
    // a journal proves nothing about who made the files it names.
    void ReadState();
    // Every target that does not hold its new file yet still has it waiting.
    bool CanFinish() const;

    // Makes the new folders and puts every file that is not in yet into its place, in order;
    // stops at the first that fails.
    StepFailure Forward();
    // Puts every old file back, newest first, and removes what the install added. Returns the
    // targets that could not be restored; `oldFilesStayAside` tells whether old files of theirs
    // still wait in the private folder.
    QStringList Back(bool* oldFilesStayAside);
    // The targets and folders that Back left in place because nothing shows that the install
    // made them (among those it returned).
    const QStringList& LeftUnproven() const { return unproven_; }
    // Puts the changed folders on disk.
    void Sync();

private:
    struct State {
        bool In = false;      // the target holds the new file
        QByteArray Old;       // where the old file waits in the private folder; empty when none
        bool OldLost = false; // it had one, and it is nowhere
    };

    bool Replace(size_t i);
    bool TakeBack(size_t i);
    // Whether the entry `leaf` of the folder `parent` may be removed by taking the install back.
    bool MadeByInstall(int parent, const QString& leaf, const QString& relative);
    int Rename(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
               unsigned flags) const;
    QString Absolute(const QString& relative) const;

    UpdateStaging& staging_;
    InstallFolders& folders_;
    const UpdateJournal& journal_;
    RenameFunction rename_;
    QString root_;
    std::vector<State> states_;
    bool proveBirth_ = false; // the state was read from disk
    std::optional<BirthTime> stagingBorn_;
    QStringList unproven_;
};

} // namespace update_files
