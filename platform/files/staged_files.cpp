/*
 * Replaces a set of files together. The constructor makes room for one open writer per expected
 * file. Add writes and prepares each file but keeps its writer open. Commit then renames the files
 * into place in the order they were added, and stops at the first failure.
 */
#include "platform/files/staged_files.h"

#include <sys/resource.h>

namespace platform {

namespace {

// Room for the staged files besides what the program keeps open otherwise.
constexpr rlim_t kOtherOpenFiles = 256;

// Raises only the soft limit, to files plus 256 and at most the hard limit; any failure leaves the
// limit as it was. For example, 1000 files with a soft limit of 1024 and a hard limit of 4096 give
// 1256.
void MakeRoomForOpenFiles(size_t files) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    const rlim_t wanted = static_cast<rlim_t>(files) + kOtherOpenFiles;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

StagedFiles::StagedFiles(size_t expected) {
    files_.reserve(expected);
    MakeRoomForOpenFiles(expected);
}

bool StagedFiles::Add(const QString& path, std::string_view bytes) {
    auto file = std::make_unique<AtomicFileWriter>(path);
    // A writer that fails here is not kept; only its error is copied before it goes out of scope.
    if (!file->Append(bytes) || !file->Prepare()) {
        error_ = file->Error();
        errorNumber_ = file->ErrorNumber();
        return false;
    }
    files_.push_back({path, std::move(file)});
    return true;
}

// Files after a failed one stay prepared and are not put in place; only the paths already renamed
// are added to replaced_.
bool StagedFiles::Commit() {
    for (Staged& staged : files_) {
        if (!staged.file->Commit()) {
            error_ = staged.file->Error();
            errorNumber_ = staged.file->ErrorNumber();
            return false;
        }
        replaced_.push_back(staged.path);
    }
    return true;
}

} // namespace platform
