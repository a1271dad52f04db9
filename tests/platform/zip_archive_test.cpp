// Reading update archives: sound archives come back entry by entry; unsafe names, damaged
// entries and foreign bytes refuse the whole archive.
#include "platform/zip/zip_archive.h"

#include "support/test_zip.h"

#include <gtest/gtest.h>

using platform::ReadZipArchive;
using platform::ZipProblem;

TEST(ZipArchive, ReadsEveryEntryWithFolders) {
    const std::string bytes =
        testzip::MakeZip({{"readme.txt", "hello"}, {"lib/", ""}, {"lib/a.so", std::string(5000, 'x')}});
    const platform::ZipReadResult result = ReadZipArchive(bytes);
    ASSERT_TRUE(result.Ok()) << result.Detail;
    ASSERT_EQ(result.Entries.size(), 3u);
    EXPECT_EQ(result.Entries[0].Name, "readme.txt");
    EXPECT_EQ(result.Entries[0].Bytes, "hello");
    EXPECT_TRUE(result.Entries[1].IsFolder);
    EXPECT_EQ(result.Entries[2].Bytes, std::string(5000, 'x'));
}

TEST(ZipArchive, EntryNamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"a.txt", true},        {"sub/a.txt", true},    {"sub/", true}, {"../a.txt", false},
        {"sub/../../a", false}, {"/etc/passwd", false}, {"..", false},  {"a\\..\\b", false},
        {"a//b", false},        {"./a", false},         {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsSafeZipEntryName(c.name), c.safe) << c.name;
    }
    const platform::ZipReadResult result =
        ReadZipArchive(testzip::MakeZip({{"good.txt", "fine"}, {"../evil.txt", "evil"}}));
    EXPECT_EQ(result.Problem, ZipProblem::UnsafeName);
    EXPECT_EQ(result.Detail, "../evil.txt");
    EXPECT_TRUE(result.Entries.empty());
}

TEST(ZipArchive, DamagedEntryFailsItsChecksum) {
    std::string bytes = testzip::MakeZip({{"data.bin", "0123456789abcdef"}}, true);
    const size_t at = bytes.find("0123456789abcdef");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] = 'X';
    const platform::ZipReadResult result = ReadZipArchive(bytes);
    EXPECT_EQ(result.Problem, ZipProblem::DamagedEntry) << result.Detail;
    EXPECT_TRUE(result.Entries.empty());
}

TEST(ZipArchive, ForeignOrCutBytesAreNoArchive) {
    EXPECT_EQ(ReadZipArchive("").Problem, ZipProblem::NotAnArchive);
    EXPECT_EQ(ReadZipArchive("PK\x03\x04 not really").Problem, ZipProblem::NotAnArchive);
    const std::string bytes = testzip::MakeZip({{"a.txt", "abc"}});
    EXPECT_EQ(ReadZipArchive(std::string_view(bytes).substr(0, bytes.size() - 10)).Problem,
              ZipProblem::NotAnArchive);
}

TEST(ZipArchive, LimitsAreCheckedBeforeReading) {
    const std::string bytes = testzip::MakeZip({{"a.txt", std::string(1000, 'a')}, {"b.txt", "b"}});
    platform::ZipLimits entries;
    entries.MaxEntries = 1;
    EXPECT_EQ(ReadZipArchive(bytes, entries).Problem, ZipProblem::TooLarge);
    platform::ZipLimits size;
    size.MaxTotalBytes = 1000;
    EXPECT_EQ(ReadZipArchive(bytes, size).Problem, ZipProblem::TooLarge);
    size.MaxTotalBytes = 1001;
    EXPECT_TRUE(ReadZipArchive(bytes, size).Ok());
}
