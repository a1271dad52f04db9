#include "platform/ui/qt_ui_services.h"

#include "platform/ui/file_name_icons.h"
#include "platform/ui/front_window_keeper.h"
#include "platform/ui/title_room.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

// A message box sizes itself to its text and ignores a minimum width; a spacer across its grid
// holds it open wide enough for its title.
void MakeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int room = TitleRoomWidth(box);
    if (grid == nullptr || room == 0) {
        return;
    }
    const QMargins margins = grid->contentsMargins();
    grid->addItem(
        new QSpacerItem(room - margins.left() - margins.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QWidget* QtUiServices::Owner() const {
    // Beneath a modal window (the file chooser) the window manager would keep a box that belongs
    // to the main window behind the main window, and the modal window with it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    // A tool window's dialog shows over that window, which the main window would otherwise hide.
    if (QWidget* owner = DialogOwner()) {
        return owner;
    }
    return parent_;
}

int QtUiServices::ShowMessageBox(const MessageBoxRequest& message) {
    const FrontWindowKeeper front;
    const int flags = message.flags;
    QMessageBox box(IconOf(flags), message.title.isEmpty() ? QStringLiteral("信息：") : message.title,
                    message.text, QMessageBox::NoButton, Owner());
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
    MakeRoomForTitle(box);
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
    QWidget* owner = Owner();
    QString text = QInputDialog::getText(owner, title.isEmpty() ? ProgramTitle(owner) : title, prompt,
                                         QLineEdit::Normal, initial, &ok);
    if (ok) {
        answer = text;
    }
    return ok;
}

bool QtUiServices::ShowFileDialogBox() {
    const FrontWindowKeeper front;
    FileDialogState& state = FileDialog();
    FileNameIconProvider icons; // outlives the dialog, which only borrows it
    QFileDialog dialog(Owner(), state.title, state.initialFolder, FilterToQt(state.filter));
    dialog.setIconProvider(&icons);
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
