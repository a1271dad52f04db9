#pragma once
// AutoUpdateWindow "自动更新": the new version, its change notes, 更新 and 暂不更新, and the
// progress of the download. It only shows; the update controller does the work.

#include <QDialog>

#include <functional>
#include <utility>

class QLabel;
class QProgressBar;
class QPushButton;
class QPlainTextEdit;
class QTimer;

class AutoUpdateWindow : public QDialog {
    Q_OBJECT
public:
    // The bytes received of the current file and its total (-1 while unknown).
    using ProgressSource = std::function<std::pair<qint64, qint64>()>;

    explicit AutoUpdateWindow(QWidget* parent = nullptr);

    // AutoUpdaterCreated: the caption (the program's own name + "——自动更新" when empty), the
    // version, and the notes when there are any ("无说明" stays otherwise).
    void AutoUpdaterCreated(const QString& caption, const QString& version, const QString& notes);

    // The download runs: 更新 is disabled, the bar shows, and every second it follows `source`.
    void DownloadStarted(ProgressSource source);
    // UpdateProgressTick: the bar at the share received, or busy while the total is unknown.
    void UpdateProgressTick();

    QLabel* VersionLabel() const { return version_; }
    QPlainTextEdit* NotesBox() const { return notes_; }
    QPushButton* UpdateButton() const { return update_; }
    QPushButton* PostponeButton() const { return postpone_; }
    QProgressBar* ProgressBar() const { return progress_; }

    // Escape is 暂不更新 too.
    void reject() override { emit postponeClicked(); }

signals:
    void updateClicked();   // 按钮_更新
    void postponeClicked(); // 按钮2, or the window closed
    void firstShown();      // AutoUpdaterActivated

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* version_ = nullptr;       // 标签_版本
    QPlainTextEdit* notes_ = nullptr; // 超级编辑框1
    QPushButton* update_ = nullptr;   // 按钮_更新
    QPushButton* postpone_ = nullptr;
    QProgressBar* progress_ = nullptr; // 进度条1
    QTimer* tick_ = nullptr;           // 时钟1
    ProgressSource source_;
    bool shown_ = false;
};
