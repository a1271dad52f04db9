#include "mainwindow/update/update_recovery.h"

#include "mainwindow/update/install_folders.h"
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_journal.h"

#include <QDir>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcRecovery, "ombrix.update")

using update_files::UpdateStaging;

// Puts the installation right from `staging`'s journal; the targets that could not be restored
// when it fails (a journal that cannot be read names none).
bool Recover(const QString& root, UpdateStaging& staging, QStringList* notRestored,
             const update_files::RenameFunction& rename) {
    const update_files::JournalRead read = update_files::ReadJournal(staging);
    if (!read.Present) {
        return true; // nothing was replaced yet: the folder only holds downloads
    }
    const std::unique_ptr<update_files::InstallFolders> folders = update_files::InstallFolders::Open(root);
    if (!read.Ok || !folders) {
        return false;
    }
    update_files::UpdateTransaction transaction(staging, *folders, read.Journal, rename, root);
    transaction.ReadState();
    // The new version when it can be completed, else the old one: never a mix.
    if (transaction.CanFinish()) {
        const update_files::StepFailure failure = transaction.Forward();
        if (failure.Message.isEmpty()) {
            transaction.Sync();
            qCInfo(lcRecovery).noquote() << "finished the interrupted update in" << staging.Path();
            return true;
        }
        qCWarning(lcRecovery).noquote() << "cannot finish the interrupted update:" << failure.Detail;
    }
    bool oldFilesStayAside = false;
    *notRestored = transaction.Back(&oldFilesStayAside);
    transaction.Sync();
    if (notRestored->isEmpty()) {
        qCInfo(lcRecovery).noquote() << "took back the interrupted update in" << staging.Path();
        return true;
    }
    return false;
}

} // namespace

void RecoverInterruptedUpdates(const QString& folder, platform::UiServices& ui, const QString& caption,
                               const update_files::RenameFunction& rename) {
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList names =
        QDir(root).entryList({QStringLiteral(".update-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        std::unique_ptr<UpdateStaging> staging = UpdateStaging::Reopen(root, name);
        if (!staging) {
            continue; // in use by a running designer, or no folder of ours
        }
        QStringList notRestored;
        if (Recover(root, *staging, &notRestored, rename)) {
            continue; // the folder goes with `staging`
        }
        staging->Keep();
        qCWarning(lcRecovery).noquote() << "cannot recover the interrupted update in" << staging->Path()
                                        << "; not restored:" << notRestored.join(QStringLiteral(", "));
        if (WasReported(*staging)) {
            continue;
        }
        MarkReported(*staging);
        QString message = QStringLiteral("上次更新没有完成，程序无法将其恢复原状。\n");
        if (!notRestored.isEmpty()) {
            message += QStringLiteral("以下文件未能恢复：\n") + notRestored.join(QLatin1Char('\n')) +
                       QLatin1Char('\n');
        }
        message += QStringLiteral("原有文件保存在：%1\n请重新安装本程序。").arg(staging->Path());
        ui.MessageBox(message, platform::MbIconError, caption);
    }
}
