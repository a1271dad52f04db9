// The designer started over a settings file it cannot use: the window comes up with the default
// settings, says once why the settings will not be kept, and leaves the file as it was, through
// closing (which writes the canvas size) too. A file it reads but cannot write is told once, at
// the close.
#include "mainwindow/main_window.h"

#include "platform/files/whole_file.h"
#include "platform/settings/settings_file.h"
#include "support/designer_window.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int SettingsMessages(const platform::FakeUiServices& ui) {
    int n = 0;
    for (const auto& m : ui.messages) {
        n += m.text.startsWith(QStringLiteral("设置文件无法使用")) ? 1 : 0;
    }
    return n;
}

TEST(SettingsRefusal, TheDesignerStartsWithDefaultsSaysSoOnceAndLeavesTheFile) {
    struct Case {
        const char* name;
        bool fifo; // else a sparse file past the bound
    };
    for (const Case c : {Case{"a named pipe", true}, Case{"a file past the bound", false}}) {
        SCOPED_TRACE(c.name);
        struct stat before {};
        DesignerWindow d(1600, 1200, [&](DesignerWindow& w, MainWindowServices&) {
            const QByteArray name = QFile::encodeName(w.IniPath());
            if (c.fifo) {
                ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            } else {
                QFile file(w.IniPath());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_GT(file.write("[画板]\r\n宽 =300\r\n高 =200\r\n"), 0);
                ASSERT_TRUE(file.resize(static_cast<qint64>(platform::kSettingsFileMaxBytes) + 1));
            }
            ASSERT_EQ(::stat(name.constData(), &before), 0);
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(SettingsMessages(d.ui), 1);
        EXPECT_EQ(d.S().CanvasSettings.Width, 550); // the default, not the file's 300

        d.W().hide();
        d.W().show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.W().close());
        QCoreApplication::processEvents();
        EXPECT_EQ(SettingsMessages(d.ui), 1);
        EXPECT_EQ(d.ui.messages.size(), 1u); // told at the start; the close adds nothing

        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(d.IniPath()).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// Read-only is refused to root too, so the write fails whoever runs the test.
TEST(SettingsUnsaved, TheCloseSaysOnceThatTheSettingsWereNotSavedAndLeavesTheFile) {
    DesignerWindow d(1600, 1200, [](DesignerWindow& w, MainWindowServices&) {
        w.WriteSetting("画板", "宽 ", "300");
        ASSERT_TRUE(QFile::setPermissions(w.IniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(d.S().CanvasSettings.Width, 300);
    const std::string before = platform::ReadWholeFile(d.IniPath());
    // A setting written while the designer runs fails as quietly as the window that writes it.
    EXPECT_FALSE(platform::WriteIniValue(d.IniPath(), platform::Utf8ToGbk("记录"),
                                         platform::Utf8ToGbk("草稿目录"), "/d"));
    EXPECT_TRUE(d.ui.messages.empty());

    d.W().CanvasWidthBox()->setText(QStringLiteral("640"));
    EXPECT_TRUE(d.W().close());
    QCoreApplication::processEvents();

    ASSERT_EQ(d.ui.messages.size(), 1u);
    EXPECT_EQ(d.ui.messages[0].text, QStringLiteral("本次运行所作的设置没有保存（文件是只读的）。"));
    EXPECT_EQ(d.ui.messages[0].flags, platform::MbIconWarning);
    EXPECT_TRUE(d.ui.messages[0].detail.contains(d.IniPath())) << d.ui.messages[0].detail.toStdString();
    EXPECT_EQ(platform::ReadWholeFile(d.IniPath()), before);
    d.window.reset();
    EXPECT_EQ(d.ui.messages.size(), 1u);
}

} // namespace
