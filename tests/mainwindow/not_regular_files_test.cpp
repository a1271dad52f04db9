// A file chosen in the main window that is not a regular file (here a named pipe named like a
// picture, a draft or a GIF animation) is refused at once with the reason, through the real
// buttons and menu items, and the document stays as it was; nothing waits on the pipe.
#include "mainwindow/main_window.h"

#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/filechooser/file_chooser_window.h"
#include "mainwindow/stage/drawing_tools_panel.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/test_window_services.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "support/opened_files.h"
#include "support/pipe_refusal.h"
#include "support/test_pictures.h"
#include "support/wait_until.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a shown MainWindow over fake UI services and two manually fired timers, with its settings
// file kept in a temporary directory so each test starts from fresh settings. Members are
// constructed in declaration order before the body runs, so the directory and services already
// exist when the window is made.
struct PipeWindow {
    PipeWindow() {
        EXPECT_TRUE(dir.isValid());
        MainWindowServices services = TestWindowServices(
            ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")), 1600, 1200);
        window = std::make_unique<MainWindow>(services);
        window->show();
        // Firing the draw timer once runs the work the window queued on it when shown, so each
        // test begins after a first draw.
        drawTimer.Fire();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The menu test expects this count to stay zero after each refusal, meaning nothing was added
    // to the document.
    size_t Elements() const { return window->State().ElementList.size(); }

    QTemporaryDir dir;
    platform::FakeUiServices ui;
    ManualTimerService drawTimer;
    ManualTimerService playTimer;
    // Declared last so it is destroyed first, before the fake services and timers it was built
    // with.
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST(NotRegularFiles, TheMainWindowsMenuItemsRefuseAPipe) {
    PipeWindow w;
    // Each case pairs a menu command with a file name carrying the extension that command opens,
    // and the exact text the refusal message must have.
    const struct {
        MainCommand command;
        const char* name;
        const char* message;
    } cases[] = {
        {MainCommand::OpenDraft, "draft.dcg", "草稿文件读入错误"},
        {MainCommand::OpenGif, "walk.gif", "打开失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = w.Path(c.name);
        // Each case makes its own pipe under a different name, so earlier cases leave nothing in
        // the way.
        GuardedFifo pipe(path, std::chrono::seconds(3));
        ASSERT_TRUE(pipe.Made());
        // Clearing the messages first makes messages.back() below belong to this case alone.
        w.ui.messages.clear();
        // The fake file dialog answers the next request with the pipe's path, standing in for a
        // user's choice.
        w.ui.fileDialogAnswers = {path};
        w.window->MenuAction(c.command)->trigger();
        EXPECT_FALSE(pipe.ReaderLetGo());
        ExpectRefusalOf(w.ui, path);
        EXPECT_EQ(w.ui.messages.back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(w.Elements(), 0u);
    }
}

TEST(NotRegularFiles, ThePatternToolsBrowseButtonRefusesAPipe) {
    PipeWindow w;
    w.window->DrawingTools().ToolBox(kPatternTool)->click();
    QPushButton* browse = nullptr;
    // Other panels may hold buttons with the same text, so only one visible to the window counts.
    // If several match, the last one found is used.
    for (QPushButton* button : w.window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("浏览...") && button->isVisibleTo(w.window.get()))
            browse = button;
    ASSERT_NE(browse, nullptr);
    const QString path = w.Path("stamp.png");
    GuardedFifo pipe(path, std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    w.ui.fileDialogAnswers = {path};
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_FALSE(pipe.ReaderLetGo());
    ExpectRefusalOf(w.ui, path);
    // An empty PictureBytes shows the pattern tool took nothing from the pipe.
    EXPECT_TRUE(w.window->State().PatternSettings.PictureBytes.empty());
}

TEST(NotRegularFiles, TheBackgroundPictureWindowRefusesAPipe) {
    QTemporaryDir dir;
    // This window is tested on its own, over a bare designer state with a known canvas size and no
    // main window.
    DesignerState state;
    state.CanvasSettings.Width = 550;
    state.CanvasSettings.Height = 400;
    const QString path = dir.filePath(QStringLiteral("back.png"));
    GuardedFifo pipe(path, std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {path};
    BackgroundPictureWindow window(state, ui);
    window.show();
    QTest::mouseClick(window.BrowseButton(), Qt::LeftButton);
    // Browse only fills the path box, and the file is read on OK, so the refusal is checked after
    // the OK click.
    ASSERT_EQ(window.PathBox()->text(), path);
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(pipe.ReaderLetGo());
    ExpectRefusalOf(ui, path);
    // A refused OK leaves the dialog open, and leaves the background bytes and fit mode at their
    // starting values.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(state.CanvasSettings.BackPictureBytes.empty());
    EXPECT_EQ(state.CanvasSettings.FitMode, 0);
}

// The chooser previews the current row's picture: a pipe named like one says why in the preview
// box, at once, and a picture after it still shows.
TEST(NotRegularFiles, TheChoosersPreviewOfAPipeSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GuardedFifo pipe(dir.filePath(QStringLiteral("pipe.png")), std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(
        platform::WriteWholeFile(dir.filePath(QStringLiteral("real.png")), SolidPngBytes(Qt::red, 30, 20)));
    platform::FakeUiServices ui;
    filechooser::ChooserServices services;
    services.Ui = &ui;
    services.RecentList = dir.filePath(QStringLiteral(".none.xbel"));
    filechooser::FileChooserWindow window(dir.path(), 0, false, services);
    window.show();
    QListWidget* list = window.FileList();
    for (const char* name : {"pipe.png", "real.png"}) {
        SCOPED_TRACE(name);
        const auto found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // Clicking the row's centre in the viewport makes that row current, which starts its
        // preview.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        ASSERT_EQ(list->currentItem(), found.first());
        // The preview loads in the background, so each row waits for loading to end before the
        // next click. Visiting the pipe before the real picture shows that a picture still
        // previews after a refused pipe.
        ASSERT_TRUE(WaitUntil([&window] { return !window.PreviewLoading(); }, 20000));
    }
    // After the loop the real picture's row is current, so its pixmap is in the box.
    EXPECT_FALSE(window.PreviewBox()->pixmap().isNull());
    const auto pipeRow = list->findItems(QStringLiteral("pipe.png"), Qt::MatchExactly);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(pipeRow.first()).center());
    ASSERT_TRUE(WaitUntil([&window] { return !window.PreviewLoading(); }, 20000));
    // Going back to the pipe clears the pixmap and puts the reason text in the box instead.
    EXPECT_TRUE(window.PreviewBox()->pixmap().isNull());
    EXPECT_EQ(window.PreviewBox()->text(), kPipeReason);
    EXPECT_FALSE(pipe.ReaderLetGo());
    // The preview's refusal appears only in the box, never as a message to the user.
    EXPECT_TRUE(ui.messages.empty());
}
