// An install that ends part-way because the program is killed: no target is ever missing, and the
// next start of the designer finishes the install, or takes it back where its new files are no
// longer all there, and removes the update's private folder. What it cannot put right it reports
// once, naming where the old files are.
#include "install_fixture.h"
#include "mainwindow/update/update_controller.h"
#include "mainwindow/update/update_journal.h"
#include "platform/ui/fake_ui_services.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the install in a child process that ends before rename `crashAt` (one that is never
// reached: after the whole install, before its private folder goes).
void InstallAndDie(InstallFixture& f, int crashAt) {
    f.crashAt = crashAt;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        f.Install();
        ::_exit(0);
    }
    f.crashAt = 0;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // This process lets go of the private folder too, as the killed program's end does.
    f.staging->Keep();
    f.staging.reset();
}

// The designer's start: what it reports.
std::vector<platform::FakeUiServices::ShownMessage> Start(InstallFixture& f) {
    platform::FakeUiServices ui;
    UpdateServices services;
    services.Ui = &ui;
    services.Target = f.Target();
    UpdateController(services).RecoverInterruptedUpdate();
    return ui.messages;
}

QStringList PrivateFolders(const InstallFixture& f) {
    return QDir(f.Folder())
        .entryList({QStringLiteral(".update-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                   QDir::Name);
}

} // namespace

TEST(UpdateRecovery, AKillAtAnyStepLeavesNoTargetMissingAndTheNextStartFinishesTheInstall) {
    for (const bool noExchange : {false, true}) {
        SCOPED_TRACE(noExchange ? "names cannot be exchanged" : "names are exchanged");
        int total = 0;
        {
            InstallFixture f;
            f.noExchange = noExchange;
            DownloadUpdate(f);
            ASSERT_TRUE(f.Install().Ok);
            total = f.renames;
        }
        ASSERT_GE(total, 6);
        for (int crashAt = 1; crashAt <= total + 1; ++crashAt) {
            SCOPED_TRACE(crashAt);
            InstallFixture f;
            f.noExchange = noExchange;
            const std::string archive = DownloadUpdate(f);
            InstallAndDie(f, crashAt);
            const auto crashed = Snapshot(f.Folder());
            for (const auto& [target, old] : f.before) {
                ASSERT_TRUE(crashed.count(target)) << target << " is missing";
                const std::string now = crashed.at(target);
                EXPECT_TRUE(now == old || now == Updated(archive).at(target)) << target << ": " << now;
            }
            EXPECT_EQ(PrivateFolders(f).size(), 1);

            EXPECT_TRUE(Start(f).empty());
            EXPECT_EQ(Snapshot(f.Folder()), Updated(archive));
            EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
        }
    }
}

TEST(UpdateRecovery, WithItsNewFilesGoneTheInstallIsTakenBack) {
    InstallFixture f;
    DownloadUpdate(f);
    InstallAndDie(f, 3); // a.dll and data.zip are in, res/ is made
    ASSERT_EQ(PrivateFolders(f).size(), 1);
    const QString kept = f.Folder() + QLatin1Char('/') + PrivateFolders(f).front();
    ASSERT_TRUE(QFile::remove(kept + QStringLiteral("/download-4"))); // the new program
    EXPECT_TRUE(Start(f).empty());
    EXPECT_EQ(Snapshot(f.Folder()), f.before);
    EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
}

TEST(UpdateRecovery, WhatCannotBePutRightIsReportedOnceWithWhereTheOldFilesAre) {
    InstallFixture f;
    DownloadUpdate(f);
    InstallAndDie(f, 3);
    const QString kept = f.Folder() + QLatin1Char('/') + PrivateFolders(f).front();
    // Neither the new program nor the old a.dll (exchanged into its place) is there any more.
    ASSERT_TRUE(QFile::remove(kept + QStringLiteral("/download-4")));
    ASSERT_TRUE(QFile::remove(kept + QStringLiteral("/download-0")));

    const auto messages = Start(f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("上次更新没有完成，程序无法将其恢复原状。\n以下文件未能恢复：\n") + f.Folder() +
                  QStringLiteral("/a.dll\n原有文件保存在：") + kept + QStringLiteral("\n请重新安装本程序。"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Ombrix动画设计——自动更新"));
    EXPECT_TRUE(QFileInfo(kept).isDir());
    // Everything else is the old version again.
    EXPECT_EQ(platform::ReadWholeFile(f.Program()), "old program");
    EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/c.dll")), "old c");
    EXPECT_FALSE(QFileInfo::exists(f.Folder() + QStringLiteral("/data.zip")));
    EXPECT_FALSE(QFileInfo::exists(f.Folder() + QStringLiteral("/res")));

    EXPECT_TRUE(Start(f).empty());
    EXPECT_TRUE(QFileInfo(kept).isDir());
}

TEST(UpdateRecovery, FoldersWithoutAJournalGoAndOnesInUseOrLinkedStay) {
    InstallFixture f; // its private folder is in use: this program holds it
    const QString inUse = f.staging->Path();
    {
        // An update that ended during its downloads.
        auto left = update_files::UpdateStaging::Create(f.Folder());
        ASSERT_TRUE(left->WriteFile(QStringLiteral("download-0"), "half"));
        left->Keep();
    }
    QTemporaryDir outside;
    ASSERT_TRUE(platform::WriteWholeFile(outside.filePath(QStringLiteral("x")), "outside"));
    ASSERT_TRUE(QFile::link(outside.path(), f.Folder() + QStringLiteral("/.update-link")));

    EXPECT_TRUE(Start(f).empty());
    QStringList stay{QStringLiteral(".update-link"), QFileInfo(inUse).fileName()};
    stay.sort();
    EXPECT_EQ(PrivateFolders(f), stay);
    EXPECT_EQ(platform::ReadWholeFile(outside.filePath(QStringLiteral("x"))), "outside");
    EXPECT_EQ(Snapshot(f.Folder()).count("a.dll"), 1u);
}

TEST(UpdateRecovery, AJournalIsUsedOnlyWholeAndInsideTheProgramsFolder) {
    const std::string header = "ombrix update journal 1\n";
    const std::string file = "file\tres%2Fx.txt\tentry-0\t1\t2\t0\n";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"whole", header + "folder\tres\n" + file + "end\n", true},
        {"cut short", header + "folder\tres\n" + file, false},
        {"a folder above the program's", header + "folder\t..\n" + file + "end\n", false},
        {"a target above it", header + "file\t..%2Fx\tentry-0\t1\t2\t0\nend\n", false},
        {"an absolute target", header + "file\t%2Fetc%2Fx\tentry-0\t1\t2\t0\nend\n", false},
        {"a staged name outside the private folder", header + "file\tx\t..%2Fx\t1\t2\t0\nend\n", false},
        {"another header", "journal 2\n" + file + "end\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const update_files::JournalRead read = update_files::ParseJournal(c.text);
        EXPECT_EQ(read.Ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(read.Journal.NewFolders, QStringList{QStringLiteral("res")});
            ASSERT_EQ(read.Journal.Files.size(), 1u);
            EXPECT_EQ(read.Journal.Files[0].Relative, QStringLiteral("res/x.txt"));
            EXPECT_EQ(read.Journal.Files[0].Inode, 2u);
        }
    }
}
