/*
 * Tests reading and writing INI settings as raw GBK bytes. Reading looks up a value by section and
 * key, falling back to a default. Writing changes one line and keeps every other byte of the file,
 * and refuses input that would break the line structure. A separate test turns setting text into
 * an integer. File tests each run in their own temporary folder, which starts without a settings
 * file, while byte tests call the parsing and rewriting functions on strings directly.
 */
#include "platform/files/whole_file.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include "support/write_fault.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// The source literals are UTF-8, so expected section names, keys and file contents go through this
// to become the GBK bytes the functions read and write.
std::string G(const char* utf8) {
    return Utf8ToGbk(utf8);
}

// Path names a file inside this test's folder; it does not exist until a test writes it.
class IniFileTest : public ::testing::Test {
protected:
    QString Path(const char* name = "dravel.ini") const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

} // namespace

// A missing file gets a header and key line ending in CRLF, and the key keeps its trailing space
// ("宽 =550"); the second key joins the same section rather than a new header.
TEST_F(IniFileTest, WritingIntoAMissingFileGivesExactBytes) {
    ASSERT_TRUE(WriteIniValue(Path(), G("画板"), G("宽 "), "550"));
    EXPECT_EQ(ReadWholeFile(Path()), G("[画板]\r\n宽 =550\r\n"));
    ASSERT_TRUE(WriteIniValue(Path(), G("画板"), G("高 "), "400"));
    EXPECT_EQ(ReadWholeFile(Path()), G("[画板]\r\n宽 =550\r\n高 =400\r\n"));
    EXPECT_EQ(ReadIniValue(Path(), G("画板"), G("宽 "), "0"), "550");
    EXPECT_EQ(ReadIniValue(Path(), G("画板"), G("高 "), "0"), "400");
}

TEST_F(IniFileTest, DefaultsForMissingFileSectionOrKey) {
    EXPECT_EQ(ReadIniValue(Path("none.ini"), "a", "b", "dflt"), "dflt");
    ASSERT_TRUE(WriteWholeFile(Path(), "[a]\r\nb=1\r\n"));
    EXPECT_EQ(ReadIniValue(Path(), "x", "b", "dflt"), "dflt");
    EXPECT_EQ(ReadIniValue(Path(), "a", "c", ""), "");
    // A folder in place of the file reads like a missing file.
    EXPECT_EQ(ReadIniValue(dir_.path(), "a", "b", "d"), "d");
}

// Per these cases, section and key match ignoring case and surrounding spaces; values are trimmed
// unless wrapped in a matching quote pair, which is removed; a lone quote stays; lines without '='
// and keys before the first section are never found; a second section of the same name is searched
// too.
TEST(IniBytes, LookupRules) {
    const std::string file = G("; comment\r\n"
                               "top=outside any section\r\n"
                               "[Info]\r\n"
                               "Title = My App  \r\n"
                               "quoted=\"  spaced  \"\r\n"
                               "single='x'\r\n"
                               "odd=\"x\n"
                               "empty=\r\n"
                               "noequals\r\n"
                               "  [ 画板 ]  \n"
                               "宽=640\n"
                               "高 = 480\n"
                               "[info]\r\n"
                               "later=2\r\n");
    struct Case {
        std::string section, key, expected;
    };
    const std::vector<Case> cases = {
        {"Info", "Title", "My App"},     {"INFO", "title", "My App"},
        {" Info ", " TITLE ", "My App"}, {"Info", "quoted", "  spaced  "},
        {"Info", "single", "x"},         {"Info", "odd", "\"x"},
        {"Info", "empty", ""},           {"Info", "noequals", "<d>"},
        {"Info", "top", "<d>"},          {"Info", "later", "2"}, // a second section of the same name
        {G("画板"), G("宽 "), "640"},    {G("画板"), G("高 "), "480"},
        {G("画板"), G("高"), "480"},     {"", "top", "<d>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadIniValueFromBytes(file, c.section, c.key, "<d>"), c.expected)
            << c.section << "/" << c.key;
    }
}

// After the lead byte 0xB0, the next byte is neither case-folded nor taken as the closing bracket.
TEST(IniBytes, CaseFoldingLeavesSecondBytesAlone) {
    // 0xB0 0x41 and 0xB0 0x61 are two different characters whose second bytes are 'A' and 'a'.
    const std::string file = "[s]\r\n\xB0\x41=upper\r\n\xB0\x61=lower\r\n";
    EXPECT_EQ(ReadIniValueFromBytes(file, "S", "\xB0\x61", ""), "lower");
    EXPECT_EQ(ReadIniValueFromBytes(file, "S", "\xB0\x41", ""), "upper");
    // A section whose name ends in a character with ']' (0x5D) as its second byte.
    const std::string section = "\xB0\x5D";
    EXPECT_EQ(ReadIniValueFromBytes("[" + section + "]\r\nk=v\r\n", section, "k", ""), "v");
}

// The fifth argument caps the result in bytes: 10300 'v' become 10239, and "defaultText" capped at
// 3 becomes "def".
TEST(IniBytes, ValueIsCutAtMaxBytes) {
    const std::string longValue(10300, 'v');
    const std::string file = "[Info]\r\ntitle=" + longValue + "\r\n";
    EXPECT_EQ(ReadIniValueFromBytes(file, "Info", "title", "", 10239), std::string(10239, 'v'));
    EXPECT_EQ(ReadIniValueFromBytes(file, "Info", "none", "defaultText", 3), "def");
    // Values and defaults end at a zero byte, as the profile API's C strings do.
    EXPECT_EQ(ReadIniValueFromBytes(std::string("[a]\r\nk=x\0y\r\n", 12), "a", "k", ""), "x");
    EXPECT_EQ(ReadIniValueFromBytes("", "a", "k", std::string_view("d\0e", 3)), "d");
}

// Cases show the rewritten line takes the key as given ("K=new"), a new key goes after the
// section's last non-blank line, a missing final break is added before new text, and an LF file
// gets LF.
TEST(IniBytes, WritingKeepsTheRestOfTheFile) {
    struct Case {
        const char* name;
        std::string before, section, key, value, after;
    };
    const std::vector<Case> cases = {
        {"replace in place", "; c\r\n[a]\r\nk = old \r\nz=1\r\n[b]\r\nk=2\r\n", "A", "K", "new",
         "; c\r\n[a]\r\nK=new\r\nz=1\r\n[b]\r\nk=2\r\n"},
        {"add after the section's last line", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
         "[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n"},
        {"add to an empty section", "[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
        {"section at the end without a line break", "[a]", "a", "k", "v", "[a]\r\nk=v\r\n"},
        {"new section after a last line without break", "[a]\r\nx=1", "b", "k", "v",
         "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"LF file stays LF", "[a]\nx=1\n", "a", "k", "v", "[a]\nx=1\nk=v\n"},
        {"empty value", "", "s", "k", "", "[s]\r\nk=\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WriteIniValueToBytes(c.before, c.section, c.key, c.value), c.after) << c.name;
    }
}

// Each case puts a line break, bracket or '=' in a name or value, or leaves the section or key
// empty or blank; the file must be unchanged after all of them.
TEST_F(IniFileTest, WriteRefusesInputThatWouldBreakLines) {
    ASSERT_TRUE(WriteWholeFile(Path(), "[a]\r\nk=1\r\n"));
    struct Case {
        std::string section, key, value;
    };
    const std::vector<Case> cases = {
        {"a", "k", "1\r\n[b]"}, {"a", "k\nx", "1"}, {"a]", "k", "1"}, {"a", "k=x", "1"},
        {"a", "[k", "1"},       {"", "k", "1"},     {"a", " ", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WriteIniValue(Path(), c.section, c.key, c.value)) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ReadWholeFile(Path()), "[a]\r\nk=1\r\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheFile) {
    // The folder does not exist: nothing is written, nothing is created.
    EXPECT_FALSE(WriteIniValue(dir_.filePath("missing/x.ini"), "a", "k", "v"));
    EXPECT_FALSE(QFile::exists(dir_.filePath("missing")));
    // A folder in the file's place is not replaced.
    EXPECT_FALSE(WriteIniValue(dir_.path(), "a", "k", "v"));
}

// 200 lines of about 35 bytes exceed the 1024-byte cap, so the write fails partway; the limit's
// scope ends before the file is read back to compare.
TEST_F(IniFileTest, DiskFullDuringTheWriteKeepsTheSettingsByteForByte) {
    std::string settings = G("[画板]\r\n宽 =550\r\n高 =400\r\n[记录]\r\n");
    for (int i = 0; i < 200; ++i)
        settings += G("最近") + std::to_string(i) + "=/home/user/drafts/film.dcg\r\n";
    ASSERT_TRUE(WriteWholeFile(Path(), settings));
    bool written = true;
    {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Active());
        written = WriteIniValue(Path(), G("记录"), G("草稿目录"), "/home/user/drafts");
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(ReadWholeFile(Path()) == settings);
}

// Leading whitespace and one sign are skipped, digits read up to the first non-digit, nothing
// parsed gives 0, 4294967297 wraps to 1, and the last two GBK byte strings give 550 and -1.
TEST(IniText, ToInt) {
    struct Case {
        std::string text;
        int value;
    };
    const std::vector<Case> cases = {
        {"550", 550},
        {"  -12x", -12},
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"12.9", 12},
        {"\t\r\n 3", 3},
        {"- 3", 0},
        {"4294967297", 1},
        {"\xA3\xB5\xA3\xB5\xA3\xB0", 550},
        {"\xA1\xA1\xA3\xAD\xA3\xB1", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniTextToInt(c.text), c.value) << c.text;
    }
}
