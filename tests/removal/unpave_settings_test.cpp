// Reading unpave.ini: the limits and trimming of a settings value, the list up to its first gap.
#include "removal/unpave_settings.h"

#include "platform/text/gbk.h"
#include "removal_sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The file stays the same in every case, so a failing row points at how section and key names are
// trimmed and compared. A blank section or a key of only a space finds nothing, as do a missing
// key and a missing section.
TEST(UnpaveSettings, ValueLookupSkipsLeadingControlsAndRefusesEmptyNames) {
    const std::string file = "[Info]\r\ntitle=Ombrix\r\n";
    struct Case {
        std::string_view section;
        std::string_view key;
        std::string expected;
    } cases[] = {
        {"Info", "title", "Ombrix"},
        {" \tInfo", "\x01\x1ftitle", "Ombrix"}, // codes 1..32 before the names are skipped
        {"info", "TITLE", "Ombrix"},            // names match without regard to case
        {"  ", "title", ""},
        {"Info", "\x20", ""},
        {"Info", "missing", ""},
        {"Other", "title", ""},
    };
    for (const Case& c : cases) {
        // The section and key go into the failure message, because the expected and actual values
        // alone would not show which case failed.
        EXPECT_EQ(ReadConfigValueFromBytes(file, c.section, c.key), c.expected)
            << "[" << c.section << "] " << c.key;
    }
}

TEST(UnpaveSettings, FileLookupTrimsThePathAndReadsNothingWhenMissing) {
    RemovalSandbox sandbox;
    sandbox.WriteConfig("[Info]\nInstallDir=/opt/inst\n");
    const QString path = sandbox.install() + "/unpave.ini";
    EXPECT_EQ(ReadConfigValue(path, "Info", "InstallDir"), "/opt/inst");
    // The space and tab in front of the path are trimmed, so the same file is found; a path of
    // only blanks reads nothing.
    EXPECT_EQ(ReadConfigValue(QStringLiteral(" \t") + path, "Info", "InstallDir"), "/opt/inst");
    EXPECT_EQ(ReadConfigValue(QStringLiteral("  "), "Info", "InstallDir"), "");
    EXPECT_EQ(ReadConfigValue(sandbox.install() + "/none.ini", "Info", "InstallDir"), "");
}

TEST(UnpaveSettings, LongValueIsCutTo10239Bytes) {
    // At 20,000 bytes the value is nearly twice the 10,239-byte cut, so any limit below the
    // value's length would show.
    const std::string value(20000, 'a');
    const std::string file = "[Info]\ntitle=" + value + "\n";
    EXPECT_EQ(ReadConfigValueFromBytes(file, "Info", "title"), std::string(10239, 'a'));
    // The parsed title is expected to stop at the same length as a direct lookup.
    EXPECT_EQ(ParseUnpaveSettings(file).title.size(), 10239u);
}

TEST(UnpaveSettings, ParsesEveryKeyAndTheListUpToItsFirstGap) {
    // The text is turned into GBK bytes before parsing, and the checks decode the fields with
    // GbkToQString, so the settings hold GBK bytes rather than UTF-8.
    const std::string file =
        platform::QStringToGbk(QStringLiteral("[Info]\r\n"
                                              "title=影子动画\r\n"
                                              "InstallDir=/opt/影子\r\n"
                                              "MenuGroupName=Ombrix\r\n"
                                              "LinkFileName=/home/u/Desktop/o.desktop\r\n"
                                              "[unreg]\r\n"
                                              "1=SOFTWARE\\Ombrix\\Path\r\n"
                                              "[unpave]\r\n"
                                              "1=a.txt\r\n"
                                              "2=数据\r\n"
                                              "4=after-gap\r\n"));
    const UnpaveSettings settings = ParseUnpaveSettings(file);
    EXPECT_EQ(platform::GbkToQString(settings.title), QStringLiteral("影子动画"));
    EXPECT_EQ(platform::GbkToQString(settings.installDir), QStringLiteral("/opt/影子"));
    EXPECT_EQ(settings.menuGroupName, "Ombrix");
    EXPECT_EQ(settings.linkFileName, "/home/u/Desktop/o.desktop");
    EXPECT_EQ(settings.unreg, "SOFTWARE\\Ombrix\\Path");
    // Key 3 is absent, so the list ends after key 2 and key 4 is never taken.
    ASSERT_EQ(settings.listed.size(), 2u);
    EXPECT_EQ(settings.listed[0], "a.txt");
    EXPECT_EQ(platform::GbkToQString(settings.listed[1]), QStringLiteral("数据"));
}

TEST(UnpaveSettings, EmptyValueEndsTheListAndLeadingZerosAreOtherKeys) {
    // Key 2 is present but empty, which ends the list after "a". Key 01 is not read as 1. An empty
    // file gives an empty list.
    const UnpaveSettings settings = ParseUnpaveSettings("[unpave]\n1=a\n2=\n3=c\n01=z\n");
    ASSERT_EQ(settings.listed.size(), 1u);
    EXPECT_EQ(settings.listed[0], "a");
    EXPECT_TRUE(ParseUnpaveSettings("").listed.empty());
}

TEST(UnpaveSettings, ALongListReadsInFileOrderWithRepeatsAndCaseRules) {
    // 20,000 entries, written in reverse, a repeated key (the first one counts) and a second
    // [UNPAVE] section that only adds keys.
    std::string file = "[unpave]\r\n";
    constexpr int kEntries = 20000;
    // Keys go from 19,999 down to 1, so the list's order must come from the key numbers and not
    // from where the lines stand.
    for (int n = kEntries - 1; n >= 1; --n) {
        file += std::to_string(n) + "=file" + std::to_string(n) + "\r\n";
    }
    // Key 5 repeats after its first line, and listed[4] staying "file5" shows the first value
    // wins. Key 20,000 appears only under [UNPAVE], so reading it shows that section names ignore
    // case and that a second section adds keys.
    file += "5=repeat\r\n[UNPAVE]\r\n" + std::to_string(kEntries) + "=last\r\n";
    const UnpaveSettings settings = ParseUnpaveSettings(file);
    // The count is 19,999 keys from the first section plus 1 from the second.
    ASSERT_EQ(settings.listed.size(), static_cast<size_t>(kEntries));
    EXPECT_EQ(settings.listed[0], "file1");
    EXPECT_EQ(settings.listed[4], "file5");
    // Index 19,998 holds key 19,999, since key n lands at index n - 1.
    EXPECT_EQ(settings.listed[kEntries - 2], "file" + std::to_string(kEntries - 1));
    EXPECT_EQ(settings.listed.back(), "last");
}

TEST(UnpaveSettings, AFolderWithTheFileNameCountsAsPresentAndIsRefused) {
    RemovalSandbox sandbox;
    const QString path = sandbox.install() + "/unpave.ini";
    EXPECT_FALSE(ConfigFileExists(path));
    // Once a folder takes the file's name, ConfigFileExists reports it present, yet loading
    // refuses it and leaves the list empty.
    RemovalSandbox::MakeFolder(path);
    EXPECT_TRUE(ConfigFileExists(path));
    const UnpaveSettingsRead read = LoadUnpaveSettings(path);
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.Refusal, QStringLiteral("这是一个文件夹，不是文件"));
    EXPECT_TRUE(read.Settings.listed.empty());
}

// A file past the bound is refused by its size (sparse here, so cheap), not read whole.
TEST(UnpaveSettings, AFilePastTheBoundIsRefusedAndOneAtItIsRead) {
    RemovalSandbox sandbox;
    const QString path = sandbox.install() + "/unpave.ini";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("[Info]\r\ntitle=Ombrix\r\n;"), 0);
    // The file is one byte past kUnpaveFileMaxBytes.
    ASSERT_TRUE(file.resize(static_cast<qint64>(kUnpaveFileMaxBytes) + 1));
    file.close();
    const UnpaveSettingsRead past = LoadUnpaveSettings(path);
    // The refusal text is printed if the check fails, to show what was said instead.
    EXPECT_TRUE(past.Refusal.startsWith(QStringLiteral("文件太大"))) << past.Refusal.toStdString();
    EXPECT_TRUE(past.Settings.title.empty());
    // At exactly the bound the file is read and its title parsed, so the limit includes a file of
    // kUnpaveFileMaxBytes.
    ASSERT_TRUE(QFile::resize(path, static_cast<qint64>(kUnpaveFileMaxBytes)));
    const UnpaveSettingsRead at = LoadUnpaveSettings(path);
    EXPECT_TRUE(at.Ok());
    EXPECT_EQ(at.Settings.title, "Ombrix");
}

} // namespace
