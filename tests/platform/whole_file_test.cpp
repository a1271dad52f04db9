#include "platform/files/whole_file.h"

#include "platform/files/atomic_file_writer.h"

#include "support/write_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(WholeFile, WriteThenRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    const std::string bytes("x\0y\r\n\xFF", 6);
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    EXPECT_EQ(ReadWholeFile(path), bytes);
    ASSERT_TRUE(WriteWholeFile(path, ""));
    EXPECT_EQ(ReadWholeFile(path), "");
    ASSERT_TRUE(TryReadWholeFile(path).has_value());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});
}

// A large file comes back whole. (A file that says it is empty, as those under /proc do, is read
// as empty: named_file_test.cpp.)
TEST(WholeFile, ReadsALargeFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("large.bin");
    std::string bytes((size_t{3} << 20) + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131) >> 7);
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    EXPECT_TRUE(ReadWholeFile(path) == bytes);
}

TEST(WholeFile, UnreadableGivesEmpty) {
    QTemporaryDir dir;
    EXPECT_EQ(ReadWholeFile(dir.filePath("missing")), "");
    EXPECT_FALSE(TryReadWholeFile(dir.filePath("missing")).has_value());
    EXPECT_FALSE(TryReadWholeFile(dir.path()).has_value());
    EXPECT_FALSE(TryReadWholeFile(QString()).has_value());
}

TEST(WholeFile, FailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString sub = dir.filePath("sub");
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString path = sub + "/keep.txt";
    ASSERT_TRUE(WriteWholeFile(path, "old"));
    // A read-only folder cannot take the temporary file (root may still write: skip then).
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool refused = !WriteWholeFile(path, "new");
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (refused) {
        EXPECT_EQ(ReadWholeFile(path), "old");
    }
    // A folder in the target's place stays a folder.
    EXPECT_FALSE(WriteWholeFile(sub, "x"));
    EXPECT_TRUE(QFileInfo(sub).isDir());
    EXPECT_FALSE(WriteWholeFile(dir.filePath("no/such/folder/f"), "x"));
}

// A disk that fills part-way: the write is refused and the old file stays byte for byte, with
// its rights, for a payload smaller than any write buffer and for one far larger than the room.
TEST(WholeFile, WriteThatRunsOutOfRoomKeepsTheOldFile) {
    struct Case {
        const char* name;
        size_t payload;
        rlim_t room;
        bool program;
    };
    const Case cases[] = {
        {"small payload", 200, 64, false},
        {"no room at all", 10, 0, false},
        {"large payload", 8u << 20, 1u << 20, false},
        {"program file", 300000, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.bin");
        std::string old(5000, '\0');
        for (size_t i = 0; i < old.size(); ++i)
            old[i] = static_cast<char>(i * 7 + 3);
        ASSERT_TRUE(WriteWholeFile(path, old));
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        const std::string payload(c.payload, 'n');
        bool written = true;
        int error = 0;
        {
            FileSizeLimit limit(c.room);
            ASSERT_TRUE(limit.Active());
            written = c.program ? WriteProgramFile(path, payload) : WriteWholeFile(path, payload);
            error = errno;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, EFBIG) << "the failed write's error, after the temporary file is gone";
        const std::string kept = ReadWholeFile(path);
        EXPECT_TRUE(kept == old) << "the old file now holds " << kept.size() << " bytes";
        EXPECT_EQ(QFileInfo(path).permissions() &
                      ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  mode);
        // The temporary file is gone, and with room again the same write goes through.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.bin"});
        EXPECT_TRUE(c.program ? WriteProgramFile(path, payload) : WriteWholeFile(path, payload));
        EXPECT_TRUE(ReadWholeFile(path) == payload);
    }
}

TEST(WholeFile, KeepsPermissionsAndWritesThroughLinks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("prog");
    ASSERT_TRUE(WriteWholeFile(path, "one"));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    ASSERT_TRUE(WriteWholeFile(path, "two"));
    EXPECT_EQ(QFileInfo(path).permissions() &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              mode);

    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(WriteWholeFile(link, "three"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadWholeFile(path), "three");
}

TEST(WholeFile, ProgramFilesAreExecutableWhereReadable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("prog");
    ASSERT_TRUE(WriteProgramFile(path, "one"));
    const auto fresh = QFileInfo(path).permissions();
    EXPECT_TRUE(fresh & QFileDevice::ExeOwner);
    EXPECT_EQ(bool(fresh & QFileDevice::ExeGroup), bool(fresh & QFileDevice::ReadGroup));
    EXPECT_EQ(bool(fresh & QFileDevice::ExeOther), bool(fresh & QFileDevice::ReadOther));

    // An existing file keeps its rights and gains execution where reading is allowed.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
    ASSERT_TRUE(WriteProgramFile(path, "two"));
    EXPECT_EQ(ReadWholeFile(path), "two");
    EXPECT_EQ(QFileInfo(path).permissions() &
                  ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

TEST(WholeFile, RunFolderHoldsThisProgram) {
    const QString program = RunProgramPath();
    EXPECT_TRUE(QFileInfo(program).isFile());
    EXPECT_EQ(RunFolder(), QFileInfo(program).absolutePath());
    EXPECT_FALSE(RunFolder().endsWith('/'));
}

TEST(AtomicFileWriter, PiecesAndPatchesLandOnlyAtCommit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("video.avi");
    ASSERT_TRUE(platform::WriteWholeFile(path, "old"));
    // Small pieces are gathered, large ones go straight to the file; patches reach both.
    const std::string large(3 << 20, 'L');
    std::string expected = "HEAD" + large + "tail";
    {
        platform::AtomicFileWriter file(path);
        ASSERT_TRUE(file.Ok());
        EXPECT_TRUE(file.Append("head"));
        EXPECT_TRUE(file.Append(large));
        EXPECT_TRUE(file.Append("tail"));
        EXPECT_EQ(file.Size(), expected.size());
        EXPECT_TRUE(file.WriteAt(0, "HEAD"));                  // written already
        EXPECT_TRUE(file.WriteAt(expected.size() - 4, "ta"));  // still gathered
        EXPECT_FALSE(file.WriteAt(expected.size() - 1, "xx")); // past the end: the writer fails
        EXPECT_FALSE(file.Ok());
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(platform::ReadWholeFile(path), "old");
    {
        platform::AtomicFileWriter file(path);
        file.Append("head");
        file.Append(large);
        file.Append("tail");
        file.WriteAt(0, "HEAD");
        EXPECT_EQ(platform::ReadWholeFile(path), "old"); // nothing in place before Commit
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_TRUE(platform::ReadWholeFile(path) == expected);
    // A writer dropped without Commit leaves no file of its own behind.
    {
        platform::AtomicFileWriter file(dir.filePath("dropped.avi"));
        file.Append(large);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"video.avi"});
}

TEST(AtomicFileWriter, DiskFullKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("video.avi");
    ASSERT_TRUE(platform::WriteWholeFile(path, "old"));
    {
        FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.Active());
        platform::AtomicFileWriter file(path);
        bool appended = true;
        for (int i = 0; i < 8 && appended; ++i) {
            appended = file.Append(std::string(512 << 10, 'x'));
        }
        EXPECT_FALSE(appended && file.Commit());
        // The size limit is named as the cause, for the message beneath a failed export.
        EXPECT_EQ(file.ErrorNumber(), EFBIG) << file.Error();
    }
    EXPECT_EQ(platform::ReadWholeFile(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"video.avi"});
}
