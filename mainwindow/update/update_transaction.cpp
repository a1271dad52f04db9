/*
 * Carries out and takes back the replacement of an install's files as the journal lists them, with
 * one State per journal file in states_, at the same index as journal_.Files. ReadState fills
 * those states from disk after a crash. Replace moves one staged file into its target and records
 * where the old one now waits, and TakeBack undoes one Replace. Forward runs Replace over the
 * journal in order and Back runs TakeBack newest first; every rename goes through Rename, which
 * calls rename_ when one is set.
 */
#include "mainwindow/update/update_transaction.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update_files {

namespace {

// A target counts as the journal's new file only by device and inode, so another file put under
// the same name does not match.
bool SameFile(const struct stat& info, const JournalFile& file) {
    return info.st_dev == file.Device && info.st_ino == file.Inode;
}

} // namespace

// The staging, folders and journal are held by reference and must outlive the transaction; states_
// starts with one default State (not in, no old file) per journal file.
UpdateTransaction::UpdateTransaction(UpdateStaging& staging, InstallFolders& folders,
                                     const UpdateJournal& journal, RenameFunction rename, QString root)
    : staging_(staging), folders_(folders), journal_(journal), rename_(std::move(rename)),
      root_(std::move(root)), states_(journal.Files.size()) {}

int UpdateTransaction::Rename(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                              unsigned flags) const {
    // With no rename_ set, the system's renameat2 does the work.
    return rename_ ? rename_(fromFolder, from.constData(), toFolder, to.constData(), flags)
                   : ::renameat2(fromFolder, from.constData(), toFolder, to.constData(), flags);
}

QString UpdateTransaction::Absolute(const QString& relative) const {
    return root_ + QLatin1Char('/') + relative;
}

void UpdateTransaction::ReadState() {
    // From here on MadeByInstall demands proof of birth, so Back after a crash removes nothing the
    // private folder is not shown to be older than.
    proveBirth_ = true;
    stagingBorn_ = BirthTimeOf(staging_.Fd(), QString());
    for (size_t i = 0; i < journal_.Files.size(); ++i) {
        const JournalFile& file = journal_.Files[i];
        State& state = states_[i];
        state = State();
        const int parent = folders_.Fd(ParentOf(file.Relative));
        struct stat target {};
        // In holds only when the parent folder is open, the entry exists (not followed through a
        // link), and it is the journal's file by identity.
        state.In = parent >= 0 &&
                   ::fstatat(parent, QFile::encodeName(LeafOf(file.Relative)).constData(), &target,
                             AT_SYMLINK_NOFOLLOW) == 0 &&
                   SameFile(target, file);
        if (!state.In) {
            continue;
        }
        // After an exchange the old file has the new one's staged name; else its kept name.
        struct stat staged {};
        const QByteArray kept = QFile::encodeName(KeptOldName(i));
        const QByteArray stagedName = QFile::encodeName(file.StagedName);
        // The kept name is looked for first, since only the path without exchange makes it; a
        // staged name holding some other file means an exchange happened.
        if (::fstatat(staging_.Fd(), kept.constData(), &staged, AT_SYMLINK_NOFOLLOW) == 0) {
            state.Old = kept;
        } else if (::fstatat(staging_.Fd(), stagedName.constData(), &staged, AT_SYMLINK_NOFOLLOW) == 0 &&
                   !SameFile(staged, file)) {
            state.Old = stagedName;
        }
        // The journal says an old file existed but neither name holds it; TakeBack then refuses,
        // so the target is not left empty.
        state.OldLost = file.HadOld && state.Old.isEmpty();
    }
}

// Only targets not yet in are checked; each needs its staged name still holding the journal's new
// file, and one absent or different file makes Forward impossible.
bool UpdateTransaction::CanFinish() const {
    for (size_t i = 0; i < journal_.Files.size(); ++i) {
        struct stat staged {};
        if (!states_[i].In &&
            (::fstatat(staging_.Fd(), QFile::encodeName(journal_.Files[i].StagedName).constData(), &staged,
                       AT_SYMLINK_NOFOLLOW) != 0 ||
             !SameFile(staged, journal_.Files[i]))) {
            return false;
        }
    }
    return true;
}

bool UpdateTransaction::Replace(size_t i) {
    const JournalFile& file = journal_.Files[i];
    const int parent = folders_.Fd(ParentOf(file.Relative));
    if (parent < 0) {
        return false;
    }
    const QByteArray leaf = QFile::encodeName(LeafOf(file.Relative));
    const QByteArray staged = QFile::encodeName(file.StagedName);
    struct stat old {};
    // A missing target (ENOENT) takes a plain move; any other failure to look stops here.
    if (::fstatat(parent, leaf.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        // RENAME_NOREPLACE keeps a file that appeared since the look from being overwritten;
        // EINVAL means the flag is not supported, so the move is retried without it.
        int moved = Rename(staging_.Fd(), staged, parent, leaf, RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL) {
            moved = Rename(staging_.Fd(), staged, parent, leaf, 0);
        }
        if (moved != 0) {
            return false;
        }
        states_[i].In = true;
        return true;
    }
    // After the exchange the old file lies in the private folder under the staged name, which
    // State records as Old.
    if (Rename(staging_.Fd(), staged, parent, leaf, RENAME_EXCHANGE) == 0) {
        states_[i] = State{true, staged, false};
        return true;
    }
    // Only EINVAL (no exchange on this file system) goes on to the second-name path; any other
    // error fails.
    if (errno != EINVAL) {
        return false;
    }
    // This file system cannot exchange names: the old file keeps a second name before the new
    // one takes its place.
    const QByteArray kept = QFile::encodeName(KeptOldName(i));
    // A second name left by a step that a crash interrupted is replaced.
    if (::unlinkat(staging_.Fd(), kept.constData(), 0) != 0 && errno != ENOENT) {
        return false;
    }
    // A hard link gives the old file its second name, so the target is never absent while the new
    // file is renamed over it.
    if (::linkat(parent, leaf.constData(), staging_.Fd(), kept.constData(), 0) != 0) {
        return false;
    }
    if (Rename(staging_.Fd(), staged, parent, leaf, 0) != 0) {
        ::unlinkat(staging_.Fd(), kept.constData(), 0);
        return false;
    }
    states_[i] = State{true, kept, false};
    return true;
}

bool UpdateTransaction::MadeByInstall(int parent, const QString& leaf, const QString& relative) {
    // Before ReadState every entry counts as made by the install; afterwards only one born since
    // the private folder does, and any other is recorded in unproven_.
    if (!proveBirth_ || BornSince(parent, leaf, stagingBorn_)) {
        return true;
    }
    unproven_.append(Absolute(relative));
    return false;
}

bool UpdateTransaction::TakeBack(size_t i) {
    const JournalFile& file = journal_.Files[i];
    State& state = states_[i];
    const int parent = folders_.Fd(ParentOf(file.Relative));
    // Both putting the old file back and removing an added one take the new file away.
    if (state.OldLost || parent < 0 || !MadeByInstall(parent, LeafOf(file.Relative), file.Relative)) {
        return false;
    }
    const QByteArray leaf = QFile::encodeName(LeafOf(file.Relative));
    if (!state.Old.isEmpty()) {
        // Renamed over the new file, which goes with it.
        if (Rename(staging_.Fd(), state.Old, parent, leaf, 0) != 0) {
            return false;
        }
    } else if (::unlinkat(parent, leaf.constData(), 0) != 0 && errno != ENOENT) {
        return false;
    }
    // The reset state makes a later Back skip this target.
    state = State();
    return true;
}

StepFailure UpdateTransaction::Forward() {
    for (const QString& folder : journal_.NewFolders) {
        const FolderLook look = folders_.Look(folder);
        // A missing folder is made, an existing folder is accepted, and anything else of that name
        // fails the step; folders come first so that the targets' parents exist.
        if (look == FolderLook::Missing ? !folders_.Make(folder) : look != FolderLook::Folder) {
            return {QStringLiteral("无法创建文件夹：%1").arg(Absolute(folder)), Absolute(folder)};
        }
    }
    for (size_t i = 0; i < journal_.Files.size(); ++i) {
        // Targets already in are skipped, so after ReadState this finishes an interrupted install.
        if (!states_[i].In && !Replace(i)) {
            const QString target = Absolute(journal_.Files[i].Relative);
            return {QStringLiteral("无法替换文件：%1").arg(target), target};
        }
    }
    return {};
}

QStringList UpdateTransaction::Back(bool* oldFilesStayAside) {
    QStringList notRestored;
    *oldFilesStayAside = false;
    // Counting down with i-- > 0 visits every index from last to first and does nothing for an
    // empty journal.
    for (size_t i = journal_.Files.size(); i-- > 0;) {
        if (states_[i].In && !TakeBack(i)) {
            notRestored.append(Absolute(journal_.Files[i].Relative));
            *oldFilesStayAside = *oldFilesStayAside || !states_[i].Old.isEmpty();
        }
    }
    for (auto folder = journal_.NewFolders.crbegin(); folder != journal_.NewFolders.crend(); ++folder) {
        // Folders go in reverse, inner ones before those that hold them; only an entry that is a
        // folder is checked for its birth.
        const int parent = folders_.Look(*folder) == FolderLook::Folder ? folders_.Fd(ParentOf(*folder)) : -1;
        if (parent >= 0 && !MadeByInstall(parent, LeafOf(*folder), *folder)) {
            notRestored.append(Absolute(*folder));
            continue;
        }
        if (!folders_.Remove(*folder)) {
            notRestored.append(Absolute(*folder));
        }
    }
    return notRestored;
}

void UpdateTransaction::Sync() {
    for (const QString& folder : journal_.NewFolders) {
        // The parents of new folders and of every target are synced, then the private folder;
        // failed syncs are ignored.
        if (const int fd = folders_.Fd(ParentOf(folder)); fd >= 0) {
            ::fsync(fd);
        }
    }
    for (const JournalFile& file : journal_.Files) {
        if (const int fd = folders_.Fd(ParentOf(file.Relative)); fd >= 0) {
            ::fsync(fd);
        }
    }
    ::fsync(staging_.Fd());
}

} // namespace update_files
