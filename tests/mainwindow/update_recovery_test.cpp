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
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs `update_probe` with `arguments`; its output, or nothing with a test failure when it did
// not end well.
std::string RunProbe(const QStringList& arguments) {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(OMBRIX_UPDATE_PROBE), arguments);
    EXPECT_TRUE(probe.waitForFinished(120000)) << probe.errorString().toStdString();
    const QByteArray said = probe.readAllStandardOutput();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << said.toStdString();
    return said.toStdString();
}

// Runs the install in a process of its own that ends before rename `crashAt` (one that is never
// reached: after the whole install, before its private folder goes). This process lets go of the
// private folder first, so that the install can take it, as the killed program then holds it.
void InstallAndDie(InstallFixture& f, int crashAt) {
    const QString staging = f.staging->Name();
    f.staging->Keep();
    f.staging.reset();
    QStringList arguments{QStringLiteral("install"),
                          f.Folder(),
                          f.Program(),
                          staging,
                          QString::number(crashAt),
                          f.noExchange ? QStringLiteral("1") : QStringLiteral("0")};
    for (const StagedDownload& file : f.files) {
        arguments << file.Name + QLatin1Char('=') + file.StagedName;
    }
    RunProbe(arguments);
}

// The designer's start: what it reports. `noticeRecord` is the user's own record of reports.
std::vector<platform::FakeUiServices::ShownMessage> Start(InstallFixture& f,
                                                          const QString& noticeRecord = {}) {
    platform::FakeUiServices ui;
    UpdateServices services;
    services.Ui = &ui;
    services.Target = f.Target();
    services.NoticeRecord = noticeRecord;
    UpdateController(services).RecoverInterruptedUpdate();
    return ui.messages;
}

struct stat Identity(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// A journal planted in a new private folder of `folder`, written by the install's own writer (so
// with its witnesses): file <n> is staged as download-<n>, under the identity given.
struct PlantedFile {
    QString relative;
    QString stagedFrom; // the staged file is a second name of this file
    QString identityOf; // the journal names this file's device and inode as the new file's
    bool hadOld = false;
};
QString PlantJournal(const QString& folder, const QStringList& newFolders,
                     const std::vector<PlantedFile>& files) {
    auto staging = update_files::UpdateStaging::Create(folder);
    EXPECT_NE(staging, nullptr);
    update_files::UpdateJournal journal;
    const struct stat install = Identity(folder);
    journal.InstallDevice = install.st_dev;
    journal.InstallInode = install.st_ino;
    journal.NewFolders = newFolders;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString staged = QStringLiteral("download-%1").arg(i);
        EXPECT_EQ(::link(QFile::encodeName(files[i].stagedFrom).constData(),
                         QFile::encodeName(staging->FilePath(staged)).constData()),
                  0);
        const struct stat named = Identity(files[i].identityOf);
        journal.Files.push_back({files[i].relative, staged, named.st_dev, named.st_ino, files[i].hadOld});
    }
    EXPECT_TRUE(update_files::WriteJournal(*staging, journal));
    staging->Keep();
    return staging->Path();
}

// The folder's entries but the update's private folders.
std::map<std::string, std::string> WithoutPrivateFolders(const QString& folder) {
    std::map<std::string, std::string> files = Snapshot(folder);
    std::erase_if(files, [](const auto& entry) { return entry.first.find(".update-") != std::string::npos; });
    return files;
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
    const std::string header = "ombrix update journal 2\ninstall\t7\t8\n";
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
        {"the first form, which names no installation folder",
         "ombrix update journal 1\nfolder\tres\n" + file + "end\n", false},
        {"no installation folder", "ombrix update journal 2\nfolder\tres\n" + file + "end\n", false},
        {"a NUL that makes a folder above", header + "folder\t..%00\n" + file + "end\n", false},
        {"a NUL that makes a target above", header + "file\t..%00%2Fvictim\tentry-0\t1\t2\t0\nend\n", false},
        {"a NUL in a staged name", header + "file\tx\t..%00\t1\t2\t0\nend\n", false},
        {"a control byte", header + "file\tres%2Fx%01\tentry-0\t1\t2\t0\nend\n", false},
        {"a line break", header + "file\tres%2Fx%0A\tentry-0\t1\t2\t0\nend\n", false},
        {"a delete character", header + "folder\tres%7F\n" + file + "end\n", false},
        {"a target in a private folder", header + "file\t.update-x%2Fy\tentry-0\t1\t2\t0\nend\n", false},
        {"a new folder that is a private folder", header + "folder\t.update-x\n" + file + "end\n", false},
        {"a staged name that is the journal", header + "file\tx\tjournal\t1\t2\t0\nend\n", false},
        {"a staged name that is a witness", header + "file\tx\tnew-0\t1\t2\t0\nend\n", false},
        {"a staged name that is a kept old file", header + "file\tx\told-0\t1\t2\t0\nend\n", false},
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
            EXPECT_EQ(read.Journal.InstallDevice, 7u);
            EXPECT_EQ(read.Journal.InstallInode, 8u);
        }
    }
}

TEST(UpdateRecovery, AJournalWithANulInAPathChangesNothingBesideTheInstallation) {
    const QString nulAbove = QStringLiteral("..") + QChar(0);
    struct Case {
        const char* name;
        QStringList newFolders;
        bool withVictim;     // the journal names the file beside the installation as a new file
        bool failingInstall; // the install cannot be finished, so it is taken back
    };
    const Case cases[] = {
        {"a new folder beside it, the install finished", {nulAbove + QStringLiteral("/made")}, false, false},
        {"a file beside it that had no old one, the install taken back", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir parent;
        const QString victim = parent.filePath(QStringLiteral("victim"));
        ASSERT_TRUE(platform::WriteWholeFile(victim, "beside the installation"));
        InstallFixture f;
        f.staging.reset();
        const QString folder = parent.filePath(QStringLiteral("install"));
        ASSERT_TRUE(QDir().rename(f.Folder(), folder));
        const QString update = parent.filePath(QStringLiteral("update"));
        ASSERT_TRUE(platform::WriteWholeFile(update, "new b"));
        std::vector<PlantedFile> files;
        if (c.withVictim) {
            files.push_back({nulAbove + QStringLiteral("/victim"), victim, victim, false});
        }
        files.push_back({QStringLiteral("b.dll"), update, update, false});
        PlantJournal(folder, c.newFolders, files);
        const auto before = Snapshot(parent.path());
        f.failRename = [&c](int, const char*, const char*, unsigned) {
            return c.failingInstall;
        };

        platform::FakeUiServices ui;
        UpdateServices services;
        services.Ui = &ui;
        services.Target = f.Target();
        services.Target.Folder = folder;
        UpdateController(services).RecoverInterruptedUpdate();

        auto after = Snapshot(parent.path());
        std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("install/"); });
        auto expected = before;
        std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("install/"); });
        EXPECT_EQ(after, expected);
        EXPECT_EQ(platform::ReadWholeFile(victim), "beside the installation");
        ASSERT_TRUE(QDir().rename(folder, f.Folder())); // for the fixture's clean-up
    }
}

TEST(UpdateRecovery, AJournalNamingAFileThisInstallDidNotMakeChangesNothingAndIsReportedOnce) {
    InstallFixture f;
    f.staging.reset();
    const QString staged = f.Folder() + QStringLiteral("/staged");
    ASSERT_TRUE(platform::WriteWholeFile(staged, "not the program"));
    // The program as a new file that had no old one, and a file that cannot go in, so that the
    // install would be taken back and the program removed.
    const QString kept =
        PlantJournal(f.Folder(), {},
                     {{QStringLiteral("designer"), staged, f.Program(), false},
                      {QStringLiteral("b.dll"), staged, f.Folder() + QStringLiteral("/a.dll"), false}});
    ASSERT_TRUE(QFile::remove(staged));
    const auto before = Snapshot(f.Folder());

    const auto messages = Start(f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("发现一次没有完成的更新，但无法确认它属于本程序目录，程序没有改动任何文件。\n"
                             "它的文件保存在：") +
                  kept);
    auto after = Snapshot(f.Folder());
    std::erase_if(after, [](const auto& entry) { return entry.first.ends_with("/reported"); });
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Start(f).empty());
    EXPECT_EQ(platform::ReadWholeFile(f.Program()), "old program");
}

TEST(UpdateRecovery, APrivateFolderMovedInFromAnotherInstallationIsNotFinishedHere) {
    InstallFixture elsewhere;
    DownloadUpdate(elsewhere);
    InstallAndDie(elsewhere, 1); // the journal is written, nothing is in yet
    ASSERT_EQ(PrivateFolders(elsewhere).size(), 1u);
    InstallFixture f;
    f.staging.reset();
    const QString moved = f.Folder() + QLatin1Char('/') + PrivateFolders(elsewhere).front();
    ASSERT_TRUE(
        QDir().rename(elsewhere.Folder() + QLatin1Char('/') + PrivateFolders(elsewhere).front(), moved));

    const auto messages = Start(f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("它的文件保存在：") + moved));
    EXPECT_EQ(WithoutPrivateFolders(f.Folder()), f.before);
    EXPECT_TRUE(QFileInfo(moved).isDir());
    EXPECT_TRUE(Start(f).empty());
}

namespace {

// Starts the designer twice as a user who may read but not write the installation (as root, in a
// process that becomes nobody; else with the installation's folders made read-only), with the
// notice record `record`. Returns what it reported.
std::string TwoStartsAsUserWhoCannotWrite(const InstallFixture& f, const QStringList& folders,
                                          const QString& record) {
    for (const QString& folder : folders) {
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    const std::string said =
        RunProbe({QStringLiteral("start"), f.Folder(), f.Program(), record, QStringLiteral("2"),
                  ::geteuid() == 0 ? QStringLiteral("1") : QStringLiteral("0")});
    for (const QString& folder : folders) {
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    return said;
}

} // namespace

TEST(UpdateRecovery, AUserWhoCannotWriteTheInstallationIsToldOnceThatAStartWithWriteAccessFinishesIt) {
    InstallFixture f;
    const std::string archive = DownloadUpdate(f);
    InstallAndDie(f, 3);
    const QString kept = f.Folder() + QLatin1Char('/') + PrivateFolders(f).front();
    QTemporaryDir userCache; // the user's own
    ASSERT_TRUE(QFile::setPermissions(userCache.path(), QFileDevice::Permissions(0x7777)));
    const QString record = userCache.filePath(QStringLiteral("ombrix/update-notices"));
    const auto crashed = Snapshot(f.Folder());

    const std::string said =
        TwoStartsAsUserWhoCannotWrite(f, {f.Folder(), kept, f.Folder() + QStringLiteral("/res")}, record);
    EXPECT_EQ(said, (QStringLiteral("上次更新没有完成。当前用户无权写入程序目录 %1，无法完成这次更新；\n"
                                    "有写入权限的用户启动本程序时，会自动完成它。")
                         .arg(f.Folder()) +
                     QStringLiteral("\n--\n"))
                        .toStdString());
    EXPECT_EQ(Snapshot(f.Folder()), crashed);

    EXPECT_TRUE(Start(f, record).empty());
    EXPECT_EQ(Snapshot(f.Folder()), Updated(archive));
}
