#include "mainwindow/update/update_install.h"

#include "platform/files/file_rights.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using update_files::UniqueFd;
using update_files::UpdateStaging;

InstallResult Failed(const QString& message, const QString& detail) {
    return InstallResult{false, false, message, detail};
}

// The new file takes the mode of the file it replaces (an executable stays so); the program is
// executable in any case; a file that is new keeps the mode the umask gave it.
bool SetFinalMode(const UpdateStaging& staging, const PlannedFile& file) {
    const UniqueFd fd(::openat(staging.Fd(), QFile::encodeName(file.StagedName).constData(),
                               O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat staged {};
    if (!fd.Valid() || ::fstat(fd.Get(), &staged) != 0 || !S_ISREG(staged.st_mode)) {
        return false;
    }
    struct stat old {};
    const bool replacesFile =
        ::stat(QFile::encodeName(file.Target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    mode_t mode = (replacesFile ? old.st_mode : staged.st_mode) & 07777;
    if (file.Program) {
        mode = platform::ProgramMode(mode);
    }
    return mode == (staged.st_mode & 07777) || ::fchmod(fd.Get(), mode) == 0;
}

// The renames of one install and how to take them back.
class Transaction {
public:
    Transaction(UpdateStaging& staging, const InstallTarget& target) : staging_(staging), target_(target) {}

    bool MakeFolder(const QString& folder) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            return false;
        }
        madeFolders_.append(folder);
        return true;
    }

    // Moves the old file (if any) aside, then the new one into its place.
    bool PutInPlace(const PlannedFile& file) {
        const QByteArray target = QFile::encodeName(file.Target);
        Step step{&file, QByteArray(), false};
        struct stat old {};
        if (::lstat(target.constData(), &old) == 0) {
            step.Aside = "old-" + QByteArray::number(static_cast<qsizetype>(steps_.size()));
            if (Rename(AT_FDCWD, target, staging_.Fd(), step.Aside) != 0) {
                return false;
            }
        } else if (errno != ENOENT) {
            return false;
        }
        steps_.push_back(step);
        if (Rename(staging_.Fd(), QFile::encodeName(file.StagedName), AT_FDCWD, target) != 0) {
            return false;
        }
        steps_.back().In = true;
        return true;
    }

    // Takes back every step, newest first, and turns `failure` into the result: partly
    // installed when anything could not be taken back.
    InstallResult Undo(InstallResult failure) {
        QStringList notRestored;
        bool oldFilesStayAside = false;
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
            const QByteArray target = QFile::encodeName(step->File->Target);
            if (!step->Aside.isEmpty()) {
                // Renamed over the new file, which goes with it.
                if (Rename(staging_.Fd(), step->Aside, AT_FDCWD, target) != 0) {
                    notRestored.append(step->File->Target);
                    oldFilesStayAside = true;
                }
            } else if (step->In && ::unlink(target.constData()) != 0 && errno != ENOENT) {
                notRestored.append(step->File->Target);
            }
        }
        for (auto folder = madeFolders_.crbegin(); folder != madeFolders_.crend(); ++folder) {
            if (::rmdir(QFile::encodeName(*folder).constData()) != 0 && errno != ENOENT) {
                notRestored.append(*folder);
            }
        }
        if (notRestored.isEmpty()) {
            return failure;
        }
        failure.PartlyInstalled = true;
        failure.Message += QStringLiteral("\n更新只安装了一部分，以下文件未能恢复原状：\n") +
                           notRestored.join(QLatin1Char('\n'));
        if (oldFilesStayAside) {
            staging_.Keep();
            failure.Message += QStringLiteral("\n原有文件保存在：%1").arg(staging_.Path());
        }
        failure.Message += QStringLiteral("\n请重新安装本程序。");
        failure.Detail += QStringLiteral("; not restored: ") + notRestored.join(QStringLiteral(", "));
        return failure;
    }

private:
    struct Step {
        const PlannedFile* File;
        QByteArray Aside; // the old file's name in the private folder; empty when there was none
        bool In;          // the new file is in place
    };

    int Rename(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to) const {
        return target_.Rename ? target_.Rename(fromFolder, from.constData(), toFolder, to.constData())
                              : ::renameat(fromFolder, from.constData(), toFolder, to.constData());
    }

    UpdateStaging& staging_;
    const InstallTarget& target_;
    std::vector<Step> steps_;
    QStringList madeFolders_;
};

// The renames are only durable once the folder holding the names is on disk too.
void SyncFolder(const QString& folder) {
    const UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) {
        ::fsync(fd.Get());
    }
}

} // namespace

InstallResult InstallUpdateFiles(const std::vector<StagedDownload>& files, UpdateStaging& staging,
                                 const InstallTarget& target) {
    const PlanResult planned = PlanInstall(files, staging, target);
    if (!planned.Ok) {
        return Failed(planned.Message, planned.Detail);
    }
    const InstallPlan& plan = planned.Plan;
    for (const PlannedFile& file : plan.Files) {
        if (!SetFinalMode(staging, file)) {
            return Failed(QStringLiteral("无法写入更新文件：%1").arg(staging.FilePath(file.StagedName)),
                          staging.FilePath(file.StagedName));
        }
    }

    Transaction transaction(staging, target);
    for (const QString& folder : plan.NewFolders) {
        if (!transaction.MakeFolder(folder)) {
            return transaction.Undo(Failed(QStringLiteral("无法创建文件夹：%1").arg(folder), folder));
        }
    }
    for (const PlannedFile& file : plan.Files) {
        if (!transaction.PutInPlace(file)) {
            return transaction.Undo(Failed(QStringLiteral("无法替换文件：%1").arg(file.Target), file.Target));
        }
    }
    SyncFolder(target.Folder);
    return InstallResult{true, false, QString(), QString()};
}
