#include "mainwindow/update/update_install.h"

#include "mainwindow/update/install_folders.h"
#include "mainwindow/update/update_journal.h"
#include "mainwindow/update/update_transaction.h"
#include "platform/files/file_rights.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using update_files::InstallFolders;
using update_files::UniqueFd;
using update_files::UpdateStaging;

InstallResult Failed(const QString& message, const QString& detail) {
    return InstallResult{false, false, message, detail};
}

// The old file at `file`'s target, reached without following a link; false when there is none.
bool OldFile(InstallFolders& folders, const PlannedFile& file, struct stat* old) {
    const int parent = folders.Fd(update_files::ParentOf(file.Relative));
    return parent >= 0 &&
           ::fstatat(parent, QFile::encodeName(update_files::LeafOf(file.Relative)).constData(), old,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

// The new file takes the mode of the file it replaces (an executable stays so); the program is
// executable in any case; a file that is new gets the mode the umask gives a new file (it was
// staged private). Also notes the new file in the journal.
bool PrepareFile(const UpdateStaging& staging, InstallFolders& folders, const PlannedFile& file,
                 update_files::JournalFile* noted) {
    const UniqueFd fd = staging.OpenToRead(file.StagedName);
    struct stat staged {};
    if (!fd.Valid() || ::fstat(fd.Get(), &staged) != 0 || !S_ISREG(staged.st_mode)) {
        return false;
    }
    struct stat old {};
    noted->HadOld = OldFile(folders, file, &old);
    const bool replacesFile = noted->HadOld && S_ISREG(old.st_mode);
    mode_t mode = (replacesFile ? old.st_mode : platform::NewFileMode()) & 07777;
    if (file.Program) {
        mode = platform::ProgramMode(mode);
    }
    noted->Relative = file.Relative;
    noted->StagedName = file.StagedName;
    noted->Device = staged.st_dev;
    noted->Inode = staged.st_ino;
    return mode == (staged.st_mode & 07777) || ::fchmod(fd.Get(), mode) == 0;
}

} // namespace

QString NotRestoredMessage(const QStringList& notRestored, const QString& kept) {
    QString message =
        QStringLiteral("更新只安装了一部分，以下文件未能恢复原状：\n") + notRestored.join(QLatin1Char('\n'));
    if (!kept.isEmpty()) {
        message += QStringLiteral("\n原有文件保存在：%1").arg(kept);
    }
    return message + QStringLiteral("\n请重新安装本程序。");
}

void MarkReported(const UpdateStaging& staging) {
    staging.WriteFile(QLatin1String(update_files::kReportedName), {});
}

bool WasReported(const UpdateStaging& staging) {
    return staging.Exists(QLatin1String(update_files::kReportedName));
}

InstallResult InstallUpdateFiles(const std::vector<StagedDownload>& files, UpdateStaging& staging,
                                 const InstallTarget& target, const UpdateLimits& limits) {
    const PlanResult planned = PlanInstall(files, staging, target, limits);
    if (!planned.Ok) {
        return Failed(planned.Message, planned.Detail);
    }
    const InstallPlan& plan = planned.Plan;
    const QString root = QDir::cleanPath(QDir(target.Folder).absolutePath());
    const std::unique_ptr<InstallFolders> folders = InstallFolders::Open(root);
    if (!folders) {
        return Failed(QStringLiteral("无法打开程序目录：%1").arg(root), root);
    }
    update_files::UpdateJournal journal;
    journal.InstallDevice = folders->Device();
    journal.InstallInode = folders->Inode();
    journal.NewFolders = plan.NewFolders;
    for (const PlannedFile& file : plan.Files) {
        journal.Files.emplace_back();
        if (!PrepareFile(staging, *folders, file, &journal.Files.back())) {
            return Failed(QStringLiteral("无法写入更新文件：%1").arg(staging.FilePath(file.StagedName)),
                          staging.FilePath(file.StagedName));
        }
    }
    // The next start reads no larger journal, so an install it could not recover is not begun.
    if (const size_t bytes = update_files::JournalText(journal).size();
        bytes > update_files::kMaxJournalBytes) {
        return Failed(
            QStringLiteral("更新包含的文件太多或路径太长，无法安装。"),
            QStringLiteral("the install's journal would hold %1 bytes, more than the %2 a start reads")
                .arg(bytes)
                .arg(update_files::kMaxJournalBytes));
    }
    // On disk before the first target changes: a crash from here on is finished or taken back at
    // the next start.
    if (!update_files::WriteJournal(staging, journal)) {
        const QString path = staging.FilePath(QLatin1String(update_files::kJournalName));
        return Failed(QStringLiteral("无法写入更新文件：%1").arg(path), path);
    }

    update_files::UpdateTransaction transaction(staging, *folders, journal, target.Rename, root);
    const update_files::StepFailure failure = transaction.Forward();
    if (failure.Message.isEmpty()) {
        transaction.Sync();
        return InstallResult{true, false, QString(), QString()};
    }
    bool oldFilesStayAside = false;
    const QStringList notRestored = transaction.Back(&oldFilesStayAside);
    transaction.Sync();
    InstallResult result = Failed(failure.Message, failure.Detail);
    if (notRestored.isEmpty()) {
        return result;
    }
    result.PartlyInstalled = true;
    staging.Keep();
    MarkReported(staging);
    result.Message +=
        QLatin1Char('\n') + NotRestoredMessage(notRestored, oldFilesStayAside ? staging.Path() : QString());
    result.Detail += QStringLiteral("; not restored: ") + notRestored.join(QStringLiteral(", "));
    return result;
}
