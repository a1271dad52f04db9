// On an X server: "转移至PS" finds a running editor by its program name, brings it to the front
// and pastes every cached frame into it through the clipboard and Ctrl+V.

#include "../export_fixture.h"

#include "platform/ui/fake_ui_services.h"
#include "platform/x11/editor_windows.h"
#include "tools/export/generate_window.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

TEST(EditorTransferRun, EveryFramePastesIntoTheRunningEditor) {
    QTemporaryDir dir;
    // The editor runs under the name the transfer looks for, as a Windows program's file would.
    const QString program = dir.filePath(QStringLiteral("Photoshop.exe"));
    ASSERT_TRUE(QFile::link(QStringLiteral(OMBRIX_FAKE_EDITOR), program));
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    editor.setProcessEnvironment(env);
    editor.start(program, {});
    ASSERT_TRUE(editor.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.canReadLine(); }, 20000));
    EXPECT_EQ(editor.readLine().trimmed(), QByteArray("ready"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return platform::FindProcessWindow(QStringLiteral("photoshop.EXE")) != 0; }, 20000));
    EXPECT_EQ(platform::FindProcessWindow(QStringLiteral("ImageReady.exe")), 0u);

    ExportFixture f;
    platform::FakeUiServices ui;
    ui.inputAnswers = {QStringLiteral("150")};
    GenerateWindow window({f.state, ui, {}, {}, nullptr});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Radio(QStringLiteral("单选框_至PS"))->click();
    window.SaveButtonClicked();
    EXPECT_EQ(window.SaveButton()->text(), QStringLiteral("保存(&S)"));
    ASSERT_EQ(ui.inputs.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());

    QByteArray output;
    const bool all = QTest::qWaitFor(
        [&] {
            output += editor.readAllStandardOutput();
            return output.count("pasted") >= 3;
        },
        20000);
    EXPECT_TRUE(all) << output.toStdString();
    EXPECT_EQ(output.count("pasted"), 3) << output.toStdString();
    EXPECT_TRUE(output.contains("pasted 3 60x40")) << output.toStdString();
    editor.kill();
    editor.waitForFinished(10000);
}
