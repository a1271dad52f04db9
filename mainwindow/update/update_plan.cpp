/*
 * Turns the downloads, in reply order, into an InstallPlan. A plain download becomes one target,
 * and the last download, when it is no archive, takes the running program's name. An archive stays
 * a target itself while its entries are checked and unpacked into the private folder. PathSet
 * gathers every target and folder path with its origin and refuses the first collision or reserved
 * name, so a refusal can name both sources. Only after every path is accepted does CheckOnDisk
 * look at the installation folder without following links, and it lists the folders that must be
 * made. One byte total runs across all downloads and archives.
 */
#include "mainwindow/update/update_plan.h"

#include "mainwindow/update/install_folders.h"
#include "mainwindow/update/update_archive.h"
#include "mainwindow/update/update_reply.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace {

PlanResult Refused(const QString& message, const QString& detail) {
    PlanResult result;
    result.Message = message;
    result.Detail = detail;
    return result;
}

PlanResult Fine() {
    PlanResult result;
    result.Ok = true;
    return result;
}

// For example, two archives that both bring "lib/a.so" give "lib/a.so: from x.zip: lib/a.so and
// from y.zip: lib/a.so".
PlanResult Collision(const QString& path, const QString& first, const QString& second) {
    return Refused(QStringLiteral("更新文件中的路径相互冲突：%1").arg(path),
                   QStringLiteral("%1: from %2 and from %3").arg(path, first, second));
}

// Targets and folders by path relative to the program's folder, each with where it came from.
class PathSet {
public:
    PathSet(QString root, QString stagingName)
        : root_(std::move(root)), stagingName_(std::move(stagingName)) {}

    // The first collision as a refusal; Ok when none.
    PlanResult AddFile(const QString& relative, const QString& origin) {
        if (PlanResult refused = CheckInside(relative, origin); !refused.Ok) {
            return refused;
        }
        // A file path may match neither an earlier file nor an earlier folder, and that includes a
        // folder implied only as the parent of an earlier file.
        if (const auto file = files_.find(relative); file != files_.end()) {
            return Collision(relative, file->second, origin);
        }
        if (const auto folder = folders_.find(relative); folder != folders_.end()) {
            return Collision(relative, folder->second, origin);
        }
        files_.emplace(relative, origin);
        return AddParents(relative, origin);
    }

    PlanResult AddFolder(const QString& relative, const QString& origin) {
        if (PlanResult refused = CheckInside(relative, origin); !refused.Ok) {
            return refused;
        }
        // A folder named twice is accepted; only a file at the same path collides, and emplace
        // keeps the first origin.
        if (const auto file = files_.find(relative); file != files_.end()) {
            return Collision(relative, file->second, origin);
        }
        folders_.emplace(relative, origin);
        return AddParents(relative, origin);
    }

    // Every folder, each after its parent (a parent's path sorts before its children's).
    QStringList Folders() const {
        // std::map sorts by string comparison, and a prefix sorts before any longer string that
        // extends it, so "a" comes before "a/b" and "a/b/c" even with "a-x" between them.
        QStringList folders;
        for (const auto& [relative, origin] : folders_) {
            folders.append(relative);
        }
        return folders;
    }

    QString Absolute(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }

    // The path inside the program's folder; empty when `absolute` is not inside it.
    QString Relative(const QString& absolute) const {
        const QString clean = QDir::cleanPath(absolute);
        // The prefix includes the slash, so root itself or a sibling gives empty: with root
        // "/opt/app", "/opt/apps/p" is not inside, while "/opt/app/p" gives "p".
        return clean.startsWith(root_ + QLatin1Char('/')) ? clean.mid(root_.size() + 1) : QString();
    }

private:
    PlanResult CheckInside(const QString& relative, const QString& origin) const {
        // Its own private folder, or one an earlier update left (whose journal the next start reads).
        const QString first = relative.section(QLatin1Char('/'), 0, 0);
        if (first == stagingName_ || update_files::UpdateStaging::IsStagingName(first)) {
            return Refused(QStringLiteral("更新文件的路径使用了程序保留的名称：%1").arg(relative),
                           relative + QStringLiteral(" from ") + origin +
                               QStringLiteral(" is reserved for an update's private folder"));
        }
        return Fine();
    }

    PlanResult AddParents(const QString& relative, const QString& origin) {
        // Each slash is visited left to right, so "a/b/c" adds "a" and then "a/b". A path that
        // starts with a slash gives index 0 and adds nothing.
        for (qsizetype slash = relative.indexOf(QLatin1Char('/')); slash > 0;
             slash = relative.indexOf(QLatin1Char('/'), slash + 1)) {
            const QString parent = relative.left(slash);
            if (const auto file = files_.find(parent); file != files_.end()) {
                return Collision(parent, file->second, origin);
            }
            // emplace leaves a folder that is already there with its first origin.
            folders_.emplace(parent, origin);
        }
        return Fine();
    }

    QString root_;
    QString stagingName_;
    std::map<QString, QString> files_;
    std::map<QString, QString> folders_;
};

// What lies on disk, reached folder by folder without following a link: a folder stays a folder,
// a file in a folder's place is not replaced, and no path leaves the installation through a link.
PlanResult CheckOnDisk(const QString& root, InstallPlan& plan, const QStringList& folders) {
    const std::unique_ptr<update_files::InstallFolders> disk = update_files::InstallFolders::Open(root);
    if (!disk) {
        return Refused(QStringLiteral("无法打开程序目录：%1").arg(root), root);
    }
    const auto refusedAt = [&root](const QString& relative, update_files::FolderLook look) {
        const QString path = root + QLatin1Char('/') + relative;
        if (look == update_files::FolderLook::Link) {
            return Refused(QStringLiteral("更新文件的路径经过一个链接，更新不经由链接写入文件：%1").arg(path),
                           path + QStringLiteral(" is a link"));
        }
        return look == update_files::FolderLook::NotFolder
                   ? Refused(QStringLiteral("无法替换文件：%1").arg(path),
                             path + QStringLiteral(" is a file where a folder must be"))
                   : Refused(QStringLiteral("无法读取文件夹：%1").arg(path), path);
    };
    // The folders come parent first, so NewFolders keeps the order in which they can be made.
    // Anything other than Folder or Missing refuses the whole plan.
    for (const QString& folder : folders) {
        const update_files::FolderLook look = disk->Look(folder);
        if (look == update_files::FolderLook::Missing) {
            plan.NewFolders.append(folder);
        } else if (look != update_files::FolderLook::Folder) {
            return refusedAt(folder, look);
        }
    }
    for (const PlannedFile& file : plan.Files) {
        // A target whose parent cannot be opened, or which does not exist yet, passes here. Only
        // an existing folder at the target's own name is refused; a link there is looked at as a
        // link, not as what it points to.
        const int parent = disk->Fd(update_files::ParentOf(file.Relative));
        struct stat info {};
        if (parent >= 0 &&
            ::fstatat(parent, QFile::encodeName(update_files::LeafOf(file.Relative)).constData(), &info,
                      AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode)) {
            return Refused(QStringLiteral("无法替换文件：%1").arg(file.Target),
                           file.Target + QStringLiteral(" is a folder"));
        }
    }
    return Fine();
}

} // namespace

PlanResult PlanInstall(const std::vector<StagedDownload>& files, const update_files::UpdateStaging& staging,
                       const InstallTarget& target, const UpdateLimits& limits) {
    // The root is cleaned and made absolute so that Relative's prefix test compares paths of the
    // same form.
    const QString root = QDir::cleanPath(QDir(target.Folder).absolutePath());
    PathSet paths(root, staging.Name());
    InstallPlan plan;
    int entryCount = 0;

    const QString programRelative = paths.Relative(target.ProgramPath);
    // The program must lie directly in the root: "/opt/app/bin/p" gives "bin/p" and is refused,
    // and so is a path outside the root, which gives empty.
    if (programRelative.isEmpty() || programRelative.contains(QLatin1Char('/'))) {
        return Refused(QStringLiteral("无法替换文件：%1").arg(target.ProgramPath),
                       target.ProgramPath + QStringLiteral(" is not in ") + root);
    }

    // What the downloads brought counts first; what the archives unpack counts on top.
    qint64 total = 0;
    for (const StagedDownload& file : files) {
        // A negative size counts as zero, so the total can only grow.
        total += std::max<qint64>(staging.Size(file.StagedName), 0);
    }

    const auto addFile = [&](const QString& relative, const QString& stagedName, bool program,
                             const QString& origin) {
        PlanResult added = paths.AddFile(relative, origin);
        if (added.Ok) {
            plan.Files.push_back({relative, paths.Absolute(relative), stagedName, program});
        }
        return added;
    };

    for (size_t i = 0; i < files.size(); ++i) {
        const StagedDownload& file = files[i];
        if (!IsPlainFileName(file.Name)) {
            return Refused(QStringLiteral("更新文件名不安全：%1").arg(file.Name), file.Name);
        }
        // Only the last file of the reply can be the program, and only when it is no archive; when
        // the last file is an archive, no target takes the program's name.
        const bool last = i + 1 == files.size();
        if (!IsZipName(file.Name)) {
            // The last file is the new program; it takes the running program's name.
            PlanResult added = last ? addFile(programRelative, file.StagedName, true, file.Name)
                                    : addFile(file.Name, file.StagedName, false, file.Name);
            if (!added.Ok) {
                return added;
            }
            continue;
        }
        // The archive itself is kept beside the program, as the files it brings.
        if (PlanResult added = addFile(file.Name, file.StagedName, false, file.Name); !added.Ok) {
            return added;
        }
        ArchiveLimits archiveLimits;
        archiveLimits.MaxFileBytes = limits.MaxFileBytes;
        archiveLimits.MaxTotalBytes = limits.MaxTotalBytes;
        // The running total goes into the unpacking, so the total limit covers the downloads and
        // every earlier archive, not just this archive.
        archiveLimits.Counted = total;
        // Each entry's path is checked before any of its bytes are unpacked.
        const auto check = [&](const QString& relative, bool isFolder, const QString& stagedName) {
            const QString origin = file.Name + QStringLiteral(": ") + relative;
            const PlanResult added =
                isFolder ? paths.AddFolder(relative, origin) : addFile(relative, stagedName, false, origin);
            // An accepted path gives an empty message and detail, because Fine sets neither.
            return ArchiveEntryRefusal{added.Message, added.Detail};
        };
        const ArchiveResult unpacked =
            UnpackUpdateArchive(staging, file.Name, file.StagedName, archiveLimits, entryCount, check);
        if (!unpacked.Ok) {
            return Refused(unpacked.Message, unpacked.Detail);
        }
        // The unpacked bytes join the total, so the next archive starts from everything counted so
        // far.
        total += unpacked.Unpacked;
    }

    // The on-disk checks run last because the folder list is complete only after every archive has
    // been unpacked and every path accepted.
    if (PlanResult checked = CheckOnDisk(root, plan, paths.Folders()); !checked.Ok) {
        return checked;
    }
    PlanResult result;
    result.Ok = true;
    result.Plan = std::move(plan);
    return result;
}
