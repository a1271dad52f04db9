#pragma once
// The dialogs the windows and commands show: message boxes, input boxes and the common file
// dialog. Commands take a UiServices& so that tests can script the answers (FakeUiServices)
// while the programs use QtUiServices. (The file is not called ui_services.h because CMake's
// AUTOUIC takes every included "ui_*.h" for the output of a Qt Designer form.)

#include <QString>

#include <vector>

class QWidget;

namespace platform {

// Message-box flags as the windows pass them: the low four bits choose the buttons, the next
// four the icon.
enum MessageBoxFlags : int {
    MbOk = 0,
    MbOkCancel = 1,
    MbAbortRetryIgnore = 2,
    MbYesNoCancel = 3,
    MbYesNo = 4,
    MbRetryCancel = 5,
    MbIconError = 16,
    MbIconQuestion = 32,
    MbIconWarning = 48,
    MbIconInformation = 64,
};

// The number of the button that closed a message box.
enum MessageBoxResult : int {
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7,
};

// The program's common file dialog. The kind, the filter, the folder and the chosen file persist
// between uses; the title and the default extension serve one use only.
struct FileDialogState {
    int kind = 0;   // 0 open, 1 save
    QString title;  // empty: "打开" or "保存" by the kind
    QString filter; // "desc|*.a;*.b|desc2|*.c"
    QString initialFolder;
    QString defaultExtension; // without the point
    QString fileName;         // the chosen file after a successful Show
};

// What a message box shows.
struct MessageBoxRequest {
    QString text; // the message itself
    int flags = 0;
    QString title;
    QString detail; // beneath the message: which file, and why (empty: none)
};

class UiServices {
public:
    virtual ~UiServices() = default;

    // Shows a message box; `title` empty gives the default title "信息：". The low four bits of
    // `flags` choose the buttons, the next four the icon, and bits 8..11 the default button
    // (0 the first, 1 the second, 2 the third). `detail` goes beneath the message, which stays
    // exactly the text given. Returns a MessageBoxResult.
    int MessageBox(const QString& text, int flags, const QString& title, const QString& detail = QString());

    // Asks for a line of text; returns false when cancelled.
    bool InputBox(const QString& prompt, const QString& title, const QString& initial, QString& answer);

    // Shows the common file dialog with the current state; on success stores the chosen file in
    // FileDialog().fileName (with the default extension added when the name has none) and
    // returns true. Cancelling leaves fileName as it was.
    bool ShowFileDialog();

    FileDialogState& FileDialog() { return sharedFileDialog_ != nullptr ? *sharedFileDialog_ : fileDialog_; }

    // The window the dialog being shown belongs to, when a window of its own asked for it
    // (WindowDialogs); null: the window these services were made for.
    QWidget* DialogOwner() const { return owner_; }

protected:
    // The dialogs themselves. Each is shown only after the progress window of any long work has
    // stepped aside, so that it neither covers the dialog nor holds its buttons.
    virtual int ShowMessageBox(const MessageBoxRequest& message) = 0;
    virtual bool ShowInputBox(const QString& prompt, const QString& title, const QString& initial,
                              QString& answer) = 0;
    virtual bool ShowFileDialogBox() = 0;

private:
    friend class WindowDialogs;

    FileDialogState fileDialog_;
    // The state of the services a WindowDialogs shows its dialogs with: one folder for all.
    FileDialogState* sharedFileDialog_ = nullptr;
    QWidget* owner_ = nullptr;
};

// Whether a dialog of any UiServices is open, its answer awaited. The program's events run
// inside it, so a command that showed it is still under way: what would change the document
// beneath that command (a hotkey's screenshot) waits until no dialog is open.
bool DialogUnderWay();

// Parses "desc|*.a;*.b|desc2|*.c" into Qt's filter form "desc (*.a *.b);;desc2 (*.c)". A
// description that already ends in its own patterns ("草稿文件(*.dcg)") is not given them twice.
QString FilterToQt(const QString& filter);

// `name` with "." and `extension` added when its file name has no extension (and `extension`
// is not empty).
QString AddDefaultExtension(const QString& name, const QString& extension);

// The result of the first button of the button set in `flags` (IdOk, IdAbort, IdYes or IdRetry).
int FirstButtonResult(int flags);

} // namespace platform
