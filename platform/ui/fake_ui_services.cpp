#include "platform/ui/fake_ui_services.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace platform {

namespace {

// Any visible QProgressDialog among the top-level windows counts, so a test can catch a message
// shown while a progress window is still up.
bool ProgressWindowShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return qobject_cast<const QProgressDialog*>(w) != nullptr && w->isVisible();
    });
}

} // namespace

int FakeUiServices::ShowMessageBox(const MessageBoxRequest& message) {
    messages.push_back(
        {message.text, message.flags, message.title, message.detail, ProgressWindowShown(), DialogOwner()});
    if (messageAnswers.empty()) {
        return FirstButtonResult(message.flags);
    }
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

bool FakeUiServices::ShowInputBox(const QString& prompt, const QString& title, const QString& initial,
                                  QString& answer) {
    inputs.push_back({prompt, title, initial});
    if (inputAnswers.empty()) {
        return false;
    }
    QString text = inputAnswers.front();
    inputAnswers.pop_front();
    bool accepted = true;
    // A missing acceptance entry counts as accepted; a cancelled input still uses up its text and
    // leaves answer unchanged.
    if (!inputAccepted.empty()) {
        accepted = inputAccepted.front();
        inputAccepted.pop_front();
    }
    if (accepted) {
        answer = text;
    }
    return accepted;
}

bool FakeUiServices::ShowFileDialogBox() {
    fileDialogs.push_back(FileDialog());
    if (fileDialogAnswers.empty()) {
        return false;
    }
    QString chosen = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
    // An empty scripted name cancels but still uses up its queue entry.
    if (chosen.isEmpty()) {
        return false;
    }
    FileDialog().fileName = AddDefaultExtension(chosen, FileDialog().defaultExtension);
    return true;
}

} // namespace platform
