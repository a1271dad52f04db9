#include "mainwindow/update/update_recovery.h"

#include "mainwindow/update/install_folders.h"
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_journal.h"
#include "platform/files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcRecovery, "ombrix.update")

using update_files::InstallFolders;
using update_files::UpdateJournal;
using update_files::UpdateStaging;

enum class Outcome {
    PutRight,    // finished or taken back; the folder may go
    NotRestored, // some targets could not be put back
    Unproven,    // the journal does not show that it is this installation's: nothing changed
    NoWriting,   // this user may not write the installation: nothing changed
};

// The journal was written for this installation folder, and each of its new files is the one
// whose witness this install kept in the private folder.
bool BelongsHere(const UpdateJournal& journal, const UpdateStaging& staging, const InstallFolders& folders) {
    struct stat folder {};
    if (journal.InstallDevice != folders.Device() || journal.InstallInode != folders.Inode() ||
        ::fstat(staging.Fd(), &folder) != 0 || folder.st_dev != folders.Device()) {
        return false;
    }
    for (size_t i = 0; i < journal.Files.size(); ++i) {
        struct stat witness {};
        if (::fstatat(staging.Fd(), QFile::encodeName(update_files::WitnessName(i)).constData(), &witness,
                      AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(witness.st_mode) || witness.st_dev != journal.Files[i].Device ||
            witness.st_ino != journal.Files[i].Inode) {
            return false;
        }
    }
    return true;
}

// The private folder and the installation's own, which every recovery changes.
bool MayWriteBoth(const UpdateStaging& staging, InstallFolders& folders) {
    return ::faccessat(staging.Fd(), ".", W_OK, AT_EACCESS) == 0 && folders.Writable(QString());
}

// Every folder the recovery may change: the private one, the installation's own and each one
// that holds a target or a new folder.
bool MayWrite(const UpdateJournal& journal, const UpdateStaging& staging, InstallFolders& folders) {
    if (!MayWriteBoth(staging, folders)) {
        return false;
    }
    QStringList parents;
    for (const QString& folder : journal.NewFolders) {
        parents.append(update_files::ParentOf(folder));
    }
    for (const update_files::JournalFile& file : journal.Files) {
        parents.append(update_files::ParentOf(file.Relative));
    }
    for (const QString& parent : parents) {
        // A folder that is not there yet is made by the recovery inside one that is checked.
        if (folders.Fd(parent) >= 0 && !folders.Writable(parent)) {
            return false;
        }
    }
    return true;
}

// Puts the installation right from `staging`'s journal; the targets that could not be restored
// when it fails.
Outcome Recover(const QString& root, UpdateStaging& staging, QStringList* notRestored,
                const update_files::RenameFunction& rename) {
    const update_files::JournalRead read = update_files::ReadJournal(staging);
    if (!read.Present) {
        return Outcome::PutRight; // nothing was replaced yet: the folder only holds downloads
    }
    const std::unique_ptr<InstallFolders> folders = InstallFolders::Open(root);
    // The journal is its writer's alone: a user who may not write the installation may not read
    // it either, and could not finish the update whatever it says.
    if (!read.Ok && folders && !MayWriteBoth(staging, *folders)) {
        return Outcome::NoWriting;
    }
    if (!read.Ok || !folders || !BelongsHere(read.Journal, staging, *folders)) {
        qCWarning(lcRecovery).noquote() << "the journal in" << staging.Path()
                                        << "is not this installation's, or unreadable: nothing changed";
        return Outcome::Unproven;
    }
    if (!MayWrite(read.Journal, staging, *folders)) {
        return Outcome::NoWriting;
    }
    update_files::UpdateTransaction transaction(staging, *folders, read.Journal, rename, root);
    transaction.ReadState();
    // The new version when it can be completed, else the old one: never a mix.
    if (transaction.CanFinish()) {
        const update_files::StepFailure failure = transaction.Forward();
        if (failure.Message.isEmpty()) {
            transaction.Sync();
            qCInfo(lcRecovery).noquote() << "finished the interrupted update in" << staging.Path();
            return Outcome::PutRight;
        }
        qCWarning(lcRecovery).noquote() << "cannot finish the interrupted update:" << failure.Detail;
    }
    bool oldFilesStayAside = false;
    *notRestored = transaction.Back(&oldFilesStayAside);
    transaction.Sync();
    if (notRestored->isEmpty()) {
        qCInfo(lcRecovery).noquote() << "took back the interrupted update in" << staging.Path();
        return Outcome::PutRight;
    }
    return Outcome::NotRestored;
}

// One line of the user's record for the private folder: its identity and its path.
QByteArray NoticeLine(const UpdateStaging& staging) {
    struct stat folder {};
    ::fstat(staging.Fd(), &folder);
    return QByteArray::number(static_cast<qulonglong>(folder.st_dev)) + '\t' +
           QByteArray::number(static_cast<qulonglong>(folder.st_ino)) + '\t' +
           staging.Path().toUtf8().toPercentEncoding() + '\n';
}

bool NoticedByUser(const UpdateStaging& staging, const QString& record) {
    return !record.isEmpty() && QByteArray::fromStdString(platform::ReadWholeFile(record))
                                    .split('\n')
                                    .contains(NoticeLine(staging).chopped(1));
}

// What only this user is told goes into the user's own record; the rest into the folder itself,
// so that no user is told again, or, where this user may not write there, into the record.
bool Noticed(const UpdateStaging& staging, const QString& record, bool toUser) {
    return (!toUser && WasReported(staging)) || NoticedByUser(staging, record);
}

void MarkNoticed(const UpdateStaging& staging, const QString& record, bool toUser) {
    if (!toUser) {
        MarkReported(staging);
    }
    if ((!toUser && WasReported(staging)) || record.isEmpty()) {
        return;
    }
    QDir().mkpath(QFileInfo(record).absolutePath());
    const std::string known = platform::ReadWholeFile(record);
    if (!platform::WriteWholeFile(record, known + NoticeLine(staging).toStdString())) {
        qCWarning(lcRecovery).noquote() << "cannot write" << record;
    }
}

QString Message(Outcome outcome, const UpdateStaging& staging, const QString& root,
                const QStringList& notRestored) {
    switch (outcome) {
    case Outcome::NoWriting:
        return QStringLiteral("上次更新没有完成。当前用户无权写入程序目录 %1，无法完成这次更新；\n"
                              "有写入权限的用户启动本程序时，会自动完成它。")
            .arg(root);
    case Outcome::Unproven:
        return QStringLiteral("发现一次没有完成的更新，但无法确认它属于本程序目录，程序没有改动任何文件。\n"
                              "它的文件保存在：%1")
            .arg(staging.Path());
    default:
        break;
    }
    QString message = QStringLiteral("上次更新没有完成，程序无法将其恢复原状。\n");
    if (!notRestored.isEmpty()) {
        message +=
            QStringLiteral("以下文件未能恢复：\n") + notRestored.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return message + QStringLiteral("原有文件保存在：%1\n请重新安装本程序。").arg(staging.Path());
}

} // namespace

void RecoverInterruptedUpdates(const QString& folder, const RecoveryServices& services) {
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList names =
        QDir(root).entryList({QStringLiteral(".update-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        std::unique_ptr<UpdateStaging> staging = UpdateStaging::Reopen(root, name);
        if (!staging) {
            continue; // in use by a running designer, or no folder of ours
        }
        QStringList notRestored;
        const Outcome outcome = Recover(root, *staging, &notRestored, services.Rename);
        if (outcome == Outcome::PutRight) {
            continue; // the folder goes with `staging`
        }
        staging->Keep();
        if (outcome == Outcome::NotRestored) {
            qCWarning(lcRecovery).noquote() << "cannot recover the interrupted update in" << staging->Path()
                                            << "; not restored:" << notRestored.join(QStringLiteral(", "));
        } else if (outcome == Outcome::NoWriting) {
            qCWarning(lcRecovery).noquote()
                << "this user may not write" << root << "to finish the update in" << staging->Path();
        }
        // Whether this user may write is this user's matter: another user is told for himself.
        const bool toUser = outcome == Outcome::NoWriting;
        if (Noticed(*staging, services.NoticeRecord, toUser)) {
            continue;
        }
        MarkNoticed(*staging, services.NoticeRecord, toUser);
        // Nothing is wrong with an update that a start with write access finishes.
        services.Ui->MessageBox(Message(outcome, *staging, root, notRestored),
                                toUser ? platform::MbIconInformation : platform::MbIconError,
                                services.Caption);
    }
}
