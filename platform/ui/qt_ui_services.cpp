#include "platform/ui/qt_ui_services.h"

#include "platform/ui/front_window_keeper.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace platform {
namespace {

struct ButtonResult {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonResult> ButtonsOf(int flags) {
    switch (flags & 0x0F) {
    case MbOkCancel:
        return {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
    case MbAbortRetryIgnore:
        return {
            {QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
    case MbYesNoCancel:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
    case MbYesNo:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
    case MbRetryCancel:
        return {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}};
    default:
        return {{QMessageBox::Ok, IdOk}};
    }
}

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
    case MbIconError:
        return QMessageBox::Critical;
    case MbIconQuestion:
        return QMessageBox::Question;
    case MbIconWarning:
        return QMessageBox::Warning;
    case MbIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// An input box without a title of its own carries the title of the program's window it belongs
// to (Qt would show the executable's name).
QString ProgramTitle(QWidget* parent) {
    const QWidget* window = parent != nullptr ? parent->window() : QApplication::activeWindow();
    if (window != nullptr && !window->windowTitle().isEmpty()) {
        return window->windowTitle();
    }
    return QStringLiteral("信息：");
}

} // namespace

int QtUiServices::ShowMessageBox(const MessageBoxRequest& message) {
    const FrontWindowKeeper front;
    const int flags = message.flags;
    QMessageBox box(IconOf(flags), message.title.isEmpty() ? QStringLiteral("信息：") : message.title,
                    message.text, QMessageBox::NoButton, parent_);
    // Beneath the message, in plain sight: which file, and why.
    box.setInformativeText(message.detail);
    const std::vector<ButtonResult> buttons = ButtonsOf(flags);
    QMessageBox::StandardButtons set;
    for (const ButtonResult& b : buttons) {
        set |= b.button;
    }
    box.setStandardButtons(set);
    const size_t defaultIndex = static_cast<size_t>((flags >> 8) & 0x0F);
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].button);
    // Closing the box counts as Cancel where there is one, and as OK for a lone OK button.
    for (const ButtonResult& b : buttons) {
        if (b.result == IdCancel || buttons.size() == 1) {
            box.setEscapeButton(b.button);
        }
    }
    box.exec();
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonResult& b : buttons) {
        if (b.button == clicked) {
            return b.result;
        }
    }
    return buttons.size() == 1 ? IdOk : IdCancel;
}

bool QtUiServices::ShowInputBox(const QString& prompt, const QString& title, const QString& initial,
                                QString& answer) {
    const FrontWindowKeeper front;
    bool ok = false;
    QString text = QInputDialog::getText(parent_, title.isEmpty() ? ProgramTitle(parent_) : title, prompt,
                                         QLineEdit::Normal, initial, &ok);
    if (ok) {
        answer = text;
    }
    return ok;
}

bool QtUiServices::ShowFileDialogBox() {
    const FrontWindowKeeper front;
    FileDialogState& state = FileDialog();
    QFileDialog dialog(parent_, state.title, state.initialFolder, FilterToQt(state.filter));
    const bool save = state.kind == 1;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(state.defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    state.fileName = AddDefaultExtension(dialog.selectedFiles().first(), state.defaultExtension);
    return true;
}

} // namespace platform
