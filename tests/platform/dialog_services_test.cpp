/*
 * Tests the dialog layer at three levels: the pure helpers that turn a "name|patterns" filter into
 * Qt's form and add a default extension, the fake services that record every call and answer from
 * queues, and the Qt services that show real dialogs. Each Qt test arms WhenModalShown before the
 * blocking call. Its timer then fires inside the dialog's own event loop, reads what the dialog
 * shows, and clicks, accepts, rejects or closes it so the call returns.
 */
#include "platform/ui/dialog_services.h"
#include "platform/ui/fake_ui_services.h"
#include "platform/ui/qt_ui_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

// Pieces pair up as description then patterns, semicolons become spaces, and pairs join with ";;".
// So "A|*.a|B|*.b;*.c" gives "A (*.a);;B (*.b *.c)". An empty description takes the patterns as
// its name. A description that already ends in exactly its patterns in parentheses is not given
// them again, while "Other (x)" still gets " (*.x)". A dangling last piece is dropped, and blank
// patterns are trimmed away.
TEST(DialogServices, FilterToQt) {
    struct Case {
        QString filter;
        QString qt;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Pictures|*.bmp;*.png", "Pictures (*.bmp *.png)"},
        {"A|*.a|B|*.b;*.c", "A (*.a);;B (*.b *.c)"},
        {QStringLiteral("草稿文件(*.dcg)|*.dcg"), QStringLiteral("草稿文件(*.dcg)")},
        {QStringLiteral("声音文件(*.mp3;*.wav)|*.mp3;*.wav"), QStringLiteral("声音文件(*.mp3 *.wav)")},
        {"Other (x)|*.x", "Other (x) (*.x)"},
        {"|*.a", "*.a (*.a)"},
        {"A|*.a|dangling", "A (*.a)"},
        {"A| *.a ; ;*.b |", "A (*.a *.b)"},
    };
    for (const Case& c : cases) {
        // Streaming the filter names the failing case in the output.
        EXPECT_EQ(FilterToQt(c.filter), c.qt) << c.filter.toStdString();
    }
}

TEST(DialogServices, DefaultExtensionOnlyWhenTheNameHasNone) {
    EXPECT_EQ(AddDefaultExtension("/a/b/draft", "dcg"), "/a/b/draft.dcg");
    EXPECT_EQ(AddDefaultExtension("/a/b/draft.txt", "dcg"), "/a/b/draft.txt");
    // Only the last path component counts, so the dot in "a.d" is no extension.
    EXPECT_EQ(AddDefaultExtension("/a.d/draft", "dcg"), "/a.d/draft.dcg");
    EXPECT_EQ(AddDefaultExtension("/a/draft", ""), "/a/draft");
    // An empty path stays empty rather than becoming ".dcg".
    EXPECT_EQ(AddDefaultExtension("", "dcg"), "");
}

TEST(FakeUiServices, RecordsAndAnswersFromQueues) {
    FakeUiServices ui;
    // Empty queue: the first button of each set.
    const std::vector<std::pair<int, int>> firstButtons = {
        {MbOk | MbIconInformation, IdOk},        {MbOkCancel, IdOk}, {MbAbortRetryIgnore, IdAbort},
        {MbYesNoCancel | MbIconQuestion, IdYes}, {MbYesNo, IdYes},   {MbRetryCancel, IdRetry}};
    // With nothing queued, the fake answers the first button of the set, for example
    // MbAbortRetryIgnore gives IdAbort. Icon bits do not change the answer.
    for (auto [flags, result] : firstButtons) {
        EXPECT_EQ(ui.MessageBox("t", flags, ""), result) << flags;
    }
    // A queued answer wins whatever the flags, and the raw flags 64 are recorded as given.
    ui.messageAnswers = {IdNo};
    EXPECT_EQ(ui.MessageBox(QStringLiteral("保存成功！"), 64, QStringLiteral("信息：")), IdNo);
    // Calls answered by default are recorded too: six above plus this one.
    ASSERT_EQ(ui.messages.size(), firstButtons.size() + 1);
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("保存成功！"));
    EXPECT_EQ(ui.messages.back().flags, 64);

    QString answer = "unchanged";
    // An empty input queue reports a rejection and leaves the answer untouched.
    EXPECT_FALSE(ui.InputBox("p", "t", "i", answer));
    ui.inputAnswers = {"first", "second"};
    // Answers and acceptances are consumed in step, so the rejected second call never copies
    // "second" into the answer.
    ui.inputAccepted = {true, false};
    EXPECT_TRUE(ui.InputBox("p1", "t1", "i1", answer));
    EXPECT_EQ(answer, "first");
    EXPECT_FALSE(ui.InputBox("p2", "t2", "i2", answer));
    EXPECT_EQ(answer, "first");
    // Index 0 is the empty-queue call above, which is why "p1" sits at index 1.
    ASSERT_EQ(ui.inputs.size(), 3u);
    EXPECT_EQ(ui.inputs[1].prompt, "p1");
    EXPECT_EQ(ui.inputs[1].initial, "i1");
}

TEST(FakeUiServices, FileDialogStateCarriesOverBetweenUses) {
    // FileDialog() hands back state that persists between calls, so fields set here feed the next
    // ShowFileDialog.
    FakeUiServices ui;
    ui.FileDialog().title = QStringLiteral("选择声音文件");
    ui.FileDialog().kind = 1;
    ui.FileDialog().defaultExtension = "dcg";
    ui.fileDialogAnswers = {"/tmp/draft", "", "/tmp/x.bin"};
    // With kind 1 and "dcg" set, the answer "/tmp/draft" becomes "/tmp/draft.dcg".
    EXPECT_TRUE(ui.ShowFileDialog());
    EXPECT_EQ(ui.FileDialog().fileName, "/tmp/draft.dcg");
    // Cancelled: the name stays.
    ui.FileDialog().kind = 0;
    // An empty queued answer counts as a cancel.
    EXPECT_FALSE(ui.ShowFileDialog());
    EXPECT_EQ(ui.FileDialog().fileName, "/tmp/draft.dcg");
    EXPECT_TRUE(ui.ShowFileDialog());
    EXPECT_EQ(ui.FileDialog().fileName, "/tmp/x.bin");
    // An exhausted queue also cancels, and the call is still recorded, giving four records.
    EXPECT_FALSE(ui.ShowFileDialog()); // the queue is empty
    ASSERT_EQ(ui.fileDialogs.size(), 4u);
    EXPECT_EQ(ui.fileDialogs[0].title, QStringLiteral("选择声音文件"));
    EXPECT_EQ(ui.fileDialogs[0].kind, 1);
    EXPECT_EQ(ui.fileDialogs[1].kind, 0);
    // The title and the default extension served their own use only: an untitled open dialog
    // says what it does, and adds no extension.
    EXPECT_EQ(ui.fileDialogs[1].title, QStringLiteral("打开"));
    // The title and the default extension are cleared after each show. A later untitled show
    // records "打开" for kind 0 and "保存" for kind 1.
    EXPECT_EQ(ui.fileDialogs[1].defaultExtension, QString());
    ui.FileDialog().kind = 1;
    ui.fileDialogAnswers = {"/tmp/picture"};
    EXPECT_TRUE(ui.ShowFileDialog());
    EXPECT_EQ(ui.fileDialogs.back().title, QStringLiteral("保存"));
    EXPECT_EQ(ui.FileDialog().fileName, "/tmp/picture");
}

namespace {

// Runs `act` on the next modal dialog once it is shown.
void WhenModalShown(std::function<void(QWidget*)> act) {
    // The timer has no parent and frees itself with deleteLater once a modal appears. It polls
    // every 10 ms because the dialog is only shown after the blocking call starts.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        // Ticks before the dialog is shown find no modal widget and do nothing.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopping before act keeps this timer from acting on a dialog that a later call
            // shows.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

} // namespace

// Each case pairs a button set and icon bit with the Qt icon, the number of buttons, and the
// result the clicked button maps back to. A set without an icon bit shows NoIcon.
TEST(QtUiServices, MessageBoxShowsTheFlagsAndReturnsTheButton) {
    struct Case {
        int flags;
        QMessageBox::StandardButton click;
        QMessageBox::Icon icon;
        int buttonCount;
        int result;
    };
    const std::vector<Case> cases = {
        {MbOk | MbIconError, QMessageBox::Ok, QMessageBox::Critical, 1, IdOk},
        {MbOkCancel | MbIconQuestion, QMessageBox::Cancel, QMessageBox::Question, 2, IdCancel},
        {MbAbortRetryIgnore | MbIconWarning, QMessageBox::Ignore, QMessageBox::Warning, 3, IdIgnore},
        {MbYesNoCancel | MbIconInformation, QMessageBox::No, QMessageBox::Information, 3, IdNo},
        {MbYesNo, QMessageBox::Yes, QMessageBox::NoIcon, 2, IdYes},
        {MbRetryCancel, QMessageBox::Retry, QMessageBox::NoIcon, 2, IdRetry},
    };
    QtUiServices ui;
    for (const Case& c : cases) {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
        WhenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            icon = box->icon();
            buttonCount = static_cast<int>(box->buttons().size());
            QAbstractButton* button = box->button(c.click);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(ui.MessageBox("text", c.flags, ""), c.result) << c.flags;
        // The empty title given to MessageBox is shown as "信息：" in every case.
        EXPECT_EQ(title, QStringLiteral("信息：")) << c.flags;
        EXPECT_EQ(icon, c.icon) << c.flags;
        EXPECT_EQ(buttonCount, c.buttonCount) << c.flags;
    }
}

// The message stays the text given; the file and the reason show beneath it.
TEST(QtUiServices, TheDetailShowsBeneathTheMessage) {
    QtUiServices ui;
    QString text;
    QString informative;
    WhenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        informative = box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    const QString detail = QStringLiteral("文件：/tmp/a.dcg\n原因：磁盘空间不足");
    // The fourth argument goes to the informative text, and the main text is left as given.
    EXPECT_EQ(ui.MessageBox(QStringLiteral("保存失败！"), MbIconError, QStringLiteral("错误"), detail), IdOk);
    EXPECT_EQ(text, QStringLiteral("保存失败！"));
    EXPECT_EQ(informative, detail);
}

TEST(QtUiServices, ClosingAMessageBoxCountsAsCancel) {
    QtUiServices ui;
    WhenModalShown([](QWidget* modal) { modal->close(); });
    // Closing a box that has Cancel gives IdCancel. A box whose only button is Ok gives IdOk.
    EXPECT_EQ(ui.MessageBox("text", MbYesNoCancel, QStringLiteral("错误：")), IdCancel);
    WhenModalShown([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(ui.MessageBox("text", MbOk, ""), IdOk);
}

TEST(QtUiServices, InputBoxGivesTheTextOrKeepsTheAnswer) {
    QtUiServices ui;
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textValue(), "initial");
        dialog->setTextValue("typed");
        dialog->accept();
    });
    QString answer;
    EXPECT_TRUE(ui.InputBox("prompt", "title", "initial", answer));
    EXPECT_EQ(answer, "typed");
    // Rejecting keeps the answer from the previous accepted call.
    WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(ui.InputBox("prompt", "title", "x", answer));
    EXPECT_EQ(answer, "typed");
}

// The dialog on screen carries the title of its own use, not the last one's.
TEST(QtUiServices, AnUntitledFileDialogIsTitledForWhatItDoes) {
    QtUiServices ui;
    FileDialogState& state = ui.FileDialog();
    state.title = QStringLiteral("打开");
    QStringList titles;
    const auto shown = [&titles](QWidget* modal) {
        titles << modal->windowTitle();
        qobject_cast<QDialog*>(modal)->reject();
    };
    WhenModalShown(shown);
    EXPECT_FALSE(ui.ShowFileDialog());
    // The title is not set again here, and since it was cleared after the first use, the save
    // dialog shows "保存".
    state.kind = 1;
    WhenModalShown(shown);
    EXPECT_FALSE(ui.ShowFileDialog());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("打开"), QStringLiteral("保存")}));
}

TEST(QtUiServices, FileDialogUsesTheStateAndAddsTheExtension) {
    QtUiServices ui;
    FileDialogState& state = ui.FileDialog();
    state.kind = 1;
    state.title = QStringLiteral("保存");
    state.filter = QStringLiteral("草稿文件(*.dcg)|*.dcg");
    state.initialFolder = "/tmp";
    state.defaultExtension = "dcg";
    WhenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The dialog shows the filter after FilterToQt has converted it.
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("草稿文件(*.dcg)")});
        EXPECT_EQ(dialog->directory().absolutePath(), "/tmp");
        // The selected name has no extension, so the state's "dcg" is appended after accept.
        dialog->selectFile("/tmp/ombrix_dialog_test_draft");
        static_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(ui.ShowFileDialog());
    EXPECT_EQ(state.fileName, "/tmp/ombrix_dialog_test_draft.dcg");
    WhenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(ui.ShowFileDialog());
    // A rejected dialog keeps the name from the last accepted one.
    EXPECT_EQ(state.fileName, "/tmp/ombrix_dialog_test_draft.dcg");
}
