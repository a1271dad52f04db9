// The window 卸载向导: its starting state, the missing or unreadable settings file, and what the
// user is told after 卸载 or 取消.
#include "removal/removal_wizard.h"

#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "removal_sandbox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Without unpave.ini, OnWizardCreated returns false, one error is shown, the exit code is nonzero,
// and no entry under the root changes, not even through RemovalStart.
TEST(RemovalWizard, MissingSettingsFileIsReportedAndNothingIsTouched) {
    RemovalSandbox sandbox;
    // An unlisted file, so "nothing touched" covers more than the program file.
    RemovalSandbox::WriteFile(sandbox.install() + "/data.bin");
    // The whole root is compared, not only the sibling, because no file anywhere may change.
    const auto before = RemovalSandbox::Snapshot(sandbox.root());
    platform::FakeUiServices ui;
    RemovalWizard wizard(ui, sandbox.environment());

    EXPECT_FALSE(wizard.OnWizardCreated());

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("记录安装信息的配置文件不存在！"));
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("错误："));
    EXPECT_EQ(ui.messages[0].flags, 16);
    EXPECT_NE(wizard.ExitCode(), 0);
    EXPECT_EQ(RemovalSandbox::Snapshot(sandbox.root()), before);
    // The program ends at once without showing the window.
    EXPECT_NE(RemovalStart(ui, sandbox.environment()), 0);
    EXPECT_EQ(RemovalSandbox::Snapshot(sandbox.root()), before);
}

// The settings are GBK bytes as on disk; title fills the question, while InstallDir is expected to
// be ignored by the note.
TEST(RemovalWizard, ShowsTheQuestionAndTheNoteFromTheSettingsFile) {
    RemovalSandbox sandbox;
    sandbox.WriteConfig(
        platform::QStringToGbk(QStringLiteral("[Info]\ntitle=影子动画\nInstallDir=/opt/影子\n")));
    platform::FakeUiServices ui;
    RemovalWizard wizard(ui, sandbox.environment());

    ASSERT_TRUE(wizard.OnWizardCreated());

    EXPECT_TRUE(ui.messages.empty());
    // The settings file is looked up in the program file's folder.
    EXPECT_EQ(wizard.ConfigPath(), sandbox.install() + "/unpave.ini");
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("卸载向导"));
    EXPECT_EQ(wizard.QuestionLabel()->text(), QStringLiteral("确定卸载“影子动画”吗？"));
    // The folder the removal works in, whatever InstallDir says.
    EXPECT_EQ(
        wizard.NoteLabel()->text(),
        QStringLiteral("★注意：卸载时默认只删除“") + QFileInfo(sandbox.install()).canonicalFilePath() +
            QStringLiteral("”目录下安装时生成的文件和文件夹，"
                           "以及对系统菜单项和桌面快捷方式文件。选中下面复选框将删除此目录下所有文件。"));
    // The box starts ticked, so the default removal takes the whole folder.
    EXPECT_TRUE(wizard.AllFilesBox()->isChecked());
    EXPECT_EQ(wizard.AllFilesBox()->text(), QStringLiteral("删除所有文件"));
    EXPECT_EQ(wizard.RemoveButton()->text(), QStringLiteral("卸载"));
    EXPECT_EQ(wizard.CancelButton()->text(), QStringLiteral("取消"));
    // Exact geometry and font are pinned, so any layout change fails here.
    EXPECT_EQ(wizard.RemoveButton()->geometry(), QRect(99, 176, 80, 30));
    EXPECT_EQ(wizard.QuestionLabel()->font().pixelSize(), 14);
    EXPECT_TRUE(wizard.QuestionLabel()->font().bold());
}

// A record that is there but cannot be read names nothing to remove: the user is told which file
// and why, no question with an empty name is asked, and everything stays.
TEST(RemovalWizard, ASettingsFileThatCannotBeReadIsToldAndNothingIsRemoved) {
    // Three ways the settings path can exist without being a readable regular file; each case gets
    // a fresh sandbox.
    const auto folder = [](const QString& path) {
        RemovalSandbox::MakeFolder(path);
    };
    const auto pipe = [](const QString& path) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    };
    // Sparse, so cheap: refused by its size before a byte is read.
    const auto oversized = [](const QString& path) {
        // The content would otherwise parse and list a.txt, so only the size can be why nothing is
        // removed.
        RemovalSandbox::WriteFile(path, "[Info]\r\ntitle=Ombrix\r\n[unpave]\r\n1=a.txt\r\n;");
        // The expected text names 16,777,217 and 16,777,216 bytes, so the file is one byte past
        // that limit.
        ASSERT_TRUE(QFile::resize(path, static_cast<qint64>(kUnpaveFileMaxBytes) + 1));
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        QString reason;
    } cases[] = {
        {"a folder", folder, QStringLiteral("这是一个文件夹，不是文件")},
        {"a named pipe", pipe, QStringLiteral("这是一个命名管道，不是普通文件")},
        {"past the bound", oversized,
         QStringLiteral("文件太大：有 16,777,217 字节，最多只能读入 16,777,216 字节")},
    };
    for (const auto& c : cases) {
        // Labels each failure with the case name, since all three cases share the same assertions.
        SCOPED_TRACE(c.what);
        RemovalSandbox sandbox;
        // Files that a removal which went ahead anyway could delete.
        RemovalSandbox::WriteFile(sandbox.install() + "/a.txt");
        RemovalSandbox::WriteFile(sandbox.applications() + "/Ombrix/a.desktop");
        const QString config = sandbox.install() + "/unpave.ini";
        c.make(config);
        // Taken after the settings path is made, so the path itself must also survive.
        const auto before = RemovalSandbox::Snapshot(sandbox.root());
        platform::FakeUiServices ui;
        RemovalWizard wizard(ui, sandbox.environment());

        ASSERT_FALSE(wizard.OnWizardCreated());

        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("记录安装信息的配置文件无法读取（") + c.reason +
                                           QStringLiteral("），没有删除任何文件。"));
        EXPECT_EQ(ui.messages[0].title, QStringLiteral("错误："));
        EXPECT_EQ(ui.messages[0].flags, 16);
        // detail must carry the full path, so the user can find the file.
        EXPECT_TRUE(ui.messages[0].detail.contains(config)) << ui.messages[0].detail.toStdString();
        // An empty label shows the wizard never filled in a question with an empty name.
        EXPECT_TRUE(wizard.QuestionLabel()->text().isEmpty());
        EXPECT_NE(wizard.ExitCode(), 0);
        // The program ends after the message, without its window.
        platform::FakeUiServices again;
        EXPECT_NE(RemovalStart(again, sandbox.environment()), 0);
        EXPECT_EQ(again.messages.size(), 1u);
        EXPECT_EQ(RemovalSandbox::Snapshot(sandbox.root()), before);
    }
}

// The program is reached through a symlink to the installation folder; the note must name the
// resolved folder and ignore InstallDir.
TEST(RemovalWizard, TheNoteNamesTheFolderReachedThroughALink) {
    RemovalSandbox sandbox;
    sandbox.WriteConfig("[Info]\nInstallDir=/opt/elsewhere\n");
    const QString linked = sandbox.root() + "/linked";
    RemovalSandbox::MakeLink(sandbox.install(), linked);
    RemovalEnvironment environment = sandbox.environment();
    environment.programFile = linked + "/unpave";
    platform::FakeUiServices ui;
    RemovalWizard wizard(ui, environment);
    ASSERT_TRUE(wizard.OnWizardCreated());
    const QString note = wizard.NoteLabel()->text();
    EXPECT_TRUE(note.contains(QStringLiteral("“") + QFileInfo(sandbox.install()).canonicalFilePath() +
                              QStringLiteral("”目录")))
        << note.toStdString();
    // "elsewhere" appears only in InstallDir, so finding it would mean the note used the settings
    // value.
    EXPECT_FALSE(note.contains(QStringLiteral("elsewhere")));
}

// Cancel hides the window, ends with zero and changes nothing, even with a menu group file
// present.
TEST(RemovalWizard, CancelLeavesEverything) {
    RemovalSandbox sandbox;
    sandbox.WriteConfig("[Info]\nMenuGroupName=Ombrix\n");
    RemovalSandbox::WriteFile(sandbox.applications() + "/Ombrix/a.desktop");
    const auto before = RemovalSandbox::Snapshot(sandbox.root());
    platform::FakeUiServices ui;
    RemovalWizard wizard(ui, sandbox.environment());
    ASSERT_TRUE(wizard.OnWizardCreated());
    // Shown first, so a hidden window afterwards proves the click closed it.
    wizard.show();
    wizard.CancelButton()->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.ExitCode(), 0);
    EXPECT_EQ(RemovalSandbox::Snapshot(sandbox.root()), before);
}

// With the box ticked, the whole installation folder goes, program and README included, and so
// does the menu group folder, with no message.
TEST(RemovalWizard, CompleteRemovalSaysNothingAndEndsWithZero) {
    RemovalSandbox sandbox;
    sandbox.WriteConfig("[Info]\nMenuGroupName=Ombrix\n");
    RemovalSandbox::WriteFile(sandbox.applications() + "/Ombrix/a.desktop");
    RemovalSandbox::WriteFile(sandbox.install() + "/README");
    platform::FakeUiServices ui;
    RemovalWizard wizard(ui, sandbox.environment());
    ASSERT_TRUE(wizard.OnWizardCreated());
    wizard.show();

    wizard.RemoveButton()->click();

    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(wizard.ExitCode(), 0);
    EXPECT_FALSE(wizard.isVisible());
    // Exists uses lstat, so even a leftover dangling link would fail this check.
    EXPECT_FALSE(RemovalSandbox::Exists(sandbox.install()));
    EXPECT_FALSE(RemovalSandbox::Exists(sandbox.applications() + "/Ombrix"));
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

TEST(RemovalWizard, UntickedBoxRemovesTheListAndReportsWhatStays) {
    RemovalSandbox sandbox;
    // Three listed entries: one removable, one made read-only, and one that climbs out into the
    // sibling folder.
    sandbox.WriteConfig("[unpave]\n1=a.txt\n2=locked.dat\n3=../sibling/keep.txt\n");
    RemovalSandbox::WriteFile(sandbox.install() + "/a.txt");
    RemovalSandbox::WriteFile(sandbox.install() + "/locked.dat");
    RemovalSandbox::WriteFile(sandbox.install() + "/mine.txt");
    // Read-only, and expected to remain and be named.
    ASSERT_EQ(::chmod(QFile::encodeName(sandbox.install() + "/locked.dat").constData(), 0444), 0);
    platform::FakeUiServices ui;
    RemovalWizard wizard(ui, sandbox.environment());
    ASSERT_TRUE(wizard.OnWizardCreated());
    // Unticked: only listed entries are removed, so mine.txt and the program stay.
    wizard.AllFilesBox()->setChecked(false);

    // Called directly, it returns nonzero when anything listed stays.
    EXPECT_NE(wizard.OnRemoveClicked(), 0);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("错误："));
    EXPECT_EQ(ui.messages[0].flags, 16);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("locked.dat")));
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("../sibling/keep.txt")));
    // "a.txt" is not a substring of either remaining name, so its absence shows it left the report
    // once removed.
    EXPECT_FALSE(ui.messages[0].text.contains(QStringLiteral("a.txt")));
    EXPECT_NE(wizard.ExitCode(), 0);
    EXPECT_FALSE(RemovalSandbox::Exists(sandbox.install() + "/a.txt"));
    EXPECT_TRUE(RemovalSandbox::Exists(sandbox.install() + "/mine.txt"));
    EXPECT_TRUE(RemovalSandbox::Exists(sandbox.program()));
    // The path through ../sibling is reported, not followed.
    EXPECT_TRUE(sandbox.SiblingUntouched());
}

} // namespace
