// What every writer shares when it replaces a file: a read-only file is refused with its reason,
// leftovers of killed saves are removed at the next save of the same file while a save that is
// still running keeps its own, and a set of files is replaced together or not at all.
#include "platform/files/atomic_file_writer.h"
#include "platform/files/staged_files.h"
#include "platform/files/whole_file.h"

#include "support/write_fault.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList HiddenEntries(const QString& folder) {
    return QDir(folder).entryList(QStringList{".*.tmp"}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Run as root too: a file without any write bit is read-only for every user.
TEST(FileReplacing, ReadOnlyFileIsRefusedWithItsReasonByEveryWriter) {
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.gif");
    ASSERT_TRUE(WriteWholeFile(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QString link = dir.filePath("link.gif");
    ASSERT_TRUE(QFile::link(path, link));

    std::string reason;
    EXPECT_FALSE(WriteWholeFile(path, "new", reason));
    EXPECT_NE(reason.find("read-only"), std::string::npos) << reason;
    EXPECT_FALSE(WriteWholeFile(link, "new"));
    EXPECT_FALSE(WriteProgramFile(path, "new"));
    {
        AtomicFileWriter file(path);
        EXPECT_FALSE(file.Ok());
        EXPECT_FALSE(file.Append("new"));
        EXPECT_FALSE(file.Commit());
        EXPECT_NE(file.Error().find("read-only"), std::string::npos);
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_TRUE(HiddenEntries(dir.path()).isEmpty());

    // Once the user makes it writable again, it is replaced and keeps its rights.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_TRUE(WriteWholeFile(path, "new", reason));
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(FileReplacing, FailedWriteSaysWhy) {
    QTemporaryDir dir;
    std::string reason;
    EXPECT_FALSE(WriteWholeFile(dir.filePath("no/such/folder/f"), "x", reason));
    EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;

    FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.Active());
    EXPECT_FALSE(WriteWholeFile(dir.filePath("big"), std::string(5000, 'x'), reason));
    EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
}

// A save killed part-way leaves its temporary file; the next save of the same file removes it,
// and only it: a save still running holds its own, and other files stay.
TEST(FileReplacing, NextSaveRemovesLeftoversOfKilledSavesOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("draft.dra");
    ASSERT_TRUE(WriteWholeFile(path, "old"));

    QProcess killed;
    killed.start(QStringLiteral(OMBRIX_SAVE_PROBE), {QStringLiteral("killed"), path});
    ASSERT_TRUE(killed.waitForFinished(60000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    const QStringList leftovers = HiddenEntries(dir.path());
    ASSERT_EQ(leftovers.size(), 1);

    // A running save of the same file, a similar name of another file and a user's own file.
    AtomicFileWriter running(path);
    ASSERT_TRUE(running.Append("running"));
    const QStringList withRunning = HiddenEntries(dir.path());
    ASSERT_EQ(withRunning.size(), 1) << "the running save already removed the leftover";
    // The user's files include one of the very shape the sweep once took for a leftover.
    const QString otherTarget = dir.filePath(".draft.dra2.ombrix-save-abc.tmp");
    const QStringList userFiles{dir.filePath(".draft.dra.notes.txt"), dir.filePath(".draft.dra.backup.tmp")};
    ASSERT_TRUE(WriteWholeFile(otherTarget, "o"));
    for (const QString& userFile : userFiles) {
        ASSERT_TRUE(WriteWholeFile(userFile, "u"));
    }
    const QStringList untouched{".draft.dra.backup.tmp", ".draft.dra2.ombrix-save-abc.tmp"};

    ASSERT_TRUE(WriteWholeFile(path, "new"));
    EXPECT_EQ(ReadWholeFile(path), "new");
    QStringList expected = withRunning + untouched;
    expected.sort();
    EXPECT_EQ(HiddenEntries(dir.path()), expected);
    for (const QString& userFile : userFiles) {
        EXPECT_EQ(ReadWholeFile(userFile), "u") << userFile.toStdString();
    }
    EXPECT_TRUE(running.Commit());
    EXPECT_EQ(ReadWholeFile(path), "running");
    EXPECT_EQ(HiddenEntries(dir.path()), untouched);
}

// A temporary file another process holds locked is left alone even when its name matches.
TEST(FileReplacing, LockedTemporaryIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    const QString held = dir.filePath(".a.ini.ombrix-save-x1y2.tmp");
    const QString stale = dir.filePath(".a.ini.ombrix-save-z9.tmp");
    ASSERT_TRUE(WriteWholeFile(held, "h"));
    ASSERT_TRUE(WriteWholeFile(stale, "s"));
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The lock must be another process's for the test to mean it.
    QProcess save;
    save.start(QStringLiteral(OMBRIX_SAVE_PROBE), {QStringLiteral("write"), path, QStringLiteral("x")});
    EXPECT_TRUE(save.waitForFinished(60000));
    ::close(fd);
    EXPECT_EQ(save.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(save.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(held));
    EXPECT_FALSE(QFile::exists(stale));
}

// While the bytes go in, no one but the owner may open the temporary file: a reader who got in
// then would read a private file through that descriptor after the rename. The final rights
// come only at the rename: the old file's, or what the umask gives a new file.
TEST(FileReplacing, TemporaryFileIsTheOwnersAloneUntilItTakesItsRights) {
    QTemporaryDir dir;
    const mode_t oldMask = ::umask(022);
    struct Case {
        const char* name;
        mode_t existing; // 0: no file yet
        mode_t expected;
    };
    for (const Case& c :
         {Case{"private.dcg", 0600, 0600}, Case{"shared.ini", 0664, 0664}, Case{"fresh.gif", 0, 0644}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        if (c.existing != 0) {
            ASSERT_TRUE(WriteWholeFile(path, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.existing), 0);
        }
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.Append(std::string(4096, 'd')));
        const QStringList temporaries = HiddenEntries(dir.path());
        ASSERT_EQ(temporaries.size(), 1);
        EXPECT_EQ(ModeOf(dir.filePath(temporaries[0])), 0600u);
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(ModeOf(path), c.expected);
    }
    // A new file follows the umask as any other new file does.
    ::umask(027);
    ASSERT_TRUE(WriteWholeFile(dir.filePath("narrow.ini"), "x"));
    EXPECT_EQ(ModeOf(dir.filePath("narrow.ini")), 0640u);
    ::umask(oldMask);
}

// Four files with room for two: none is replaced, and no temporary file stays.
TEST(FileReplacing, StagedSetReplacesAllOrNothing) {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 1; i <= 4; ++i) {
        paths << dir.filePath(QStringLiteral("p%1.bmp").arg(i));
        ASSERT_TRUE(WriteWholeFile(paths.back(), "old"));
    }
    {
        FileSizeLimit limit(1800); // room for the first two
        ASSERT_TRUE(limit.Active());
        StagedFiles set(4);
        bool added = true;
        for (const QString& path : paths)
            added = added && set.Add(path, std::string(1000 + paths.indexOf(path) * 500, 'n'));
        EXPECT_FALSE(added);
        EXPECT_NE(set.Error().find("File too large"), std::string::npos) << set.Error();
    }
    for (const QString& path : paths)
        EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_TRUE(HiddenEntries(dir.path()).isEmpty());

    StagedFiles set(4);
    for (const QString& path : paths)
        ASSERT_TRUE(set.Add(path, "new"));
    EXPECT_EQ(ReadWholeFile(paths[0]), "old"); // nothing in place before the commit
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(set.Replaced(), paths);
    for (const QString& path : paths)
        EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_TRUE(HiddenEntries(dir.path()).isEmpty());
}

// A file saved by root for a user (a settings file, a draft in the user's folder) stays the
// user's, with its rights; only root may give a file away, so elsewhere there is nothing to show.
TEST(FileReplacing, ReplacedFileKeepsItsOwnerWhereTheProcessMaySaySo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make a file another user's";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("users.ini");
    ASSERT_TRUE(WriteWholeFile(path, "old"));
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_EQ(::chown(encoded.constData(), 4321, 4322), 0);
    ASSERT_EQ(::chmod(encoded.constData(), 02664), 0);
    ASSERT_TRUE(WriteWholeFile(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(encoded.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 02664u);
    EXPECT_EQ(ReadWholeFile(path), "new");
}
