#include "mainwindow/update/birth_time.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace update_files {

std::optional<BirthTime> BirthTimeOf(int folder, const QString& name) {
    struct statx info {};
    const QByteArray path = QFile::encodeName(name);
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT | (path.isEmpty() ? AT_EMPTY_PATH : 0);
    // A file system that keeps no birth time leaves STATX_BTIME out of the mask it answers.
    if (::statx(folder, path.constData(), flags, STATX_BTIME, &info) != 0 ||
        (info.stx_mask & STATX_BTIME) == 0) {
        return std::nullopt;
    }
    return BirthTime{info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
}

bool BornSince(int folder, const QString& name, const std::optional<BirthTime>& since) {
    const std::optional<BirthTime> born = BirthTimeOf(folder, name);
    return since && born && *born >= *since;
}

} // namespace update_files
