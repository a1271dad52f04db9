#include "platform/ui/fake_ui_services.h"

namespace platform {

int FakeUiServices::MessageBox(const QString& text, int flags, const QString& title) {
    messages.push_back({text, flags, title});
    if (messageAnswers.empty()) {
        return FirstButtonResult(flags);
    }
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

bool FakeUiServices::InputBox(const QString& prompt, const QString& title, const QString& initial,
                              QString& answer) {
    inputs.push_back({prompt, title, initial});
    if (inputAnswers.empty()) {
        return false;
    }
    QString text = inputAnswers.front();
    inputAnswers.pop_front();
    bool accepted = true;
    if (!inputAccepted.empty()) {
        accepted = inputAccepted.front();
        inputAccepted.pop_front();
    }
    if (accepted) {
        answer = text;
    }
    return accepted;
}

bool FakeUiServices::ShowFileDialog() {
    fileDialogs.push_back(FileDialog());
    if (fileDialogAnswers.empty()) {
        return false;
    }
    QString chosen = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
    if (chosen.isEmpty()) {
        return false;
    }
    FileDialog().fileName = AddDefaultExtension(chosen, FileDialog().defaultExtension);
    return true;
}

} // namespace platform
