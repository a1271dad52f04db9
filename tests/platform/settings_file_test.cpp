// The settings object: one parse answers every key, a change set replaces the file once, and the
// answers and bytes are those of the one-shot reader and writer.
#include "platform/files/whole_file.h"
#include "platform/settings/settings_file.h"
#include "platform/text/gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace platform;

namespace {

std::string G(const char* utf8) {
    return Utf8ToGbk(utf8);
}

// A file in memory that counts what the settings object asks of it.
class CountingStorage final : public SettingsStorage {
public:
    struct Counts {
        int reads = 0;
        int writes = 0;
    };
    CountingStorage(Counts& counts, std::string* bytes) : counts_(counts), bytes_(bytes) {}

    FileStamp Stamp(const QString&) override {
        FileStamp stamp;
        stamp.exists = bytes_ != nullptr && exists_;
        stamp.modifiedNs = version_;
        return stamp;
    }
    NamedFileRead Read(const QString&) override {
        ++counts_.reads;
        NamedFileRead read;
        read.Bytes = *bytes_;
        return read;
    }
    bool Write(const QString&, std::string_view bytes, QString& reason) override {
        ++counts_.writes;
        if (failWrites_) {
            reason = QStringLiteral("磁盘空间不足");
            return false;
        }
        bytes_->assign(bytes);
        exists_ = true;
        ++version_;
        return true;
    }
    // Another program edits the file.
    void Edited() { ++version_; }

    bool failWrites_ = false;
    bool exists_ = true;

private:
    Counts& counts_;
    std::string* bytes_;
    std::int64_t version_ = 1;
};

const std::string kSettings =
    G("[下载]\r\n用户=u\r\n密码=p\r\n[设定]\r\n默认帧数=3\r\n[画板]\r\n宽 =640\r\n高 =480\r\n");

} // namespace

TEST(SettingsFile, OneReadAnswersEveryKeyUntilTheFileChanges) {
    std::string bytes = kSettings;
    CountingStorage::Counts counts;
    auto storage = std::make_unique<CountingStorage>(counts, &bytes);
    CountingStorage* file = storage.get();
    SettingsFile settings(QStringLiteral("dravel.ini"), std::move(storage));

    EXPECT_EQ(settings.Read(G("下载"), G("用户"), ""), "u");
    EXPECT_EQ(settings.Read(G("下载"), G("密码"), ""), "p");
    EXPECT_EQ(settings.Read(G("设定"), G("默认帧数"), "1"), "3");
    EXPECT_EQ(settings.Read(G("画板"), G("宽 "), "550"), "640");
    EXPECT_EQ(settings.Read(G("画板"), G("高"), "400"), "480");
    EXPECT_EQ(settings.Read(G("更新"), G("地址"), "none"), "none");
    EXPECT_EQ(counts.reads, 1);

    // Another program's edit is seen at the next read.
    bytes = G("[设定]\r\n默认帧数=9\r\n");
    file->Edited();
    EXPECT_EQ(settings.Read(G("设定"), G("默认帧数"), "1"), "9");
    EXPECT_EQ(settings.Read(G("画板"), G("宽 "), "550"), "550");
    EXPECT_EQ(counts.reads, 2);
}

TEST(SettingsFile, AChangeSetWritesOnceWithTheBytesOfSingleWrites) {
    std::string bytes = kSettings;
    CountingStorage::Counts counts;
    SettingsFile settings(QStringLiteral("dravel.ini"), std::make_unique<CountingStorage>(counts, &bytes));

    ASSERT_TRUE(settings.Write(
        {{G("画板"), G("宽 "), "800"}, {G("画板"), G("高 "), "600"}, {G("记录"), G("草稿目录"), "/d"}}));
    EXPECT_EQ(counts.writes, 1);
    std::string expected = WriteIniValueToBytes(kSettings, G("画板"), G("宽 "), "800");
    expected = WriteIniValueToBytes(expected, G("画板"), G("高 "), "600");
    expected = WriteIniValueToBytes(expected, G("记录"), G("草稿目录"), "/d");
    EXPECT_EQ(bytes, expected);
    // Its own write is not read back.
    EXPECT_EQ(settings.Read(G("画板"), G("高 "), ""), "600");
    EXPECT_EQ(counts.reads, 1);

    // One refused key refuses the whole set: nothing is written.
    EXPECT_FALSE(settings.Write({{G("画板"), G("宽 "), "1"}, {"a", "k", "x\r\n[b]"}}));
    EXPECT_EQ(counts.writes, 1);
    EXPECT_EQ(settings.Read(G("画板"), G("宽 "), ""), "800");
}

TEST(SettingsFile, AFailedWriteKeepsWhatWasThere) {
    std::string bytes = kSettings;
    CountingStorage::Counts counts;
    auto storage = std::make_unique<CountingStorage>(counts, &bytes);
    storage->failWrites_ = true;
    SettingsFile settings(QStringLiteral("dravel.ini"), std::move(storage));
    EXPECT_FALSE(settings.TakeUnsavedNotice().has_value());
    EXPECT_FALSE(settings.Write(G("画板"), G("宽 "), "800"));
    EXPECT_EQ(bytes, kSettings);
    EXPECT_EQ(settings.Read(G("画板"), G("宽 "), ""), "640");
    const std::optional<SettingsRefusalNotice> notice = settings.TakeUnsavedNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->Text, QStringLiteral("本次运行所作的设置没有保存（磁盘空间不足）。"));
    EXPECT_EQ(notice->Detail, QStringLiteral("文件：dravel.ini\n原因：磁盘空间不足"));
}

// A settings file the user made read-only is not replaced behind the user's back (by root
// neither), and the settings that were not kept are told once, however many writes failed.
TEST(SettingsFile, AReadOnlyFileOnDiskIsNotReplacedAndThatIsToldOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dravel.ini"));
    ASSERT_TRUE(WriteWholeFile(path, kSettings));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    SettingsFile settings(path);
    EXPECT_FALSE(settings.Write(G("画板"), G("宽 "), "800"));
    EXPECT_FALSE(settings.Write(G("设定"), G("默认帧数"), "5"));
    EXPECT_EQ(ReadWholeFile(path), kSettings);
    EXPECT_EQ(settings.Read(G("画板"), G("宽 "), ""), "640");
    EXPECT_FALSE(settings.TakeRefusalNotice().has_value());

    const std::optional<SettingsRefusalNotice> notice = settings.TakeUnsavedNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->Text, QStringLiteral("本次运行所作的设置没有保存（文件是只读的）。"));
    EXPECT_TRUE(notice->Detail.contains(path)) << notice->Detail.toStdString();
    EXPECT_FALSE(settings.TakeUnsavedNotice().has_value());
    EXPECT_FALSE(settings.Write(G("画板"), G("宽 "), "900"));
    EXPECT_FALSE(settings.TakeUnsavedNotice().has_value());
}

TEST(SettingsFile, EveryCallerOfAPathSharesOneObjectOverTheDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dravel.ini"));
    EXPECT_EQ(SettingsFile::At(path), SettingsFile::At(path));
    ASSERT_TRUE(SettingsFile::At(path)->Write({{"a", "x", "1"}, {"b", "y", "2"}}));
    EXPECT_EQ(ReadWholeFile(path), "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    EXPECT_EQ(ReadIniValue(path, "B", "Y", ""), "2");
    // The file replaced behind its back (a new inode) is read again.
    ASSERT_TRUE(WriteWholeFile(path, "[a]\r\nx=5\r\n"));
    EXPECT_EQ(ReadIniValue(path, "a", "x", ""), "5");
    EXPECT_EQ(ReadIniValue(path, "b", "y", "gone"), "gone");
}

// The index answers every lookup as the one-shot reader does, over a file with the awkward cases.
TEST(IniIndex, AnswersAsTheOneShotReader) {
    const std::string file = G("top=outside\r\n[Info]\r\nTitle = My App  \r\nquoted=\"  q  \"\r\n"
                               "dup=first\r\n[other]\r\nk=o\r\n[INFO]\r\ndup=second\r\nlate=yes\r\n"
                               "[S]\r\n\xB0\x61=lower\r\n\xB0\x41=upper\r\n[ab]\r\nc=1\r\n[a]\r\nbc=2\r\n"
                               "[ 画板 ]\n宽=640\n; 高=1\n");
    const IniIndex index(file);
    const std::vector<std::pair<std::string, std::string>> lookups = {
        {"Info", "title"}, {"info", "QUOTED"},   {"Info", "dup"},         {"info", "late"},     {"", "top"},
        {"S", "\xB0\x61"}, {"S", "\xB0\x41"},    {"s", "\xB0\x62"},       {"ab", "c"},          {"a", "bc"},
        {"a", "b"},        {G("画板"), G("宽")}, {G(" 画板 "), G("宽 ")}, {G("画板"), G("高")}, {"none", "x"},
    };
    for (const auto& [section, key] : lookups) {
        EXPECT_EQ(index.Read(section, key, "<d>"), ReadIniValueFromBytes(file, section, key, "<d>"))
            << section << "/" << key;
        EXPECT_EQ(index.Read(section, key, "<d>", 2), ReadIniValueFromBytes(file, section, key, "<d>", 2));
    }
}

namespace {

enum class Kind { TooLarge, Fifo, Folder, Device };

struct RefusedCase {
    const char* name;
    Kind kind;
    const char* reasonWord; // a word of the reason the user is told
};

// Makes `path` the refused thing; its size and kind afterwards are checked unchanged.
bool MakeRefused(const QString& path, Kind kind) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::TooLarge: {
        // Sparse: a settings text at the start, holes to one byte past the bound.
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(kSettings.data(), kSettings.size()) > 0 &&
               file.resize(static_cast<qint64>(kSettingsFileMaxBytes) + 1);
    }
    case Kind::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Kind::Folder:
        return QDir().mkdir(path);
    case Kind::Device:
        return QFile::link(QStringLiteral("/dev/null"), path);
    }
    return false;
}

struct stat StatOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info;
}

} // namespace

// A file that is not read is not written either: the run goes on with the defaults, and the user
// is told once why the settings will not be kept.
TEST(SettingsFile, ARefusedFileGivesDefaultsIsNeverWrittenAndIsToldOnce) {
    const RefusedCase cases[] = {
        {"larger than the bound", Kind::TooLarge, "太大"},
        {"a named pipe", Kind::Fifo, "命名管道"},
        {"a folder", Kind::Folder, "文件夹"},
        {"a link to a device", Kind::Device, "设备"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dravel.ini"));
        ASSERT_TRUE(MakeRefused(path, c.kind));
        const struct stat before = StatOf(path);

        EXPECT_EQ(ReadIniValue(path, G("画板"), G("宽 "), "550"), "550");
        EXPECT_FALSE(WriteIniValue(path, G("画板"), G("宽 "), "800"));
        EXPECT_FALSE(SettingsFile::At(path)->Write({{"a", "x", "1"}}));
        EXPECT_EQ(ReadIniValue(path, G("画板"), G("宽 "), "550"), "550");

        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System) ==
                    QStringList{QStringLiteral("dravel.ini")});

        const std::optional<SettingsRefusalNotice> notice = SettingsFile::At(path)->TakeRefusalNotice();
        ASSERT_TRUE(notice.has_value());
        EXPECT_TRUE(notice->Text.contains(QStringLiteral("不会保存"))) << notice->Text.toStdString();
        EXPECT_TRUE(notice->Text.contains(QString::fromUtf8(c.reasonWord))) << notice->Text.toStdString();
        EXPECT_TRUE(notice->Detail.contains(path));
        EXPECT_FALSE(SettingsFile::At(path)->TakeRefusalNotice().has_value());
        // Told at the start already: the settings not kept are no second message.
        EXPECT_FALSE(SettingsFile::At(path)->TakeUnsavedNotice().has_value());
    }
}

// A file the program wrote is read and written as before, GBK names and values included, and
// one at the bound is still read.
TEST(SettingsFile, AUsableFileIsReadAndWrittenAsBefore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dravel.ini"));
    ASSERT_TRUE(WriteWholeFile(path, kSettings));
    EXPECT_EQ(ReadIniValue(path, G("设定"), G("默认帧数"), ""), "3");
    ASSERT_TRUE(WriteIniValue(path, G("设定"), G("截图添加帧"), G("真")));
    EXPECT_EQ(ReadWholeFile(path), G("[下载]\r\n用户=u\r\n密码=p\r\n[设定]\r\n默认帧数=3\r\n截图添加帧=真\r\n"
                                     "[画板]\r\n宽 =640\r\n高 =480\r\n"));
    EXPECT_FALSE(SettingsFile::At(path)->TakeRefusalNotice().has_value());
    EXPECT_FALSE(SettingsFile::At(path)->TakeUnsavedNotice().has_value());

    const QString full = dir.filePath(QStringLiteral("full.ini"));
    std::string bytes = kSettings + ";";
    bytes.resize(kSettingsFileMaxBytes - 2, 'x');
    bytes += "\r\n";
    ASSERT_TRUE(WriteWholeFile(full, bytes));
    EXPECT_EQ(ReadIniValue(full, G("画板"), G("高 "), ""), "480");
    EXPECT_FALSE(SettingsFile::At(full)->TakeRefusalNotice().has_value());
}
