#pragma once
// An installation (a.dll, c.dll and the program) with the update's private folder beside it, for
// the tests of installing staged update files and of recovering an interrupted install.

#include "folder_snapshot.h"
#include "install_renames.h"
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_staging.h"
#include "platform/files/whole_file.h"
#include "support/test_zip.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// An installation (a.dll, c.dll and the program) and the update's private folder beside it.
struct InstallFixture {
    using UpdateStaging = update_files::UpdateStaging;

    InstallFixture() {
        EXPECT_TRUE(platform::WriteWholeFile(Folder() + QStringLiteral("/a.dll"), "old a"));
        EXPECT_TRUE(platform::WriteWholeFile(Folder() + QStringLiteral("/c.dll"), "old c"));
        EXPECT_TRUE(platform::WriteProgramFile(Program(), "old program"));
        before = Snapshot(Folder());
        staging = UpdateStaging::Create(Folder());
        EXPECT_NE(staging, nullptr);
    }

    QString Folder() const { return dir.path(); }
    QString Program() const { return Folder() + QStringLiteral("/designer"); }

    void Download(const char* name, const std::string& bytes) {
        const QString staged = QStringLiteral("download-%1").arg(files.size());
        EXPECT_TRUE(staging->WriteFile(staged, bytes));
        files.push_back({QString::fromLatin1(name), staged});
    }

    InstallTarget Target() {
        InstallTarget target(Folder(), Program());
        target.Rename = [this](int fromFolder, const char* from, int toFolder, const char* to,
                               unsigned flags) {
            return CountedRename(renames, noExchange, failRename, fromFolder, from, toFolder, to, flags);
        };
        return target;
    }

    InstallResult Install() { return InstallUpdateFiles(files, *staging, Target()); }

    QTemporaryDir dir;
    std::map<std::string, std::string> before;
    std::unique_ptr<UpdateStaging> staging;
    std::vector<StagedDownload> files;
    int renames = 0;
    bool noExchange = false; // renames cannot exchange two names
    // Renames go through folder descriptors: `to` is the target's own name. A file goes in with
    // flags (exchanged with the old one, or refusing to replace one) and goes back without.
    RenameFault failRename = [](int, const char*, const char*, unsigned) {
        return false;
    };
};

// The update of the tests below: two replaced files, an archive bringing a new folder, a new
// file, and the program. Returns the archive's bytes.
inline std::string DownloadUpdate(InstallFixture& f) {
    const std::string archive = testzip::MakeZip({{"res/x.txt", "x"}});
    f.Download("a.dll", "new a");
    f.Download("data.zip", archive);
    f.Download("b.dll", "new b");
    f.Download("c.dll", "new c");
    f.Download("new.bin", "new program");
    return archive;
}

// What the installation holds once that update is in.
inline std::map<std::string, std::string> Updated(const std::string& archive) {
    return {{"a.dll", "new a"},          {"b.dll", "new b"},  {"c.dll", "new c"}, {"data.zip", archive},
            {"designer", "new program"}, {"res", "<folder>"}, {"res/x.txt", "x"}};
}
