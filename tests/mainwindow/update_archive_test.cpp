// Unpacking update archives into the private folder: piece by piece (what that holds in memory is
// measured in bench/update_archive.cpp); each entry staged private, checked before its bytes
// come, refused the moment it passes a limit, and every refusal saying its own cause.
#include "mainwindow/update/update_install.h"
#include "mainwindow/update/update_plan.h"
#include "platform/files/file_rights.h"

#include "install_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(UpdateArchive, RefusalsNameTheirOwnCauseAndChangeNothing) {
    std::vector<testzip::Entry> empties;
    for (int i = 0; i <= 10000; ++i) {
        empties.push_back({"e" + std::to_string(i), {}});
    }
    std::string understated = testzip::MakeZip({{"big.bin", std::string(300000, '\0')}});
    ASSERT_EQ(testzip::SetDeclaredSize(understated, 1000), 2);
    // Four million entries declared by a ZIP64 end record behind the longest comment.
    std::string declaring = testzip::MakeZip({{"a.txt", "a"}});
    testzip::DeclareZip64Entries(declaring, 4'000'000);
    testzip::AppendComment(declaring, 65535);
    const std::string content = "0123456789abcdef";
    std::string changed = testzip::MakeZip({{"data.bin", content}}, true);
    changed[changed.find(content) + 3] = 'X';

    struct Case {
        const char* name;
        std::string archive;
        QString message;
    };
    const Case cases[] = {
        {"10,001 empty entries", testzip::MakeZip(empties),
         QStringLiteral("更新文件 data.zip 中的条目超过 10000 个")},
        {"four million entries declared behind the longest comment", declaring,
         QStringLiteral("更新文件 data.zip 中的条目超过 10000 个")},
        {"an entry longer than declared", understated,
         QStringLiteral("更新文件 data.zip 已损坏：big.bin 解压后比记录的长度更长")},
        {"an entry that fails its checksum", changed,
         QStringLiteral("更新文件 data.zip 已损坏：data.bin 的校验和不符")},
        {"bytes that are no archive", "PK\x03\x04 not really",
         QStringLiteral("更新文件 data.zip 已损坏：不是完好的 ZIP 压缩文件")},
        {"an entry in a private folder's place", testzip::MakeZip({{".update-abc/x", "x"}}),
         QStringLiteral("更新文件的路径使用了程序保留的名称：.update-abc/x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallFixture f;
        f.Download("a.dll", "new a");
        f.Download("data.zip", c.archive);
        f.Download("new.bin", "new program");
        const InstallResult result = f.Install();
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Message, c.message);
        EXPECT_EQ(f.renames, 0);
        EXPECT_FALSE(f.staging->Exists(QStringLiteral("entry-0"))); // a refused entry leaves nothing
        f.staging.reset();
        EXPECT_EQ(Snapshot(f.Folder()), f.before);
    }
}

TEST(UpdateArchive, EntriesAreStagedPrivateAndInstalledWithTheRightsOfANewFile) {
    const std::string archive = testzip::MakeZip({{"res/x.txt", "x"}});
    struct stat info {};
    {
        InstallFixture f;
        f.Download("data.zip", archive);
        f.Download("new.bin", "new program");
        const PlanResult planned = PlanInstall(f.files, *f.staging, f.Target());
        ASSERT_TRUE(planned.Ok) << planned.Message.toStdString();
        ASSERT_EQ(planned.Plan.Files.size(), 3u);
        const QString staged = f.staging->FilePath(planned.Plan.Files[1].StagedName);
        ASSERT_EQ(::stat(QFile::encodeName(staged).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
    InstallFixture f;
    f.Download("data.zip", archive);
    f.Download("new.bin", "new program");
    ASSERT_TRUE(f.Install().Ok);
    ASSERT_EQ(::stat(QFile::encodeName(f.Folder() + QStringLiteral("/res/x.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, platform::NewFileMode());
}

// What the install holds in memory as it unpacks is measured in bench/update_archive.cpp; here the
// large entries themselves: refused at the cap, or installed whole.
TEST(UpdateArchive, LargeEntriesAreRefusedAtTheCapOrInstalledWhole) {
    // Deflated zeros just past the limit of one file: a small archive of a large entry.
    std::string tooLarge =
        testzip::MakeRepeatedZip({{"zeros.bin", std::string(1 << 20, '\0'), 256, std::string(1, '\0')}});
    ASSERT_LT(tooLarge.size(), 1u << 20);
    // Two valid entries of 36 MiB, each of its own repeated chunk.
    std::string firstChunk(1 << 20, '\0');
    std::string secondChunk(1 << 20, '\0');
    for (size_t i = 0; i < firstChunk.size(); ++i) {
        firstChunk[i] = static_cast<char>((i * 31) % 251);
        secondChunk[i] = static_cast<char>((i * 17 + 5) % 253);
    }
    const std::vector<testzip::RepeatedEntry> entries = {{"lib/one.bin", firstChunk, 36, "end one"},
                                                         {"two.bin", secondChunk, 36, "end two"}};
    const std::string valid = testzip::MakeRepeatedZip(entries);

    {
        InstallFixture f;
        f.Download("data.zip", tooLarge);
        f.Download("new.bin", "new program");
        tooLarge = std::string();
        const QString expected = QStringLiteral("更新文件 data.zip 中的 zeros.bin 超过 256 MB");
        EXPECT_EQ(f.Install().Message.toStdString(), expected.toStdString());
        f.staging.reset();
        EXPECT_EQ(Snapshot(f.Folder()), f.before);
    }
    {
        InstallFixture f;
        f.Download("data.zip", valid);
        f.Download("new.bin", "new program");
        ASSERT_TRUE(f.Install().Ok);
        for (const testzip::RepeatedEntry& entry : entries) {
            const std::string installed =
                platform::ReadWholeFile(f.Folder() + QLatin1Char('/') + QString::fromStdString(entry.Name));
            ASSERT_EQ(installed.size(), entry.Size()) << entry.Name;
            const std::string_view bytes(installed);
            size_t differing = 0;
            for (size_t i = 0; i < entry.Count; ++i) {
                differing += bytes.substr(i * entry.Chunk.size(), entry.Chunk.size()) != entry.Chunk;
            }
            EXPECT_EQ(differing, 0u) << entry.Name;
            EXPECT_EQ(bytes.substr(entry.Count * entry.Chunk.size()), entry.Tail);
        }
    }
}
