#pragma once

#include "platform/ui/dialog_services.h"

#include <deque>
#include <vector>

namespace platform {

// Records what was shown and answers from scripted queues; an empty queue answers with the
// first button (IdOk, IdYes, IdAbort or IdRetry), cancels input boxes and file dialogs. A
// chosen file name gets the default extension as the real dialog gives it.
class FakeUiServices : public UiServices {
public:
    struct ShownMessage {
        QString text;
        int flags = 0;
        QString title;
    };
    struct ShownInput {
        QString prompt;
        QString title;
        QString initial;
    };

    int MessageBox(const QString& text, int flags, const QString& title) override;
    bool InputBox(const QString& prompt, const QString& title, const QString& initial,
                  QString& answer) override;
    bool ShowFileDialog() override;

    std::vector<ShownMessage> messages;
    std::vector<ShownInput> inputs;
    std::vector<FileDialogState> fileDialogs; // the state at each Show

    std::deque<int> messageAnswers;
    std::deque<QString> inputAnswers;      // the texts entered, one per input box
    std::deque<bool> inputAccepted;        // parallel to inputAnswers: false cancels; missing = true
    std::deque<QString> fileDialogAnswers; // chosen names; an empty text cancels
};

} // namespace platform
