#pragma once
// The removal program's only window, 卸载向导: a question naming the software, a note naming
// its folder, the box "删除所有文件" and the buttons 卸载 and 取消. The work is done by
// RemoveInstallation; the window only gathers the box's state and tells the user what could not
// be removed.

#include "removal/removal_procedure.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform {
class UiServices;
}

class RemovalWizard : public QWidget {
    Q_OBJECT
public:
    RemovalWizard(platform::UiServices& ui, RemovalEnvironment environment, QWidget* parent = nullptr);

    // Reads the settings file (once, for the window and the removal) and fills the question and the note.
    // When the file is missing, or cannot be read, it says so and returns false: the window is not to be
    // shown, and nothing is deleted.
    bool OnWizardCreated();

    // 卸载: removes the installation, tells the user what could not be removed and closes the
    // window. Returns the program's exit code (0 when everything was removed).
    int OnRemoveClicked();

    // 取消: closes the window; nothing is deleted.
    void OnCancelClicked();

    // 0 unless the settings file was missing or unreadable, or something could not be removed.
    int ExitCode() const { return exitCode_; }

    const QString& ConfigPath() const { return configPath_; }

    QCheckBox* AllFilesBox() const { return allFilesBox_; }     // 选择框_所有
    QLabel* QuestionLabel() const { return questionLabel_; }    // 标签1
    QLabel* NoteLabel() const { return noteLabel_; }            // 标签2
    QPushButton* RemoveButton() const { return removeButton_; } // 按钮1
    QPushButton* CancelButton() const { return cancelButton_; } // 按钮2

private:
    platform::UiServices& ui_;
    RemovalEnvironment environment_;
    QString configPath_;
    UnpaveSettings settings_;
    int exitCode_ = 0;

    QCheckBox* allFilesBox_;
    QLabel* noteLabel_;
    QLabel* questionLabel_;
    QPushButton* cancelButton_;
    QPushButton* removeButton_;
    QLabel* frameLabel_; // 标签4
};

// The program: shows the window (unless the settings file is missing or unreadable), runs until
// it closes and returns the exit code.
int RemovalStart(platform::UiServices& ui, const RemovalEnvironment& environment);
