// The reader of files the user names: a regular file (or a link to one) is read up to the size
// it has when opened; anything else is refused at once with its reason, without waiting on it.
#include "platform/files/named_file.h"

#include "platform/files/unique_fd.h"
#include "platform/files/whole_file.h"
#include "support/opened_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <stop_token>
#include <string>
#include <sys/stat.h>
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
        const NamedFileRead read = ReadNamedFile(c.path);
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
    EXPECT_EQ(refused.Reason, QStringLiteral("文件太大：有 3,145,728 字节，最多只能读入 3,145,727 字节"));
    EXPECT_EQ(ReadNamedFile(path, 1000).Reason,
              QStringLiteral("文件太大：有 3,145,728 字节，最多只能读入 1000 字节"));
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

namespace {

// A sparse file of three blocks and a little, with marks at the start, across the blocks' seams
// and at the end, so that a read that joins its blocks wrongly shows. Its time of change is set
// in the past, so that a write during the read changes it even within the clock's tick.
struct ThreeBlocks {
    ThreeBlocks() {
        EXPECT_TRUE(dir.isValid());
        const UniqueFd fd(
            ::open(QFile::encodeName(Path()).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        EXPECT_EQ(::ftruncate(fd.Get(), static_cast<off_t>(kSize)), 0);
        for (const std::uint64_t at : kMarks)
            EXPECT_EQ(::pwrite(fd.Get(), "mark", 4, static_cast<off_t>(at)), 4);
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        EXPECT_EQ(::futimens(fd.Get(), past), 0);
    }
    QString Path() const { return dir.filePath(QStringLiteral("large.png")); }
    bool HasMarks(const std::string& bytes) const {
        if (bytes.size() != kSize)
            return false;
        for (const std::uint64_t at : kMarks)
            if (bytes.compare(at, 4, "mark") != 0)
                return false;
        return true;
    }

    static constexpr std::uint64_t kSize = 3 * kNamedFileBlock + 10;
    static constexpr std::uint64_t kMarks[] = {0, kNamedFileBlock - 2, 2 * kNamedFileBlock - 1, kSize - 4};
    QTemporaryDir dir;
};

} // namespace

// A file cut short, grown or written over while it is read is refused: what was read is no
// version of the file that ever was.
TEST(NamedFile, AFileThatChangesWhileItIsReadIsRefused) {
    const struct Case {
        const char* name;
        void (*change)(int fd); // done once the first block is read
    } cases[] = {
        {"unchanged",
         [](int) {
         }},
        {"cut to 1 byte",
         [](int fd) {
             EXPECT_EQ(::ftruncate(fd, 1), 0);
         }},
        {"cut inside the last block",
         [](int fd) {
             EXPECT_EQ(::ftruncate(fd, ThreeBlocks::kSize - 1), 0);
         }},
        {"grown by a byte",
         [](int fd) {
             EXPECT_EQ(::pwrite(fd, "+", 1, ThreeBlocks::kSize), 1);
         }},
        {"written over at its start",
         [](int fd) {
             EXPECT_EQ(::pwrite(fd, "MARK", 4, 0), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeBlocks file;
        const UniqueFd writer(::open(QFile::encodeName(file.Path()).constData(), O_WRONLY | O_CLOEXEC));
        int reports = 0;
        NamedFileReading reading;
        reading.Progress = [&](double) {
            if (++reports == 1)
                c.change(writer.Get());
            return true;
        };
        const NamedFileRead read = ReadNamedFile(file.Path(), kNoFileSizeLimit, reading);
        if (std::string(c.name) == "unchanged") {
            ASSERT_TRUE(read.Ok()) << read.Detail;
            EXPECT_TRUE(file.HasMarks(*read.Bytes));
            EXPECT_EQ(reports, 4);
            continue;
        }
        EXPECT_FALSE(read.Ok());
        EXPECT_EQ(read.Reason, QStringLiteral("文件在读取时被改动了"));
        EXPECT_FALSE(read.Stopped);
    }
}

// A read is stopped between two blocks, by its progress or by its stop token, and gives nothing.
TEST(NamedFile, AReadStopsBetweenBlocksWhenToldTo) {
    ThreeBlocks file;
    for (const bool byToken : {false, true}) {
        SCOPED_TRACE(byToken ? "stop token" : "progress");
        std::stop_source stop;
        int reports = 0;
        NamedFileReading reading;
        reading.Stop = stop.get_token();
        reading.Progress = [&](double done) {
            EXPECT_GT(done, 0.3);
            ++reports;
            if (byToken)
                stop.request_stop();
            return byToken;
        };
        const NamedFileRead read = ReadNamedFile(file.Path(), kNoFileSizeLimit, reading);
        EXPECT_FALSE(read.Ok());
        EXPECT_TRUE(read.Stopped);
        EXPECT_EQ(reports, 1);
    }
}

// The head and then the rest come from the one file that was opened, whatever its name leads to
// meanwhile.
TEST(NamedFile, AnOpenedFileIsReadInPartsFromWhatWasOpened) {
    NamedFileFolder f;
    const NamedFile file(f.Path("picture.png"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 8u);
    ASSERT_TRUE(QFile::remove(f.Path("picture.png")));
    ASSERT_TRUE(WriteWholeFile(f.Path("picture.png"), "another file"));
    EXPECT_EQ(file.Read(0, 3).Bytes, std::optional<std::string>("PNG"));
    EXPECT_EQ(file.Read(0, 100).Bytes, std::optional<std::string>(std::string("PNG\0data", 8)));
    const NamedFile missing(f.Path("missing.png"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Read(0, 3).Reason, QStringLiteral("文件不存在"));
}
