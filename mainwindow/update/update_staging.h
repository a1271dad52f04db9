#pragma once
// The update's private folder: made inside the program's folder (so that moving a file from it
// to its place is a rename on one file system) under an unpredictable name by mkdtemp, which
// fails rather than reuse a folder that exists. Downloads are written into it as they arrive,
// unpacked archive entries go there before anything is replaced, and each old file waits there
// once its new file is in, so that a failed or interrupted install can put every one of them back.
// Files in it are only ever created new (O_EXCL) and never through a link (O_NOFOLLOW), and
// opened without waiting (O_NONBLOCK), so that a FIFO put in their place cannot stop a start. The
// program that uses the folder holds a lock on it, so that another start leaves it alone; the
// lock goes with the program, also when it is killed.

#include "platform/files/unique_fd.h"

#include <QString>

#include <memory>
#include <string_view>

namespace update_files {

// The install's journal in the private folder (see update_journal.h).
inline constexpr const char* kJournalName = "journal";

using platform::UniqueFd;

// A file being written in the private folder, piece by piece as its bytes arrive.
class StagedFileWriter {
public:
    explicit StagedFileWriter(UniqueFd fd) : fd_(std::move(fd)) {}

    // Appends `bytes`; false once any write has failed (a full disk, a size limit).
    bool Write(std::string_view bytes);
    // Puts the bytes on disk and closes the file; false when any write or the sync failed.
    bool Finish();
    long long Written() const { return written_; }

private:
    UniqueFd fd_;
    long long written_ = 0;
    bool failed_ = false;
};

class UpdateStaging {
public:
    // A new private folder in `folder`; nullptr, with `problem` set, when none can be made.
    static std::unique_ptr<UpdateStaging> Create(const QString& folder, QString* problem = nullptr);
    // The private folder `name` in `folder` that an earlier run left behind, locked; nullptr when
    // it is no folder of that name, or a running program uses it, or (`closed` set) this user may
    // not open it.
    static std::unique_ptr<UpdateStaging> Reopen(const QString& folder, const QString& name,
                                                 bool* closed = nullptr);
    // Whether `name` is the name of a private folder.
    static bool IsStagingName(const QString& name);

    UpdateStaging(const UpdateStaging&) = delete;
    UpdateStaging& operator=(const UpdateStaging&) = delete;
    // Removes the folder and every file in it, unless Keep() was called. The install's journal
    // goes first: a folder without one holds nothing that must be put back.
    ~UpdateStaging();

    const QString& Path() const { return path_; }
    QString Name() const; // the folder's own name inside the program's folder
    QString FilePath(const QString& name) const;
    int Fd() const { return fd_.Get(); }

    // A new file `name` (a plain name) in the folder, readable and writable by the owner alone
    // until it is installed; nullptr when it exists or cannot be made.
    std::unique_ptr<StagedFileWriter> CreateFile(const QString& name) const;
    // The staged file `name` opened for reading, never through a link; not Valid when it cannot be
    // or is no plain file.
    UniqueFd OpenToRead(const QString& name) const;
    // Removes the staged file `name`; false when it could not.
    bool Remove(const QString& name) const;
    // CreateFile, Write and Finish in one.
    bool WriteFile(const QString& name, std::string_view bytes) const;
    // The size of the staged file `name`; -1 when it is not there.
    qint64 Size(const QString& name) const;
    bool Exists(const QString& name) const;
    // The name of an entry that is a FIFO, a socket or a device, which no update ever makes here;
    // empty when there is none.
    QString SpecialEntry() const;

    // The folder stays when this goes: it holds old files that could not be put back.
    void Keep() { keep_ = true; }

private:
    UpdateStaging(QString path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}

    QString path_;
    UniqueFd fd_;
    bool keep_ = false;
};

} // namespace update_files
