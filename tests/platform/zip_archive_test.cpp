// Unpacking update archives: sound archives come entry by entry in pieces no longer than the
// limit; unsafe names, damaged entries, foreign bytes and archives past a limit are refused at
// the entry that shows it, each with its own cause.
#include "platform/zip/zip_archive.h"

#include "support/test_zip.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using platform::ZipProblem;

namespace {

// Keeps what it is given, and the longest piece it was handed.
struct CollectingSink : platform::ZipEntrySink {
    // One record per entry begun: its name, whether it is a folder, the bytes joined from all its
    // pieces, and whether EndEntry came for it.
    struct Taken {
        std::string Name;
        bool IsFolder = false;
        std::string Bytes;
        bool Ended = false;
    };

    // Piece and EndEntry write to entries.back(), so they rely on BeginEntry having added a record
    // first; returning true lets the unpacking go on.
    bool BeginEntry(std::string_view name, bool isFolder) override {
        entries.push_back({std::string(name), isFolder, {}, false});
        return true;
    }
    // longestPiece keeps the largest piece size seen. For a 5000-byte entry with PieceBytes 1000,
    // a value of exactly 1000 shows that one piece reached the limit and none went past it.
    bool Piece(std::string_view bytes) override {
        longestPiece = std::max(longestPiece, bytes.size());
        entries.back().Bytes += bytes;
        return true;
    }
    bool EndEntry() override {
        entries.back().Ended = true;
        return true;
    }
    // Sums the bytes of every record, with folders adding nothing. The tests use it to bound how
    // much reached the sink before a refusal.
    size_t Unpacked() const {
        size_t total = 0;
        for (const Taken& entry : entries) {
            total += entry.Bytes.size();
        }
        return total;
    }

    std::vector<Taken> entries;
    size_t longestPiece = 0;
};

// Only the result is kept: the sink is dropped on return, and the limits are default-constructed
// unless given.
platform::ZipReadResult Unpack(std::string_view bytes, const platform::ZipLimits& limits = {}) {
    CollectingSink sink;
    return platform::UnpackZipArchive(bytes, sink, limits);
}

} // namespace

TEST(ZipArchive, UnpacksEveryEntryInPiecesNoLongerThanTheLimit) {
    std::string large(5000, 'x');
    // Every seventh byte gets a letter, so the content is not one repeated character; for example,
    // i = 7 gives 'a' + 7 = 'h'.
    for (size_t i = 0; i < large.size(); i += 7) {
        large[i] = static_cast<char>('a' + i % 26);
    }
    const std::string bytes = testzip::MakeZip({{"readme.txt", "hello"}, {"lib/", ""}, {"lib/a.so", large}});
    platform::ZipLimits limits;
    limits.PieceBytes = 1000;
    // The same archive goes through both entry points, bytes in memory and an open file handle,
    // and each must give the same three entries.
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "from a file" : "from bytes");
        CollectingSink sink;
        platform::ZipReadResult result;
        if (fromFile) {
            QTemporaryFile file;
            ASSERT_TRUE(file.open());
            ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
                      static_cast<qint64>(bytes.size()));
            // The written bytes must reach the file before UnpackZipFile reads it through its
            // handle.
            ASSERT_TRUE(file.flush());
            result = platform::UnpackZipFile(file.handle(), sink, limits);
        } else {
            result = platform::UnpackZipArchive(bytes, sink, limits);
        }
        ASSERT_TRUE(result.Ok()) << result.Detail;
        ASSERT_EQ(sink.entries.size(), 3u);
        EXPECT_EQ(sink.entries[0].Name, "readme.txt");
        EXPECT_EQ(sink.entries[0].Bytes, "hello");
        EXPECT_TRUE(sink.entries[1].IsFolder);
        EXPECT_EQ(sink.entries[2].Bytes, large);
        EXPECT_TRUE(sink.entries[2].Ended);
        EXPECT_EQ(sink.longestPiece, 1000u);
    }
}

TEST(ZipArchive, EntryNamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Refused: parent steps, an absolute path, backslash steps, empty or "." segments, and the
    // empty name. A trailing slash alone, as in "sub/", is a valid folder.
    const Case cases[] = {
        {"a.txt", true},        {"sub/a.txt", true},    {"sub/", true}, {"../a.txt", false},
        {"sub/../../a", false}, {"/etc/passwd", false}, {"..", false},  {"a\\..\\b", false},
        {"a//b", false},        {"./a", false},         {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsSafeZipEntryName(c.name), c.safe) << c.name;
    }
    CollectingSink sink;
    // The good entry comes before the unsafe one, so the refusal must name the second entry while
    // the first has already reached the sink.
    const platform::ZipReadResult result =
        platform::UnpackZipArchive(testzip::MakeZip({{"good.txt", "fine"}, {"../evil.txt", "evil"}}), sink);
    EXPECT_EQ(result.Problem, ZipProblem::UnsafeName);
    EXPECT_EQ(result.Entry, "../evil.txt");
    ASSERT_EQ(sink.entries.size(), 1u); // the unsafe one was never begun
    EXPECT_EQ(sink.entries[0].Name, "good.txt");
}

TEST(ZipArchive, DamagedEntriesAreRefusedWithTheirCause) {
    const std::string content = "0123456789abcdef";
    std::string changed = testzip::MakeZip({{"data.bin", content}}, true);
    // One byte of the content is changed where it appears in the archive, so the unpacked data no
    // longer match the checksum the archive holds.
    changed[changed.find(content) + 3] = 'X';

    // Deflated zeros whose headers declare fewer bytes than they unpack to.
    const std::string zeros(200000, '\0');
    std::string understated = testzip::MakeZip({{"big.bin", zeros}});
    ASSERT_EQ(testzip::SetDeclaredSize(understated, 1000), 2);

    struct Case {
        const char* name;
        std::string bytes;
        ZipProblem problem;
        // For the understated entry this is the declared 1000 bytes, not the 200000 it really
        // inflates to: unpacking must stop at the declared size.
        size_t mostTaken; // bytes the sink may have been given
    };
    const Case cases[] = {
        {"bytes that fail the checksum", changed, ZipProblem::ChecksumMismatch, content.size()},
        {"an entry longer than declared", understated, ZipProblem::LongerThanDeclared, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ZipLimits limits;
        // At 100 bytes a piece, the 1000 declared bytes arrive as ten pieces, so the bound shows
        // the overrun was caught soon after the declared size, not at the end.
        limits.PieceBytes = 100;
        CollectingSink sink;
        const platform::ZipReadResult result = platform::UnpackZipArchive(c.bytes, sink, limits);
        EXPECT_EQ(result.Problem, c.problem) << result.Detail;
        EXPECT_FALSE(result.Entry.empty());
        EXPECT_LE(sink.Unpacked(), c.mostTaken);
        // The detail must carry a cause and not read as a success message.
        EXPECT_EQ(result.Detail.find("No error"), std::string::npos) << result.Detail;
    }
}

TEST(ZipArchive, ForeignOrCutBytesAreNoArchive) {
    // Empty input, a header signature followed by junk, and an archive cut short by ten bytes all
    // count as no archive.
    EXPECT_EQ(Unpack("").Problem, ZipProblem::NotAnArchive);
    EXPECT_EQ(Unpack("PK\x03\x04 not really").Problem, ZipProblem::NotAnArchive);
    const std::string bytes = testzip::MakeZip({{"a.txt", "abc"}});
    EXPECT_EQ(Unpack(std::string_view(bytes).substr(0, bytes.size() - 10)).Problem, ZipProblem::NotAnArchive);
}

TEST(ZipArchive, EachLimitRefusesWithItsOwnCauseBeforeTheEntryIsUnpacked) {
    // a.txt holds 1000 bytes and b.txt holds 1, so the total is 1001. With MaxEntries 1, the 2
    // entries are refused before any bytes are given. MaxEntryBytes 999 refuses a.txt before its
    // bytes. MaxTotalBytes 1000 lets a.txt through (1000 given) and refuses b.txt, since 1001 >
    // 1000. When every limit equals its value, all 1001 bytes arrive.
    const std::string bytes = testzip::MakeZip({{"a.txt", std::string(1000, 'a')}, {"b.txt", "b"}});
    struct Case {
        const char* name;
        std::int64_t maxEntries, maxEntry, maxTotal;
        ZipProblem problem;
        size_t taken; // bytes the sink was given before the refusal
    };
    const Case cases[] = {
        {"too many entries", 1, 1000, 1001, ZipProblem::TooManyEntries, 0},
        {"one entry too large", 2, 999, 1001, ZipProblem::EntryTooLarge, 0},
        {"all entries too large", 2, 1000, 1000, ZipProblem::TotalTooLarge, 1000},
        {"every limit just met", 2, 1000, 1001, ZipProblem::None, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ZipLimits limits;
        limits.MaxEntries = c.maxEntries;
        limits.MaxEntryBytes = c.maxEntry;
        limits.MaxTotalBytes = c.maxTotal;
        CollectingSink sink;
        EXPECT_EQ(platform::UnpackZipArchive(bytes, sink, limits).Problem, c.problem);
        EXPECT_EQ(sink.Unpacked(), c.taken);
    }
}

TEST(ZipArchive, AnArchiveDeclaringTooManyEntriesIsRefusedBeforeItIsOpened) {
    // The directory holds two entries; the ZIP64 end record says millions, which an opened archive
    // would take room for.
    std::string bytes = testzip::MakeZip({{"a.txt", "a"}, {"b.txt", "b"}});
    // Only the declared count changes, so a refusal must come from that count and not from the two
    // real entries.
    testzip::DeclareZip64Entries(bytes, 50'000'000);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    ASSERT_TRUE(file.flush());
    CollectingSink fromFile;
    EXPECT_EQ(platform::UnpackZipFile(file.handle(), fromFile, {}).Problem, ZipProblem::TooManyEntries);
    EXPECT_EQ(Unpack(bytes).Problem, ZipProblem::TooManyEntries);
    // Refused before the first entry: the file path gave the sink nothing.
    EXPECT_TRUE(fromFile.entries.empty());
}

// libzip looks for the end record in the last 22 + 65,536 + 20 bytes, so behind a comment of any
// length (and a byte more), and follows a ZIP64 locator before any end record it finds there.
TEST(ZipArchive, AZip64EntryCountIsCheckedWhereverLibzipFindsTheEndRecord) {
    // The bytes are taken by value, so each case appends its comment and trailing bytes to its own
    // copy.
    const auto withComment = [](std::string bytes, size_t comment, size_t trailing) {
        testzip::AppendComment(bytes, comment, trailing);
        return bytes;
    };
    const std::string plain = testzip::MakeZip({{"a.txt", "a"}, {"b.txt", "b"}});
    std::string declaring = plain;
    testzip::DeclareZip64Entries(declaring, 4'000'000);
    struct Case {
        const char* name;
        std::string bytes;
        ZipProblem problem;
    };
    // A comment of 65535 bytes plus one trailing byte is still found, while two trailing bytes put
    // the end record out of reach, so the archive reads as no archive at all. The plain archive
    // shows that a long comment alone is accepted.
    const Case cases[] = {
        {"the longest comment", withComment(declaring, 65535, 0), ZipProblem::TooManyEntries},
        {"a comment a byte shorter", withComment(declaring, 65534, 0), ZipProblem::TooManyEntries},
        {"the farthest end record libzip reads", withComment(declaring, 65535, 1),
         ZipProblem::TooManyEntries},
        {"an end record libzip never sees", withComment(declaring, 65535, 2), ZipProblem::NotAnArchive},
        {"a plain archive with the longest comment", withComment(plain, 65535, 0), ZipProblem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write(c.bytes.data(), static_cast<qint64>(c.bytes.size())),
                  static_cast<qint64>(c.bytes.size()));
        ASSERT_TRUE(file.flush());
        CollectingSink fromFile;
        const platform::ZipReadResult read = platform::UnpackZipFile(file.handle(), fromFile, {});
        const platform::ZipReadResult unpacked = Unpack(c.bytes);
        // The file path and the in-memory path must agree on the problem for every case.
        for (const platform::ZipReadResult& result : {read, unpacked}) {
            EXPECT_EQ(result.Problem, c.problem) << result.Detail;
            if (c.problem == ZipProblem::TooManyEntries) {
                // Refused on the declared count, before libzip made room for the entries.
                EXPECT_EQ(result.Detail, "4000000 entries declared");
            }
        }
        // Only the plain archive unpacks its two entries; every refusal leaves the file path's
        // sink empty.
        EXPECT_EQ(fromFile.entries.size(), c.problem == ZipProblem::None ? 2u : 0u);
    }
}

TEST(ZipArchive, AReceiverThatSaysNoStopsTheUnpacking) {
    // Keeps the piece it is handed, then asks to stop by returning false.
    struct Refusing : CollectingSink {
        bool Piece(std::string_view bytes) override {
            CollectingSink::Piece(bytes);
            return false;
        }
    };
    Refusing sink;
    platform::ZipLimits limits;
    limits.PieceBytes = 10;
    const platform::ZipReadResult result = platform::UnpackZipArchive(
        testzip::MakeZip({{"a.txt", std::string(100, 'a')}, {"b.txt", "b"}}), sink, limits);
    // The first 10-byte piece of a.txt is kept and then the unpacking halts. That gives Stopped
    // naming a.txt, only 10 bytes unpacked, and b.txt never begun.
    EXPECT_EQ(result.Problem, ZipProblem::Stopped);
    EXPECT_EQ(result.Entry, "a.txt");
    EXPECT_EQ(sink.Unpacked(), 10u);
    EXPECT_EQ(sink.entries.size(), 1u);
}
