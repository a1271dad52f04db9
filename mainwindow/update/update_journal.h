#pragma once
// The install's journal: written into the private folder, and put on disk, before the first file
// of the installation is replaced. It names the installation folder and every target with the
// file that replaces it (by device and inode, which a rename keeps), so that after a crash the
// next start can tell which targets hold their new file and finish or take back the install.
// Each new file also keeps a second name in the private folder (its witness) until the folder
// goes: a target is taken for one this install made only when its witness is the same file, so
// a journal that names some other file (a stale one, a planted one) changes nothing.

#include "mainwindow/update/update_staging.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace update_files {

// In the private folder: it was reported to the user that the folder stays.
inline constexpr const char* kReportedName = "reported";

struct JournalFile {
    QString Relative;   // the target, inside the program's folder
    QString StagedName; // the new file in the private folder until it goes in
    dev_t Device = 0;   // the new file's identity
    ino_t Inode = 0;
    bool HadOld = false; // the target existed before the install
};

struct UpdateJournal {
    dev_t InstallDevice = 0; // the installation folder's identity
    ino_t InstallInode = 0;
    QStringList NewFolders; // inside the program's folder, each after its parent
    std::vector<JournalFile> Files;
};

// A path that stays inside the folder it is taken from, judged on the bytes the system calls
// receive: relative, no empty, "." or ".." part, and no NUL or other control character (a NUL
// would end the name early, so that "..%00" reaches the system as "..").
bool IsInsidePath(const QString& path);

// Where the old file of `file` waits when the file system cannot exchange two names.
QString KeptOldName(size_t file);
// The second name of `file`'s new file in the private folder.
QString WitnessName(size_t file);

// The most a journal holds. The archives' entry limit bounds each archive, not an update, so
// the writer refuses an update whose journal would pass this, and the reader reads no more.
inline constexpr size_t kMaxJournalBytes = 8 * 1024 * 1024;

// The journal's text as WriteJournal writes it.
std::string JournalText(const UpdateJournal& journal);

// Gives every new file its witness, then writes the journal whole (a new file renamed into
// place) and puts it on disk; false, with nothing made, for a journal past kMaxJournalBytes.
bool WriteJournal(const UpdateStaging& staging, const UpdateJournal& journal);

struct JournalRead {
    bool Present = false; // a journal is there
    bool Ok = false;      // and it could be read whole
    bool Closed = false;  // this user may not read it
    // It is this user's own and no one else may change it (a link counts by its owner).
    bool Owned = false;
    // Its group or everyone may change it: it is not read, and no start acts on it.
    bool OpenToOthers = false;
    // Why it was not read ("is a symbolic link", "holds ... bytes"), for the log.
    QString Refusal;
    UpdateJournal Journal;
};
// Reads the journal only once it shows to be a regular file, no link, that no one but its owner
// may change, within kMaxJournalBytes. Another user's journal is read too (Owned false), for a
// user who may not write the installation to learn what a start that may will do; it is never
// acted on.
JournalRead ReadJournal(const UpdateStaging& staging);

// The journal's text; not Ok unless it is whole and every path in it stays inside the program's
// folder and out of every update's private folder (and every staged name is a plain name in the
// private folder that is none of the journal's, the witnesses' or the kept old files' own names).
JournalRead ParseJournal(std::string_view text);

} // namespace update_files
