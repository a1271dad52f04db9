/*
 * Checks how resources are stored in and read back from a program file. A copy of the probe
 * program gets resources through UpdateProgramResource and is then run, so it reports what it
 * finds in itself. The damaged-table cases build the stored layout byte by byte: the image, the
 * resource bytes, one 32-byte directory entry per resource and a 32-byte trailer at the very end.
 * WithProgramResource and FindProgramResource work on bytes in memory, so those tests need no
 * file.
 */
#include "platform/files/whole_file.h"
#include "platform/resource/program_resource.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr uint32_t kRcData = kResourceTypeRcData;

// A timeout or a nonzero exit returns the process's error output inside a marker, so a failed
// expectation shows why instead of a bare mismatch.
QString RunProgram(const QString& path) {
    QProcess process;
    process.start(path, {});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QStringLiteral("<failed: %1>").arg(QString::fromLocal8Bit(process.readAllStandardError()));
    }
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

class ProgramResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        copy_ = dir_.filePath("player");
        // Each test works on a fresh copy of the probe in its own temporary directory; original_
        // keeps its untouched bytes so later checks can compare against the image as it was.
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMBRIX_RESOURCE_PROBE), copy_));
        original_ = ReadWholeFile(copy_);
        ASSERT_FALSE(original_.empty());
    }
    QTemporaryDir dir_;
    QString copy_;
    std::string original_;
};

// The low `size` bytes of `value`, least significant first: Le(1024, 4) gives 00 04 00 00.
std::string Le(uint64_t value, int size) {
    std::string out;
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

} // namespace

TEST_F(ProgramResourceTest, ACopyRunsAndReadsItsOwnResource) {
    EXPECT_EQ(RunProgram(copy_), "0");
    // Six bytes with a NUL inside, so a read that stopped at a terminator would show; the probe
    // prints them as 6865006c6c6f.
    const std::string payload("he\0llo", 6);
    ASSERT_TRUE(UpdateProgramResource(copy_, kRcData, 1024, 0, payload));
    // The copy must still run after being rewritten.
    EXPECT_TRUE(QFileInfo(copy_).isExecutable());
    EXPECT_EQ(RunProgram(copy_), "6 6865006c6c6f");
    EXPECT_EQ(ReadProgramResource(copy_, kRcData, 1024), payload);
    // The running test program itself carries no resource.
    EXPECT_EQ(ReadOwnResource(kRcData, 1024), "");
}

TEST_F(ProgramResourceTest, UpdatingReplacesTheTableAndKeepsOtherResources) {
    ASSERT_TRUE(UpdateProgramResource(copy_, kRcData, 1024, 0, std::string(5000, 'a')));
    ASSERT_TRUE(UpdateProgramResource(copy_, kRcData, 7, 0, "seven"));
    ASSERT_TRUE(UpdateProgramResource(copy_, kRcData, 1024, 0, "short"));
    const std::string file = ReadWholeFile(copy_);
    // The image, two resources, two directory entries and one trailer: no stale table.
    EXPECT_EQ(file.size(), original_.size() + 5 + 5 + 2 * 32 + 32);
    // The original image stays byte for byte at the front, and the table only follows it.
    EXPECT_EQ(file.compare(0, original_.size(), original_), 0);
    EXPECT_EQ(FindProgramResource(file, kRcData, 1024), "short");
    EXPECT_EQ(FindProgramResource(file, kRcData, 7), "seven");
    // A resource type never stored gives empty bytes.
    EXPECT_EQ(FindProgramResource(file, 3, 7), "");
    EXPECT_EQ(RunProgram(copy_), "5 73686f7274");

    // Removing both resources gives back the program as it was.
    ASSERT_TRUE(UpdateProgramResource(copy_, kRcData, 1024, 0, ""));
    // An empty payload removes the entry, and with none left the table goes too.
    ASSERT_TRUE(UpdateProgramResource(copy_, kRcData, 7, 0, ""));
    EXPECT_EQ(ReadWholeFile(copy_), original_);
}

TEST_F(ProgramResourceTest, MissingFileIsNotCreated) {
    EXPECT_FALSE(UpdateProgramResource(dir_.filePath("none"), kRcData, 1024, 0, "x"));
    EXPECT_FALSE(QFile::exists(dir_.filePath("none")));
    EXPECT_EQ(ReadProgramResource(dir_.filePath("none"), kRcData, 1024), "");
}

TEST(ProgramResourceTable, LanguageNeutralResourceIsPreferred) {
    // Only a resource in another language exists, so the lookup falls back to it.
    std::string file = WithProgramResource("IMAGE", kRcData, 1024, 0x0804, "chinese");
    EXPECT_EQ(FindProgramResource(file, kRcData, 1024), "chinese");
    file = WithProgramResource(file, kRcData, 1024, 0, "neutral");
    // Once a language 0 entry exists, it wins over the other.
    EXPECT_EQ(FindProgramResource(file, kRcData, 1024), "neutral");
    file = WithProgramResource(file, kRcData, 1024, 0, "");
    EXPECT_EQ(FindProgramResource(file, kRcData, 1024), "chinese");
    // Removing the last entry leaves the bare image with no table.
    EXPECT_EQ(WithProgramResource(file, kRcData, 1024, 0x0804, ""), "IMAGE");
}

TEST(ProgramResourceTable, DamagedTablesGiveEmptyBytes) {
    const std::string image = "IMAGE";
    // A valid table for one resource "data" directly after the image.
    auto Build = [&](uint64_t imageSize, uint64_t directoryOffset, uint32_t count, uint64_t offset,
                     uint64_t size, uint32_t version, const std::string& magic) {
        // The resource bytes sit at offset 5, right after the five-byte image, so the directory
        // starts at 9; with count 1 the entry ends at 41 and the trailer runs from 41 to 73.
        std::string file = image + "data";
        file += Le(kRcData, 4) + Le(1024, 4) + Le(0, 2) + Le(0, 2) + Le(0, 4) + Le(offset, 8) + Le(size, 8);
        file += Le(imageSize, 8) + Le(directoryOffset, 8) + Le(count, 4) + Le(version, 4) + magic;
        return file;
    };
    const std::string magic("OMBXRES\x01", 8);
    // The unchanged build must read back first, so each case below fails by its one changed field
    // alone.
    ASSERT_EQ(FindProgramResource(Build(5, 9, 1, 5, 4, 1, magic), kRcData, 1024), "data");

    struct Case {
        const char* name;
        std::string file;
    };
    const std::string good = Build(5, 9, 1, 5, 4, 1, magic);
    // Worked numbers: size 5 at offset 5 reaches byte 10, past the directory at 9; count 2 needs
    // 64 bytes where the 32 before the trailer hold one entry; a 31-byte tail is one byte short of
    // a trailer.
    const std::vector<Case> cases = {
        {"no table", image},
        {"empty", ""},
        {"trailer only, cut", good.substr(good.size() - 31)},
        {"other magic", Build(5, 9, 1, 5, 4, 1, std::string("OMBXRES\x02", 8))},
        {"other version", Build(5, 9, 1, 5, 4, 2, magic)},
        {"size past the directory", Build(5, 9, 1, 5, 5, 1, magic)},
        {"huge size", Build(5, 9, 1, 5, ~0ull, 1, magic)},
        {"offset inside the image", Build(5, 9, 1, 4, 4, 1, magic)},
        {"offset past the file", Build(5, 9, 1, 1u << 30, 4, 1, magic)},
        {"image past the directory", Build(10, 9, 1, 5, 4, 1, magic)},
        {"count does not fit", Build(5, 9, 2, 5, 4, 1, magic)},
        {"huge count", Build(5, 9, 0xFFFFFFFFu, 5, 4, 1, magic)},
        {"directory offset past the file", Build(5, ~0ull, 1, 5, 4, 1, magic)},
        {"bytes after the trailer", good + "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindProgramResource(c.file, kRcData, 1024), "") << c.name;
    }
}
