// The reader of files the user names: a regular file (or a link to one) is read up to the size
// it has when opened; anything else is refused at once with its reason, without waiting on it.
#include "platform/files/named_file.h"

#include "platform/files/whole_file.h"
#include "support/opened_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

struct NamedFileFolder {
    NamedFileFolder() {
        EXPECT_TRUE(dir.isValid());
        EXPECT_TRUE(WriteWholeFile(Path("picture.png"), std::string("PNG\0data", 8)));
        EXPECT_TRUE(WriteWholeFile(Path("empty.png"), ""));
        EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
        EXPECT_TRUE(QFile::link(Path("picture.png"), Path("link.png")));
        EXPECT_TRUE(QFile::link(Path("pipe.png"), Path("link-to-pipe.png")));
        EXPECT_TRUE(QFile::link(Path("nowhere.png"), Path("dangling.png")));
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST(NamedFile, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
    NamedFileFolder f;
    GuardedFifo pipe(f.Path("pipe.png"), std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    const struct Case {
        QString path;
        std::optional<std::string> bytes; // nothing: refused
        const char* reason;               // the refusal's words
    } cases[] = {
        {f.Path("picture.png"), std::string("PNG\0data", 8), ""},
        // A link the user named opens what it points to, as other programs open it.
        {f.Path("link.png"), std::string("PNG\0data", 8), ""},
        {f.Path("empty.png"), std::string(), ""},
        {f.Path("pipe.png"), std::nullopt, "这是一个命名管道，不是普通文件"},
        {f.Path("link-to-pipe.png"), std::nullopt, "这是一个命名管道，不是普通文件"},
        {QStringLiteral("/dev/zero"), std::nullopt, "这是一个设备，不是普通文件"},
        {f.Path("folder.png"), std::nullopt, "这是一个文件夹，不是文件"},
        {f.Path("missing.png"), std::nullopt, "文件不存在"},
        {f.Path("dangling.png"), std::nullopt, "文件不存在"},
        {f.Path("picture.png/inside"), std::nullopt, "路径中有一部分不是文件夹"},
        {QString(), std::nullopt, "没有给出文件名"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto started = std::chrono::steady_clock::now();
        const NamedFileRead read = ReadNamedFile(c.path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_EQ(read.Bytes, c.bytes);
        EXPECT_EQ(read.Reason.toStdString(), c.reason);
        EXPECT_EQ(read.Ok(), read.Detail.empty()) << read.Detail;
        // The whole-file reader of the program's own files reads alike.
        EXPECT_EQ(TryReadWholeFile(c.path), c.bytes);
    }
    EXPECT_FALSE(pipe.ReaderLetGo());
}

TEST(NamedFile, AFileWithoutReadPermissionIsRefusedWithTheReason) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    NamedFileFolder f;
    ASSERT_TRUE(QFile::setPermissions(f.Path("picture.png"), QFileDevice::WriteOwner));
    const NamedFileRead read = ReadNamedFile(f.Path("picture.png"));
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.Reason, QStringLiteral("没有读取权限"));
}

// Only the size the file has when opened is read: a file under /proc that says it is empty is
// read as empty, without a read that could wait (the kernel's message log waits in every read).
TEST(NamedFile, AFileIsReadToTheSizeItSaysItHas) {
    ASSERT_EQ(QFileInfo(QStringLiteral("/proc/self/status")).size(), 0);
    const NamedFileRead status = ReadNamedFile(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.Ok());
    EXPECT_EQ(*status.Bytes, "");
}

TEST(NamedFile, ALimitRefusesALargerFileBeforeReadingIt) {
    NamedFileFolder f;
    const QString path = f.Path("large.bmp");
    ASSERT_TRUE(WriteWholeFile(path, std::string(3 << 20, 'x')));
    EXPECT_TRUE(ReadNamedFile(path, 3 << 20).Ok());
    const NamedFileRead refused = ReadNamedFile(path, (3 << 20) - 1);
    EXPECT_FALSE(refused.Ok());
    // Rounded, the two would read the same, and 1000 字节 would read as 0.0 MB.
    EXPECT_EQ(refused.Reason, QStringLiteral("文件太大：有 3145728 字节，最多只能读入 3145727 字节"));
    EXPECT_EQ(ReadNamedFile(path, 1000).Reason,
              QStringLiteral("文件太大：有 3145728 字节，最多只能读入 1000 字节"));
    EXPECT_EQ(ReadNamedFile(path, 2 << 20).Reason,
              QStringLiteral("文件太大：有 3.0 MB，最多只能读入 2.0 MB"));
}

TEST(NamedFile, APartIsReadFromItsOffsetUpToTheEnd) {
    NamedFileFolder f;
    const QString path = f.Path("sound.mp3");
    ASSERT_TRUE(WriteWholeFile(path, "ID3 tag then frame"));
    const struct {
        std::uint64_t offset;
        std::uint64_t count;
        const char* bytes;
    } cases[] = {{0, 3, "ID3"}, {8, 4, "then"}, {13, 100, "frame"}, {18, 4, ""}, {1000, 4, ""}};
    for (const auto& c : cases) {
        const NamedFileRead part = ReadNamedFilePart(path, c.offset, c.count);
        ASSERT_TRUE(part.Ok());
        EXPECT_EQ(*part.Bytes, c.bytes) << c.offset;
    }
    GuardedFifo pipe(f.Path("pipe.mp3"), std::chrono::seconds(3));
    ASSERT_TRUE(pipe.Made());
    EXPECT_EQ(ReadNamedFilePart(f.Path("pipe.mp3"), 0, 12).Reason,
              QStringLiteral("这是一个命名管道，不是普通文件"));
    EXPECT_FALSE(pipe.ReaderLetGo());
}
