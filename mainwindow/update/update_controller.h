#pragma once
// The update as a whole: the check at start-up, AutoUpdateWindow, the downloads one after the
// other, the install and the restart. The parts that reach outside the program (the dialogs,
// the document's unsaved state and its saving, the restart) come in as seams so that tests can
// stand in for them.

#include "document/designer_state.h"
#include "mainwindow/update/auto_update_window.h"
#include "mainwindow/update/https_fetch.h"
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_reply.h"
#include "mainwindow/update/update_staging.h"
#include "platform/ui/dialog_services.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class UpdateCheckThread;

struct UpdateServices {
    platform::UiServices* Ui = nullptr;
    QString IniPath;       // the settings file holding [更新] 地址
    InstallTarget Target;  // the program's folder and file
    QStringList Arguments; // the program's arguments, given again on the restart
    QString OwnVersion = QString::fromLatin1(kOwnVersion);
    QString Caption = QStringLiteral("Ombrix动画设计——自动更新");
    // The user's own record of interrupted updates already reported (update_recovery.h).
    QString NoticeRecord;
    UpdateNetwork Network;
    // Each file, and all downloads with what their archives unpack.
    qint64 MaxFileBytes = kMaxUpdateFileBytes;
    qint64 MaxTotalBytes = kMaxUpdateTotalBytes;
    // Whether the document holds work that was not saved, and saving it (true once saved).
    std::function<bool()> HasUnsavedChanges;
    std::function<bool()> SaveDocument;
    // Starts the program again with these arguments and ends this one; false when it cannot.
    std::function<bool(const QString& program, const QStringList& arguments)> Restart;
};

enum class UpdateStage {
    Idle,        // no check made (no base address, or not https)
    Checking,    // the worker thread asks the server
    NothingToDo, // no reply, not newer, or no files
    Refused,     // a reply or a download that failed its checks; nothing installed
    Offered,     // AutoUpdateWindow shows the new version
    Downloading,
    Postponed,  // 暂不更新: nothing installed
    Installed,  // the new files are in place; the restart waits for the next start
    Restarting, // the restart was asked for
};

class UpdateController : public QObject {
    Q_OBJECT
public:
    explicit UpdateController(UpdateServices services, QObject* parent = nullptr);
    ~UpdateController() override;

    // The login of the download record (DownloadTask) the downloads use.
    void SetDownloadTask(const DownloadTaskRecord& task);

    // Start-up, before anything else: finishes or takes back an install that an earlier run left
    // interrupted (reported once when it cannot).
    void RecoverInterruptedUpdate();

    // Start-up: starts the check on its own thread when the settings name an https base address.
    // Returns at once; false when no check was started.
    bool StartUpdateCheck();

    // QueryUpdate on the reply body: opens AutoUpdateWindow for a newer version with sound
    // names, refuses the whole update with a message for any other name, else does nothing.
    void QueryUpdate(std::string_view body);

    // 更新 (also at once when the reply's flag is "1"): the files are fetched one after another.
    void StartUpdate();
    // 暂不更新: any running download ends, nothing is installed, the window goes.
    void PostponeUpdate();

    UpdateStage Stage() const { return stage_; }
    AutoUpdateWindow* Window() const { return window_; }
    const UpdateReply& Reply() const { return reply_; }
    const DownloadTaskRecord& DownloadTask() const { return task_; }

signals:
    void stageChanged(UpdateStage stage);

private:
    void SetStage(UpdateStage stage);
    void CheckFinished();
    void DownloadUpdateFile();
    void UpdateFileFinished(const FetchResult& result);
    void FinishUpdate();
    void CloseWindow();
    void DropDownload();
    void DropStaging();
    void Refuse(const QString& message, const QString& detail);

    UpdateServices services_;
    DownloadTaskRecord task_;
    UpdateStage stage_ = UpdateStage::Idle;
    std::unique_ptr<UpdateCheckThread> checkThread_;
    std::unique_ptr<HttpsFetch> download_;
    QPointer<AutoUpdateWindow> window_;
    QPointer<AutoUpdateWindow> closing_;
    UpdateReply reply_;
    QString fileBase_;
    int updateIndex_ = 0; // UpdateIndex, from 0 here
    // The update's private folder, from the first download to the end of the install.
    std::unique_ptr<update_files::UpdateStaging> staging_;
    std::unique_ptr<update_files::StagedFileWriter> writing_; // the download running
    std::vector<StagedDownload> downloaded_;
    qint64 downloadedBytes_ = 0;
    bool limitIsTotal_ = false; // the running download is limited by what the others left
};

// The restart of the real program: starts it detached with the arguments, then closes every
// window and quits. False, and nothing closed, when it cannot be started.
bool RestartProgram(const QString& program, const QStringList& arguments);
