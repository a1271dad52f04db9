#include "mainwindow/update/update_recovery.h"

#include "mainwindow/update/install_folders.h"
#include "mainwindow/update/notice_record.h"
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_journal.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcRecovery, "ombrix.update")

using update_files::InstallFolders;
using update_files::UpdateJournal;
using update_files::UpdateStaging;

enum class Outcome {
    PutRight,         // finished or taken back; the folder may go
    NotRestored,      // some targets could not be put back
    Unproven,         // the journal does not show that it is this installation's: nothing changed
    NoWriting,        // this user may not write the installation: nothing changed
    DamagedNoWriting, // nor may this user, and the journal is damaged: no one's start changes anything
    Foreign,          // another user owns the folder or its journal, or may change them: nothing changed
    Refused,          // the folder holds a FIFO, a socket or a device: nothing changed
    LeftAlone,        // another user's folder without a journal: nothing to put right, nothing changed
};

// Only what this user made, and no other user may change, is acted on: else another user could
// have the recovery, which may run as root, change the installation for him.
bool OwnedHere(const struct stat& info) {
    // A link's own mode means nothing; it is never followed.
    return info.st_uid == ::geteuid() && (S_ISLNK(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

bool FolderOwnedHere(const UpdateStaging& staging) {
    struct stat folder {};
    return ::fstat(staging.Fd(), &folder) == 0 && OwnedHere(folder);
}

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
// when it fails, or the entry that is no plain file when the folder is refused.
Outcome Recover(const QString& root, UpdateStaging& staging, QStringList* notRestored, QString* special,
                const update_files::RenameFunction& rename) {
    // No update makes anything but plain files here; reading a FIFO would wait for ever.
    *special = staging.SpecialEntry();
    if (!special->isEmpty()) {
        qCWarning(lcRecovery).noquote() << "the private folder" << staging.Path() << "holds" << *special
                                        << ", which is no plain file: nothing changed";
        return Outcome::Refused;
    }
    const update_files::JournalRead read = update_files::ReadJournal(staging);
    if (!read.Present) {
        if (!FolderOwnedHere(staging)) {
            qCWarning(lcRecovery).noquote() << "the private folder" << staging.Path()
                                            << "is another user's, or others may change it: left alone";
            return Outcome::LeftAlone;
        }
        return Outcome::PutRight; // nothing was replaced yet: the folder only holds downloads
    }
    if (!read.Refusal.isEmpty()) {
        qCWarning(lcRecovery).noquote()
            << "the journal in" << staging.Path() << read.Refusal + QStringLiteral(": not read");
    }
    const std::unique_ptr<InstallFolders> folders = InstallFolders::Open(root);
    // A user who may not write the installation could not finish the update whatever the journal
    // says; one who may read it learns whether a start with write access will. A journal that
    // others may change is acted on by no start.
    if (!read.Ok && !read.OpenToOthers && folders && !MayWriteBoth(staging, *folders)) {
        return read.Closed ? Outcome::NoWriting : Outcome::DamagedNoWriting;
    }
    if (!FolderOwnedHere(staging) || !read.Owned) {
        qCWarning(lcRecovery).noquote() << "the private folder" << staging.Path() << "or its journal"
                                        << "is another user's, or others may change it: nothing changed";
        return Outcome::Foreign;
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
    for (const QString& left : transaction.LeftUnproven()) {
        qCWarning(lcRecovery).noquote() << "nothing shows that the interrupted update made" << left
                                        << "(it is older than the update's private folder, or its file"
                                        << "system keeps no birth time): left in place";
    }
    if (notRestored->isEmpty()) {
        qCInfo(lcRecovery).noquote() << "took back the interrupted update in" << staging.Path();
        return Outcome::PutRight;
    }
    return Outcome::NotRestored;
}

// What a notice is about: a private folder, by its identity, its path and when it came into
// being. A folder made anew at the same path may be given the number of one removed before it,
// so the number and the path alone would take it for a folder already reported, and its user
// would never be told.
struct NoticeSubject {
    dev_t Device = 0;
    ino_t Inode = 0;
    QString Path;
    // Its birth time, or where the file system keeps none its last change of status, which is no
    // earlier than its birth: "b<seconds>.<nanoseconds>" or "c<seconds>.<nanoseconds>".
    QByteArray Born;
};

// The subject of `name` in the folder `folder` (the folder itself for an empty name), at `path`;
// nothing when it cannot be looked at.
std::optional<NoticeSubject> SubjectAt(int folder, const QByteArray& name, const QString& path) {
    struct statx info {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name.constData(), flags, STATX_INO | STATX_CTIME | STATX_BTIME, &info) != 0) {
        return std::nullopt;
    }
    const bool born = (info.stx_mask & STATX_BTIME) != 0;
    const statx_timestamp& stamp = born ? info.stx_btime : info.stx_ctime;
    return NoticeSubject{
        makedev(info.stx_dev_major, info.stx_dev_minor), static_cast<ino_t>(info.stx_ino), path,
        (born ? QByteArray("b") : QByteArray("c")) + QByteArray::number(qlonglong(stamp.tv_sec)) + '.' +
            QByteArray::number(stamp.tv_nsec)};
}

std::optional<NoticeSubject> SubjectOf(const UpdateStaging& staging) {
    return SubjectAt(staging.Fd(), {}, staging.Path());
}

// One line of the user's record for the private folder: its identity, its path and its birth.
QByteArray NoticeLine(const NoticeSubject& subject) {
    return QByteArray::number(static_cast<qulonglong>(subject.Device)) + '\t' +
           QByteArray::number(static_cast<qulonglong>(subject.Inode)) + '\t' +
           subject.Path.toUtf8().toPercentEncoding() + '\t' + subject.Born;
}

// What only this user is told goes into the user's own record; the rest into the folder itself,
// so that no user is told again, or, where this user may not write there, into the record.
bool Noticed(const UpdateStaging& staging, NoticeRecord& record, bool toUser) {
    if (!toUser && WasReported(staging)) {
        return true;
    }
    const std::optional<NoticeSubject> subject = SubjectOf(staging);
    return subject && record.Has(NoticeLine(*subject));
}

void MarkNoticed(const UpdateStaging& staging, NoticeRecord& record, bool toUser) {
    if (!toUser) {
        MarkReported(staging);
    }
    if (!toUser && WasReported(staging)) {
        return;
    }
    if (const std::optional<NoticeSubject> subject = SubjectOf(staging)) {
        record.Add(NoticeLine(*subject));
    }
}

QString Message(Outcome outcome, const UpdateStaging& staging, const QString& root,
                const QStringList& notRestored, const QString& special) {
    switch (outcome) {
    case Outcome::NoWriting:
        return QStringLiteral("上次更新没有完成。当前用户无权写入程序目录 %1，无法完成这次更新；\n"
                              "有写入权限的用户启动本程序时，会自动完成它。")
            .arg(root);
    case Outcome::Unproven:
        return QStringLiteral("发现一次没有完成的更新，但无法确认它属于本程序目录，程序没有改动任何文件。\n"
                              "它的文件保存在：%1")
            .arg(staging.Path());
    case Outcome::DamagedNoWriting:
        return QStringLiteral("发现一次没有完成的更新，但它的记录已损坏，无法确认它属于本程序目录，"
                              "程序没有改动任何文件。\n"
                              "有写入权限的用户启动本程序时同样无法完成它，也不会改动任何文件。\n"
                              "它的文件保存在：%1")
            .arg(staging.Path());
    case Outcome::Foreign:
        return QStringLiteral("发现一次没有完成的更新，但它的文件夹或记录属于其他用户，或其他用户可以改写，"
                              "程序没有改动任何文件。\n"
                              "它的文件保存在：%1")
            .arg(staging.Path());
    case Outcome::Refused:
        return QStringLiteral("发现一次没有完成的更新，但它的文件夹中有不是普通文件的项目 %1，"
                              "程序没有改动任何文件。\n"
                              "它的文件保存在：%2")
            .arg(special, staging.Path());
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

// A private folder this user may not even open: an install as another user (root, mostly) may
// have stopped half-way, and only a start that may read and write it can tell and put it right.
void ReportClosedFolder(const QString& root, const QString& path, NoticeRecord& record,
                        const RecoveryServices& services) {
    qCWarning(lcRecovery).noquote() << "this user may not open" << path << "; a start that may write" << root
                                    << "finishes or removes it";
    const std::optional<NoticeSubject> subject = SubjectAt(AT_FDCWD, QFile::encodeName(path), path);
    if (!subject || record.Has(NoticeLine(*subject))) {
        return;
    }
    record.Add(NoticeLine(*subject));
    services.Ui->MessageBox(
        QStringLiteral("上次更新可能没有完成。当前用户无权读取它的文件夹 %1，无法完成这次更新；\n"
                       "有写入权限的用户启动本程序时，会自动完成它。")
            .arg(path),
        platform::MbIconInformation, services.Caption);
}

} // namespace

void RecoverInterruptedUpdates(const QString& folder, const RecoveryServices& services) {
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList names =
        QDir(root).entryList({QStringLiteral(".update-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    NoticeRecord record(services.NoticeRecord); // read only when a folder is to be reported
    for (const QString& name : names) {
        bool closed = false;
        std::unique_ptr<UpdateStaging> staging = UpdateStaging::Reopen(root, name, &closed);
        if (!staging) {
            if (closed) {
                ReportClosedFolder(root, QDir(root).filePath(name), record, services);
            }
            continue; // in use by a running designer, or no folder of ours
        }
        QStringList notRestored;
        QString special;
        const Outcome outcome = Recover(root, *staging, &notRestored, &special, services.Rename);
        if (outcome == Outcome::PutRight) {
            continue; // the folder goes with `staging`
        }
        staging->Keep();
        if (outcome == Outcome::LeftAlone) {
            continue;
        }
        if (outcome == Outcome::NotRestored) {
            qCWarning(lcRecovery).noquote() << "cannot recover the interrupted update in" << staging->Path()
                                            << "; not restored:" << notRestored.join(QStringLiteral(", "));
        } else if (outcome == Outcome::NoWriting || outcome == Outcome::DamagedNoWriting) {
            qCWarning(lcRecovery).noquote()
                << "this user may not write" << root << "to finish the update in" << staging->Path();
        }
        // Whether this user may write, or may trust the folder, is this user's matter: another
        // user is told for himself; and nothing is written into a folder that is not trusted.
        const bool toUser = outcome == Outcome::NoWriting || outcome == Outcome::DamagedNoWriting ||
                            outcome == Outcome::Foreign || outcome == Outcome::Refused;
        if (Noticed(*staging, record, toUser)) {
            continue;
        }
        MarkNoticed(*staging, record, toUser);
        // Nothing is wrong with an update that a start with write access finishes.
        services.Ui->MessageBox(Message(outcome, *staging, root, notRestored, special),
                                outcome == Outcome::NoWriting ? platform::MbIconInformation
                                                              : platform::MbIconError,
                                services.Caption);
    }
}
