/*
 * Drives an update through its stages. The check thread's reply is parsed, AutoUpdateWindow offers
 * the new version, and each file in the reply is downloaded in order into its own staged file.
 * InstallUpdateFiles then puts the files in place before the restart. Every failure goes through
 * Refuse, which ends the download, removes the private folder, closes the window and shows the
 * message. The fetch and the window may be the ones calling back, so both are deleted later rather
 * than at once.
 */
#include "mainwindow/update/update_controller.h"

#include "mainwindow/update/auto_update_window.h"
#include "mainwindow/update/fetch_reason.h"
#include "mainwindow/update/update_check_thread.h"
#include "mainwindow/update/update_recovery.h"
#include "mainwindow/update/update_settings.h"
#include "platform/text/gbk.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcUpdate, "ombrix.update")
} // namespace

UpdateController::UpdateController(UpdateServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

UpdateController::~UpdateController() {
    // The download goes first, because its write callback writes into writing_, which DropStaging
    // resets; resetting checkThread_ then quits and waits for that thread.
    download_.reset();
    DropStaging();
    checkThread_.reset();
    delete window_.data();
    delete closing_.data();
}

void UpdateController::SetStage(UpdateStage stage) {
    stage_ = stage;
    emit stageChanged(stage);
}

void UpdateController::SetDownloadTask(const DownloadTaskRecord& task) {
    task_ = task;
}

void UpdateController::RecoverInterruptedUpdate() {
    RecoverInterruptedUpdates(
        services_.Target.Folder,
        RecoveryServices{services_.Ui, services_.Caption, services_.Target.Rename, services_.NoticeRecord});
}

bool UpdateController::StartUpdateCheck() {
    const UpdateAddresses addresses = UpdateAddressesFrom(ReadUpdateBase(services_.IniPath));
    if (!addresses.Usable) {
        if (!addresses.Problem.isEmpty()) {
            qCWarning(lcUpdate).noquote() << addresses.Problem << "- no update check";
        }
        return false;
    }
    fileBase_ = addresses.FileBase;
    checkThread_ = std::make_unique<UpdateCheckThread>(addresses.Info, services_.Network);
    // The thread has no parent and uses this controller as context, so CheckFinished runs on the
    // controller's thread after run has returned.
    connect(checkThread_.get(), &QThread::finished, this, [this] { CheckFinished(); });
    SetStage(UpdateStage::Checking);
    checkThread_->start();
    return true;
}

void UpdateController::CheckFinished() {
    if (!checkThread_) {
        return;
    }
    // Waits for the thread to end fully before its result is copied and the thread is destroyed.
    checkThread_->wait();
    const FetchResult result = checkThread_->Result();
    checkThread_.reset();
    if (!result.Ok) {
        qCInfo(lcUpdate).noquote() << "update check:" << result.Problem;
        SetStage(UpdateStage::NothingToDo);
        return;
    }
    QueryUpdate(result.Bytes);
}

void UpdateController::QueryUpdate(std::string_view body) {
    const UpdateReplyResult result = ParseUpdateReply(body, services_.OwnVersion);
    switch (result.Outcome) {
    case UpdateReplyOutcome::Offer:
        break;
    case UpdateReplyOutcome::UnsafeName:
        Refuse(QStringLiteral("更新信息中的文件名不安全：%1\n本次更新已取消。").arg(result.Detail),
               result.Detail);
        return;
    case UpdateReplyOutcome::NotNewer:
        // A reply for the running version itself stays quiet; only another version that is not
        // newer is logged.
        if (!result.Detail.isEmpty() && result.Detail != services_.OwnVersion) {
            qCInfo(lcUpdate).noquote() << "update check: version" << result.Detail << "is not newer";
        }
        SetStage(UpdateStage::NothingToDo);
        return;
    default:
        SetStage(UpdateStage::NothingToDo);
        return;
    }
    reply_ = result.Reply;
    // No parent: the main window stays usable while this one is open.
    window_ = new AutoUpdateWindow();
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->AutoUpdaterCreated(services_.Caption, reply_.LatestVersion, reply_.ChangeNotes);
    connect(window_, &AutoUpdateWindow::updateClicked, this, [this] { StartUpdate(); });
    connect(window_, &AutoUpdateWindow::postponeClicked, this, [this] { PostponeUpdate(); });
    connect(window_, &AutoUpdateWindow::firstShown, this, [this] {
        // AutoUpdaterActivated
        if (reply_.Flag == QStringLiteral("1")) {
            StartUpdate();
        }
    });
    SetStage(UpdateStage::Offered);
    window_->show();
}

void UpdateController::StartUpdate() {
    // Guards against a second start, such as a click after the flag has already started the
    // update, and against a reply with no files.
    if (stage_ != UpdateStage::Offered || reply_.Files.isEmpty()) {
        return;
    }
    SetStage(UpdateStage::Downloading);
    updateIndex_ = 0;
    downloaded_.clear();
    downloadedBytes_ = 0;
    QString problem;
    staging_ = update_files::UpdateStaging::Create(services_.Target.Folder, &problem);
    if (!staging_) {
        Refuse(QStringLiteral("无法在程序目录中准备更新（%1）。\n本次更新已取消，程序未作任何更改。")
                   .arg(problem),
               services_.Target.Folder + QStringLiteral(": ") + problem);
        return;
    }
    UpdateNetwork network = services_.Network;
    network.User = platform::GbkToQString(task_.User);
    network.Password = platform::GbkToQString(task_.Password);
    network.LoginServer = QUrl(fileBase_);
    download_ = std::make_unique<HttpsFetch>(network);
    connect(download_.get(), &HttpsFetch::finished, this,
            [this](const FetchResult& result) { UpdateFileFinished(result); });
    if (window_) {
        // Progress for the window: when no download is running, the total is -1.
        window_->DownloadStarted([this]() -> std::pair<qint64, qint64> {
            return download_ ? std::pair{download_->Received(), download_->Total()}
                             : std::pair{qint64(0), qint64(-1)};
        });
    }
    DownloadUpdateFile();
}

void UpdateController::DownloadUpdateFile() {
    const QString name = reply_.Files[updateIndex_];
    // Each download its own new file in the private folder, whatever the names in the reply.
    const QString stagedName = QStringLiteral("download-%1").arg(updateIndex_);
    writing_ = staging_->CreateFile(stagedName);
    if (!writing_) {
        Refuse(QStringLiteral("无法写入更新文件：%1\n本次更新已取消，程序未作任何更改。")
                   .arg(staging_->FilePath(stagedName)),
               staging_->FilePath(stagedName));
        return;
    }
    // The download record as the transfer of each file fills it; the other fields keep theirs.
    task_.Mode = 4096;
    task_.Url = platform::QStringToGbk(fileBase_ + name);
    task_.SaveTo = platform::QStringToGbk(staging_->FilePath(stagedName));
    task_.Passive = 1;
    task_.ConnectTimeout = 5000;
    task_.SendTimeout = 5000;
    task_.ReceiveTimeout = 10000;
    task_.RetryDelay = 1000;
    task_.BufferSize = 10240;
    // Each download is limited by the smaller of one file's limit and what the earlier downloads
    // left: with 50 MB per file, 120 MB in all and 100 MB downloaded, the limit is 20 MB and
    // limitIsTotal_ is set.
    const qint64 left = std::max<qint64>(services_.MaxTotalBytes - downloadedBytes_, 0);
    limitIsTotal_ = left < services_.MaxFileBytes;
    // The body goes to its file as it arrives; none of it is kept in memory.
    download_->Get(QUrl(fileBase_ + name, QUrl::StrictMode), std::min(services_.MaxFileBytes, left), true,
                   [this](std::string_view piece) { return writing_ && writing_->Write(piece); });
}

void UpdateController::UpdateFileFinished(const FetchResult& result) {
    const QString name = reply_.Files[updateIndex_];
    const QString stagedName = QStringLiteral("download-%1").arg(updateIndex_);
    QString reason;
    QString problem;
    // A download cut off for size while limitIsTotal_ was set is reported as the whole update
    // passing its limit, not as the file doing so.
    if (!result.Ok) {
        reason = result.TooLarge && limitIsTotal_
                     ? QStringLiteral("全部更新文件合计超过 %1").arg(UpdateSizeText(services_.MaxTotalBytes))
                     : result.Reason;
        problem = result.Problem;
    } else if (!writing_->Finish()) {
        reason = QStringLiteral("无法写入 %1").arg(staging_->FilePath(stagedName));
        problem = reason;
    }
    if (!reason.isEmpty()) {
        Refuse(QStringLiteral("下载更新文件 %1 失败（%2）。\n本次更新已取消，程序未作任何更改。")
                   .arg(name, reason),
               name + QStringLiteral(": ") + problem);
        return;
    }
    // A file's bytes count toward the next download's limit only once the file is complete.
    downloadedBytes_ += writing_->Written();
    writing_.reset();
    downloaded_.push_back(StagedDownload{name, stagedName});
    // The next file, or the install once the last one is in.
    if (++updateIndex_ < reply_.Files.size()) {
        DownloadUpdateFile();
        return;
    }
    FinishUpdate();
}

void UpdateController::DropDownload() {
    // The fetch may be what is reporting; it goes once its signal has returned.
    if (download_) {
        download_->Abort();
        download_.release()->deleteLater();
    }
}

void UpdateController::DropStaging() {
    // The private folder goes with everything in it (kept only where old files could not go back).
    writing_.reset();
    downloaded_.clear();
    staging_.reset();
}

void UpdateController::FinishUpdate() {
    // The last fetch may still be the one reporting, so it goes later; the private folder is
    // dropped after the install whatever its outcome.
    DropDownload();
    const InstallResult installed =
        InstallUpdateFiles(downloaded_, *staging_, services_.Target,
                           UpdateLimits{services_.MaxFileBytes, services_.MaxTotalBytes});
    DropStaging();
    if (!installed.Ok) {
        // When some files were already installed, the message does not claim that nothing was
        // changed.
        Refuse(installed.PartlyInstalled
                   ? installed.Message
                   : installed.Message + QStringLiteral("\n本次更新已取消，程序未作任何更改。"),
               installed.Detail);
        return;
    }
    CloseWindow();
    SetStage(UpdateStage::Installed);
    // The running program keeps its code until it ends; unsaved work is never dropped for it.
    if (services_.HasUnsavedChanges && services_.HasUnsavedChanges()) {
        const int answer = services_.Ui->MessageBox(
            QStringLiteral("新版本已安装，需要重新启动程序。\n当前动画尚未保存，是否先保存草稿再重新启动？\n"
                           "选择“否”则现在不重新启动，新版本在下次启动时生效。"),
            platform::MbYesNo | platform::MbIconQuestion, services_.Caption);
        // A "No", a missing save function or a failed save leaves the restart for the next start.
        if (answer != platform::IdYes || !services_.SaveDocument || !services_.SaveDocument()) {
            services_.Ui->MessageBox(QStringLiteral("新版本将在下次启动程序时生效。"),
                                     platform::MbIconInformation, services_.Caption);
            return;
        }
    }
    // When no restart can be made, the stage stays Installed.
    if (!services_.Restart || !services_.Restart(services_.Target.ProgramPath, services_.Arguments)) {
        services_.Ui->MessageBox(QStringLiteral("新版本已安装，但程序无法自动重新启动，请手动重新启动。"),
                                 platform::MbIconInformation, services_.Caption);
        return;
    }
    SetStage(UpdateStage::Restarting);
}

void UpdateController::PostponeUpdate() {
    DropDownload();
    DropStaging();
    CloseWindow();
    SetStage(UpdateStage::Postponed);
}

void UpdateController::CloseWindow() {
    if (window_) {
        // Its own button may be what closes it: it goes once that signal has returned.
        delete closing_.data();
        closing_ = window_;
        window_ = nullptr;
        closing_->hide();
        closing_->deleteLater();
    }
}

void UpdateController::Refuse(const QString& message, const QString& detail) {
    // The message box comes last, once the download, the private folder and the window are gone
    // and the stage is Refused.
    qCWarning(lcUpdate).noquote() << "update refused:" << detail;
    DropDownload();
    DropStaging();
    CloseWindow();
    SetStage(UpdateStage::Refused);
    services_.Ui->MessageBox(message, platform::MbIconError, services_.Caption);
}

bool RestartProgram(const QString& program, const QStringList& arguments) {
    // The windows close first: one that stays open (its user kept his work) keeps this program.
    QApplication::closeAllWindows();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            return false;
        }
    }
    // Started in the current folder; the application quits even when the start failed, and the
    // caller is told which.
    const bool started = QProcess::startDetached(program, arguments, QDir::currentPath());
    QCoreApplication::quit();
    return started;
}
