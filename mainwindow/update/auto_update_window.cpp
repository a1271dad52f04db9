/*
 * Lays out a fixed-size update dialog and turns its two buttons, Escape and closing into signals
 * for a controller that does the actual work. AutoUpdaterCreated fills the title, version and
 * notes. DownloadStarted stores a progress source, and a one-second timer polls it through
 * UpdateProgressTick. firstShown is emitted on the first show only.
 */
#include "mainwindow/update/auto_update_window.h"

#include "mainwindow/update/update_reply.h"
#include "platform/ui/pasting_text_edit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

AutoUpdateWindow::AutoUpdateWindow(QWidget* parent) : QDialog(parent) {
    setFixedSize(363, 230);
    auto* versionCaption = new QLabel(QStringLiteral("检测到最新版本："), this); // 透明标签1
    versionCaption->setGeometry(12, 10, 110, 20);
    version_ = new QLabel(this);
    version_->setGeometry(122, 10, 220, 20);
    auto* notesCaption = new QLabel(QStringLiteral("更新内容："), this); // 透明标签2
    notesCaption->setGeometry(12, 34, 110, 20);
    notes_ = new platform::PastingPlainTextEdit(this);
    notes_->setGeometry(12, 56, 339, 104);
    notes_->setReadOnly(true);
    notes_->setPlainText(QStringLiteral("无说明"));
    progress_ = new QProgressBar(this);
    progress_->setGeometry(12, 166, 339, 18);
    progress_->setRange(0, 100);
    progress_->hide();
    update_ = new QPushButton(QStringLiteral("更新"), this);
    update_->setGeometry(186, 192, 78, 28);
    postpone_ = new QPushButton(QStringLiteral("暂不更新"), this);
    postpone_->setGeometry(272, 192, 78, 28);
    tick_ = new QTimer(this);
    // The timer stays idle until DownloadStarted starts it.
    connect(tick_, &QTimer::timeout, this, [this] { UpdateProgressTick(); });
    connect(update_, &QPushButton::clicked, this, [this] { emit updateClicked(); });
    connect(postpone_, &QPushButton::clicked, this, [this] { emit postponeClicked(); });
}

void AutoUpdateWindow::AutoUpdaterCreated(const QString& caption, const QString& version,
                                          const QString& notes) {
    // An empty caption becomes the executable's file name followed by the auto-update suffix.
    setWindowTitle(caption.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                                           QStringLiteral("——自动更新")
                                     : caption);
    version_->setText(version);
    // Empty notes leave the placeholder text set in the constructor.
    if (!notes.isEmpty()) {
        notes_->setPlainText(notes);
    }
}

void AutoUpdateWindow::DownloadStarted(ProgressSource source) {
    source_ = std::move(source);
    update_->setEnabled(false);
    progress_->show();
    // Polled once at once, so the bar does not sit empty for the first second.
    UpdateProgressTick();
    tick_->start(1000);
}

void AutoUpdateWindow::UpdateProgressTick() {
    // Before DownloadStarted there is no source, and a tick does nothing.
    if (!source_) {
        return;
    }
    const auto [received, total] = source_();
    const int percent = ProgressPercent(received, total);
    if (percent < 0) {
        progress_->setRange(0, 0); // busy: the size is not known
        return;
    }
    // Puts the range back after a busy phase, once the total becomes known.
    progress_->setRange(0, 100);
    progress_->setValue(percent);
}

void AutoUpdateWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Guarded by shown_, so hiding and showing again does not emit a second time.
    if (!shown_) {
        shown_ = true;
        emit firstShown();
    }
}

void AutoUpdateWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is 暂不更新; the controller decides when it goes.
    event->ignore();
    emit postponeClicked();
}
