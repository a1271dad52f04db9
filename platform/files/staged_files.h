#pragma once
// A set of files that replace their old versions together: each is written in full to its own
// temporary file beside its target first, and only when every one of them is on disk are they
// renamed into place. A set that fails while being written (a full disk at the third of four
// pictures) leaves every old file as it was.

#include "platform/files/atomic_file_writer.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class StagedFiles {
public:
    // `expected`: how many files the set will hold; each stays open until the set is put in
    // place, so the process's limit on open files is raised for them where it allows.
    explicit StagedFiles(size_t expected);

    // Writes `bytes` for `path` and prepares it; nothing is replaced yet. False, with Error(),
    // when it cannot be written.
    bool Add(const QString& path, std::string_view bytes);

    // Renames every file of the set into place. A rename that fails part-way (rare once every
    // file is on disk) leaves the files before it replaced: Replaced() names them.
    bool Commit();

    const std::string& Error() const { return error_; }
    // The system's error number behind Error(), 0 when not a system call's.
    int ErrorNumber() const { return errorNumber_; }
    const QStringList& Replaced() const { return replaced_; }

private:
    struct Staged {
        QString path;
        std::unique_ptr<AtomicFileWriter> file;
    };
    std::vector<Staged> files_;
    std::string error_;
    int errorNumber_ = 0;
    QStringList replaced_;
};

} // namespace platform
