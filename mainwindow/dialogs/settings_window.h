#pragma once
// SettingsWindow "设置": the frames made at start-up (设定/默认帧数) and whether a screenshot adds a
// frame (设定/截图添加帧, "真"/"假"). The check box is written at once, also when the window is
// then cancelled; the frame count is written as typed when 确定 is pressed and used at the next
// start.

#include "platform/ui/dialog_services.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    SettingsWindow(QString iniPath, platform::UiServices& ui, QWidget* parent = nullptr);

    // The check box from 截图添加帧 ("真" checks it), the box from 默认帧数 (default "1").
    void SettingsWindowCreated();
    // Writes 截图添加帧 as the box now stands.
    void CaptureAddsFrameClicked();
    // Writes the frame-count text unchecked and closes the window.
    void SettingsOkClicked();

    QCheckBox* CaptureBox() const { return capture_; }
    QLineEdit* FrameCountBox() const { return frames_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    // Writes one key of 设定; a file that cannot be written is reported.
    bool WriteSetting(const char* key, const QString& value);

    QString iniPath_;
    platform::UiServices& ui_;
    QCheckBox* capture_ = nullptr;  // 选择框1
    QLineEdit* frames_ = nullptr;   // 编辑框1
    QPushButton* ok_ = nullptr;     // 按钮1
    QPushButton* cancel_ = nullptr; // 按钮2
};
