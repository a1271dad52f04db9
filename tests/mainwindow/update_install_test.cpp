// Installing staged update files: all or nothing. A failure at any rename puts every old file
// back; only a failure of that undoing says "partly installed" and keeps the old files. The
// private folder is the update's own: made new, never written through a link.
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_staging.h"

#include "install_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using update_files::UpdateStaging;

// A full install with no failure: every downloaded file takes its place and the archive's entries
// are unpacked. Once the staging is released, the snapshot must equal this map exactly, so no
// private folder may be left behind.
TEST(UpdateInstall, EveryFileLandsAndThePrivateFolderGoes) {
    InstallFixture f;
    DownloadUpdate(f);
    const InstallResult result = f.Install();
    ASSERT_TRUE(result.Ok) << result.Message.toStdString();
    // Releasing the staging object removes its folder, as the last test shows; the snapshot after
    // it can then be compared without filtering private folders.
    f.staging.reset();
    const auto after = Snapshot(f.Folder());
    EXPECT_EQ(after, (std::map<std::string, std::string>{
                         {"a.dll", "new a"},
                         {"b.dll", "new b"},
                         {"c.dll", "new c"},
                         {"data.zip", platform::ReadWholeFile(f.Folder() + QStringLiteral("/data.zip"))},
                         {"designer", "new program"},
                         {"res", "<folder>"},
                         {"res/x.txt", "x"}}));
    // Replacing the program's file must not drop its execute permission.
    EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
}

// A clean run first counts how many renames a whole install makes. The loop then fails rename 1,
// 2, … up to that count, one per fresh fixture.
TEST(UpdateInstall, AFailureAtAnyRenamePutsEveryOldFileBack) {
    // The number of renames a whole install takes, then a failure at each one of them in turn.
    int total = 0;
    {
        InstallFixture f;
        DownloadUpdate(f);
        ASSERT_TRUE(f.Install().Ok);
        total = f.renames;
    }
    // Keeps the count from being so small that the loop never reaches the later renames it is
    // meant to cover.
    ASSERT_GE(total, 6);
    for (int failing = 1; failing <= total; ++failing) {
        SCOPED_TRACE(failing);
        InstallFixture f;
        DownloadUpdate(f);
        // The hook receives the ordinal of each rename; returning true makes that one rename fail.
        // Only the n-th fails, so every undo rename succeeds.
        f.failRename = [failing](int n, const char*, const char*, unsigned) {
            return n == failing;
        };
        const InstallResult result = f.Install();
        EXPECT_FALSE(result.Ok);
        // Every undo succeeded, so the result is a plain failure, not a partial install.
        EXPECT_FALSE(result.PartlyInstalled);
        EXPECT_TRUE(result.Message.startsWith(QStringLiteral("无法替换文件：")))
            << result.Message.toStdString();
        f.staging.reset();
        EXPECT_EQ(Snapshot(f.Folder()), f.before);
        EXPECT_TRUE(QFileInfo(f.Program()).isExecutable());
    }
}

TEST(UpdateInstall, AFailureAtTheThirdOfFourPlainFilesUndoesTheTwoBefore) {
    InstallFixture f;
    f.Download("a.dll", "new a");
    f.Download("b.dll", "new b");
    f.Download("c.dll", "new c");
    f.Download("new.bin", "new program");
    // The third file's move into its place.
    f.failRename = [](int, const char* from, const char* to, unsigned) {
        // A move whose source is a staged download and whose target is c.dll is exactly the third
        // file going in. The undo renames have other sources, so they are not caught.
        return QByteArray(from).startsWith("download-") && QByteArray(to) == "c.dll";
    };
    const InstallResult result = f.Install();
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.PartlyInstalled);
    EXPECT_EQ(result.Message, QStringLiteral("无法替换文件：") + f.Folder() + QStringLiteral("/c.dll"));
    f.staging.reset();
    EXPECT_EQ(Snapshot(f.Folder()), f.before);
}

TEST(UpdateInstall, AnUndoThatFailsSaysPartlyInstalledAndKeepsTheOldFile) {
    InstallFixture f;
    DownloadUpdate(f);
    // c.dll cannot go in, and a.dll cannot go back.
    f.failRename = [](int, const char*, const char* to, unsigned flags) {
        const QByteArray target(to);
        return (target == "c.dll" && flags != 0) || (target == "a.dll" && flags == 0);
    };
    const InstallResult result = f.Install();
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.PartlyInstalled);
    // Read before the reset below. This folder is kept because the undo failed, and the assertions
    // after the reset still need its path.
    const QString kept = f.staging->Path();
    EXPECT_TRUE(result.Message.contains(QStringLiteral("更新只安装了一部分")))
        << result.Message.toStdString();
    EXPECT_TRUE(result.Message.contains(f.Folder() + QStringLiteral("/a.dll")));
    EXPECT_TRUE(result.Message.contains(QStringLiteral("原有文件保存在：") + kept));
    f.staging.reset();
    // Everything else is back; the old a.dll waits in the kept folder.
    EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/a.dll")), "new a");
    // The old a.dll now sits under a.dll's staged name, download-0, in the kept folder. The new
    // a.dll stays in place.
    EXPECT_EQ(platform::ReadWholeFile(kept + QStringLiteral("/download-0")), "old a");
    EXPECT_EQ(platform::ReadWholeFile(f.Folder() + QStringLiteral("/c.dll")), "old c");
    EXPECT_EQ(platform::ReadWholeFile(f.Program()), "old program");
    // b.dll and res/ did not exist before the install, so undoing it removes them rather than
    // restoring anything.
    EXPECT_FALSE(QFileInfo::exists(f.Folder() + QStringLiteral("/b.dll")));
    EXPECT_FALSE(QFileInfo::exists(f.Folder() + QStringLiteral("/res")));
}

TEST(UpdateInstall, AFolderInAFilesPlaceIsRefusedBeforeAnythingChanges) {
    InstallFixture f;
    ASSERT_TRUE(QDir(f.Folder()).mkpath(QStringLiteral("blocked")));
    ASSERT_TRUE(platform::WriteWholeFile(f.Folder() + QStringLiteral("/file"), "a file"));
    // The baseline is retaken with no private folder held, so it includes "blocked" and "file". A
    // fresh staging is then made for the downloads.
    f.staging.reset();
    f.before = Snapshot(f.Folder());
    f.staging = UpdateStaging::Create(f.Folder());
    f.Download("a.dll", "new a");
    // "blocked" would put a file over a folder, and "file/x" needs a folder where a file stands.
    // Both are refused with zero renames.
    f.Download("data.zip", testzip::MakeZip({{"blocked", "file over a folder"}, {"file/x", "under a file"}}));
    f.Download("new.bin", "new program");
    const InstallResult result = f.Install();
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(f.renames, 0);
    f.staging.reset();
    EXPECT_EQ(Snapshot(f.Folder()), f.before);
}

TEST(UpdateInstall, AFolderThatIsALinkIsRefusedAndNothingOutsideIsWritten) {
    struct Case {
        const char* name;
        const char* link;  // a folder of the installation that is a link to the folder outside
        const char* entry; // the archive's entry below it
        bool outsideFileExists;
        // False in the first two cases, where the link leads to the temporary folder outside.
        bool pointsInside = false; // the link leads to a folder of the installation instead
    };
    const Case cases[] = {
        {"a link in the program's folder over a file outside", "sub", "sub/inner.txt", true},
        {"a link in a real folder, nothing outside yet", "res/deep", "res/deep/inner.txt", false},
        {"a link to a folder inside the installation", "sub", "sub/inner.txt", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir outside;
        if (c.outsideFileExists) {
            ASSERT_TRUE(platform::WriteWholeFile(outside.filePath(QStringLiteral("inner.txt")), "outside"));
        }
        const auto outsideBefore = Snapshot(outside.path());
        InstallFixture f;
        f.staging.reset();
        const QString link = f.Folder() + QLatin1Char('/') + QLatin1String(c.link);
        // Creates the link's parent first, which is res/ in the second case, so the link sits
        // inside a real folder.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
        if (c.pointsInside) {
            ASSERT_TRUE(QDir().mkpath(f.Folder() + QStringLiteral("/inside")));
        }
        ASSERT_TRUE(
            QFile::link(c.pointsInside ? f.Folder() + QStringLiteral("/inside") : outside.path(), link));
        f.before = Snapshot(f.Folder());
        f.staging = UpdateStaging::Create(f.Folder());
        f.Download("a.dll", "new a");
        f.Download("data.zip", testzip::MakeZip({{c.entry, "from the update"}}));
        f.Download("new.bin", "new program");

        const InstallResult result = f.Install();
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Message,
                  QStringLiteral("更新文件的路径经过一个链接，更新不经由链接写入文件：") + link);
        EXPECT_EQ(f.renames, 0);
        f.staging.reset();
        EXPECT_EQ(Snapshot(f.Folder()), f.before);
        // Nothing may be created in the outside folder, including in the second case, where
        // inner.txt did not exist yet.
        EXPECT_EQ(Snapshot(outside.path()), outsideBefore);
    }
}

// Each Create makes a distinct folder directly inside the given one, readable only by its owner
// (mode 0700).
TEST(UpdateStaging, APrivateFolderOfItsOwnThatNeverWritesThroughALink) {
    QTemporaryDir dir;
    std::unique_ptr<UpdateStaging> first = UpdateStaging::Create(dir.path());
    std::unique_ptr<UpdateStaging> second = UpdateStaging::Create(dir.path());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->Path(), second->Path());
    EXPECT_EQ(QFileInfo(first->Path()).absolutePath(), dir.path());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(first->Path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A name that exists, even as a link, is never opened for writing.
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(platform::WriteWholeFile(outside, "outside"));
    ASSERT_TRUE(QFile::link(outside, first->FilePath(QStringLiteral("link"))));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("missing")), first->FilePath(QStringLiteral("dangling"))));
    // CreateFile returns null for any name that already exists, whether it is a link to a file or
    // a dangling link.
    EXPECT_EQ(first->CreateFile(QStringLiteral("link")), nullptr);
    EXPECT_EQ(first->CreateFile(QStringLiteral("dangling")), nullptr);
    EXPECT_TRUE(first->WriteFile(QStringLiteral("new"), "bytes"));
    // A second write to an existing name is refused, so "bytes" stays as written.
    EXPECT_FALSE(first->WriteFile(QStringLiteral("new"), "again"));
    EXPECT_EQ(platform::ReadWholeFile(outside), "outside");
    // The dangling link was not followed, so its missing target was never created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(platform::ReadWholeFile(first->FilePath(QStringLiteral("new"))), "bytes");

    // It goes with everything in it, links removed and not followed; a kept one stays.
    const QString firstPath = first->Path();
    const QString secondPath = second->Path();
    // Keep makes the second folder survive its release, while the first is removed with its links.
    // Those links are deleted without touching their targets.
    second->Keep();
    first.reset();
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    EXPECT_TRUE(QFileInfo(secondPath).isDir());
    EXPECT_EQ(platform::ReadWholeFile(outside), "outside");

    // Create returns null when the parent folder does not exist.
    EXPECT_EQ(UpdateStaging::Create(dir.filePath(QStringLiteral("no such folder"))), nullptr);
}
