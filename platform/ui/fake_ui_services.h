#pragma once

#include "platform/ui/dialog_services.h"

#include <deque>
#include <vector>

namespace platform {

// Records what was shown and answers from scripted queues; an empty queue answers with the
// first button (IdOk, IdYes, IdAbort or IdRetry), cancels input boxes and file dialogs. A
// chosen file name gets the default extension as the real dialog gives it. A message also
// records whether a progress window was visible beside it.
class FakeUiServices : public UiServices {
public:
    struct ShownMessage {
        QString text;
        int flags = 0;
        QString title;
        QString detail;
        // Whether a progress window was on screen as the message came: it must never be.
        bool progressShown = false;
        // The window it was shown over (WindowDialogs); null: the services' own window.
        const QWidget* owner = nullptr;
    };
    struct ShownInput {
        QString prompt;
        QString title;
        QString initial;
    };

    std::vector<ShownMessage> messages;
    std::vector<ShownInput> inputs;
    std::vector<FileDialogState> fileDialogs; // the state at each Show

    std::deque<int> messageAnswers;
    std::deque<QString> inputAnswers;      // the texts entered, one per input box
    std::deque<bool> inputAccepted;        // parallel to inputAnswers: false cancels; missing = true
    std::deque<QString> fileDialogAnswers; // chosen names; an empty text cancels

protected:
    int ShowMessageBox(const MessageBoxRequest& message) override;
    bool ShowInputBox(const QString& prompt, const QString& title, const QString& initial,
                      QString& answer) override;
    bool ShowFileDialogBox() override;
};

} // namespace platform
