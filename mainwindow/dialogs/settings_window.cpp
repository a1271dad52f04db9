/*
 * Shows and edits two keys of the 设定 section of the INI file at iniPath_, converting section and
 * key names from UTF-8 to GBK for every read and write. The constructor lays out fixed-position
 * widgets and then loads both values. Clicking the check box writes its key at once. 确定 writes the
 * frame-count text and accepts only when that write succeeds, so a failed write leaves the window
 * open behind the error message.
 */
#include "mainwindow/dialogs/settings_window.h"

#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const char* const kSection = "设定";
const char* const kCaptureKey = "截图添加帧";
const char* const kFramesKey = "默认帧数";
} // namespace

SettingsWindow::SettingsWindow(QString iniPath, platform::UiServices& ui, QWidget* parent)
    : QDialog(parent), iniPath_(std::move(iniPath)), ui_(ui) {
    setWindowTitle(QStringLiteral("设置"));
    setFixedSize(311, 174);
    capture_ = new QCheckBox(QStringLiteral("截图时添加帧"), this);
    capture_->setGeometry(24, 20, 200, 22);
    auto* label = new QLabel(QStringLiteral("默认帧数："), this); // 标签1
    label->setGeometry(24, 60, 80, 22);
    frames_ = new QLineEdit(this);
    frames_->setGeometry(104, 60, 100, 22);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setGeometry(120, 124, 80, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setGeometry(210, 124, 80, 28);
    connect(capture_, &QCheckBox::clicked, this, [this] { CaptureAddsFrameClicked(); });
    connect(ok_, &QPushButton::clicked, this, [this] { SettingsOkClicked(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    SettingsWindowCreated();
}

void SettingsWindow::SettingsWindowCreated() {
    const std::string section = platform::Utf8ToGbk(kSection);
    // Only the exact value 真 checks the box; a missing key reads as the empty default and leaves
    // it unchecked, as does 假 or any other text.
    if (platform::ReadIniValue(iniPath_, section, platform::Utf8ToGbk(kCaptureKey), "") ==
        platform::Utf8ToGbk("真")) {
        capture_->setChecked(true);
    }
    frames_->setText(platform::GbkToQString(
        platform::ReadIniValue(iniPath_, section, platform::Utf8ToGbk(kFramesKey), "1")));
}

void SettingsWindow::CaptureAddsFrameClicked() {
    WriteSetting(kCaptureKey, capture_->isChecked() ? QStringLiteral("真") : QStringLiteral("假"));
}

void SettingsWindow::SettingsOkClicked() {
    if (WriteSetting(kFramesKey, frames_->text())) {
        accept();
    }
}

bool SettingsWindow::WriteSetting(const char* key, const QString& value) {
    if (platform::WriteIniValue(iniPath_, platform::Utf8ToGbk(kSection), platform::Utf8ToGbk(key),
                                platform::QStringToGbk(value))) {
        return true;
    }
    // The message names the INI path; returning false lets SettingsOkClicked keep the window open,
    // while the check box keeps whatever state the user gave it.
    ui_.MessageBox(QStringLiteral("设置无法保存到 %1。").arg(iniPath_), platform::MbIconError,
                   QStringLiteral("错误："));
    return false;
}
