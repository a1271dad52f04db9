// Picture group files (".tpz"): records read with their delays, and files cut short or claiming
// more than they hold refused whole; the new-element window's import of such files.

#include "document/pictures/picture_group.h"
#include "platform/ui/fake_ui_services.h"
#include "tools/export/picture_group_writer.h"
#include "tools/new_element/new_element_window.h"

#include "document/doc_fixture.h"
#include "support/test_pictures.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// One record as the export window writes it: length, delay, picture.
std::string Record(const std::string& picture, int delay, int64_t claimedLength = -1) {
    // The length is the picture's own size unless claimedLength is given, which lets a case claim
    // more bytes than follow it. claimedLength is an int64_t so that 0xFFFFFFFF can be passed
    // without wrapping.
    const uint32_t length =
        claimedLength < 0 ? static_cast<uint32_t>(picture.size()) : uint32_t(claimedLength);
    std::string out;
    // The length and the delay are each written as four bytes, least significant first, so every
    // record is an 8-byte header followed by the picture.
    for (uint32_t v : {length, static_cast<uint32_t>(delay)}) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    }
    return out + picture;
}

} // namespace

TEST(PictureGroupReader, ReadsEveryRecordWithItsDelayInFileOrder) {
    const std::string bytes = Record("BM-first", 200) + Record("BM-second-one", 80) + Record("BM3", 1000);
    const PictureGroupReadResult r = ReadPictureGroup(bytes);
    ASSERT_TRUE(r.Ok) << r.Detail;
    ASSERT_EQ(r.Frames.size(), 3u);
    EXPECT_EQ(r.Frames[0].Picture, "BM-first");
    EXPECT_EQ(r.Frames[0].Delay, 200);
    EXPECT_EQ(r.Frames[1].Picture, "BM-second-one");
    EXPECT_EQ(r.Frames[1].Delay, 80);
    EXPECT_EQ(r.Frames[2].Delay, 1000);
}

TEST(PictureGroupReader, ThreeRecordsOf1000_2000_1500BytesMake4524Bytes) {
    // The pictures total 4500 bytes; the three 8-byte headers add 24, giving 4524.
    const std::string bytes = Record(std::string(1000, 'a'), 100) + Record(std::string(2000, 'b'), 100) +
                              Record(std::string(1500, 'c'), 100);
    ASSERT_EQ(bytes.size(), 4524u);
    const PictureGroupReadResult r = ReadPictureGroup(bytes);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Frames.size(), 3u);
    EXPECT_EQ(r.Frames[1].Picture, std::string(2000, 'b'));
}

TEST(PictureGroupReader, ZeroLengthRecordIsAnEmptyFrameThatEndsTheGroup) {
    // The zero-length record gives one frame with an empty picture and its delay 300, and reading
    // stops there, so the "BMxx" record after it is not returned.
    const PictureGroupReadResult r = ReadPictureGroup(Record("", 300) + Record("BMxx", 100));
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Frames.size(), 1u);
    EXPECT_TRUE(r.Frames[0].Picture.empty());
    EXPECT_EQ(r.Frames[0].Delay, 300);
}

TEST(PictureGroupReader, EmptyFileHasNoFrames) {
    // An empty file is read as a valid group with no frames, not as an error.
    const PictureGroupReadResult r = ReadPictureGroup("");
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.Frames.empty());
}

TEST(PictureGroupReader, DamagedFilesAreRefusedWhole) {
    const std::string good = Record("BMgood", 100);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Every case has a record that cannot be complete: its header is cut at 3 or 7 of 8 bytes, or
    // 12 of its 23 bytes are kept, or it claims 1000, 0xFFFFFFFF or 5 bytes where 2, 2 and 4
    // follow. A good record before the damage does not help: the whole read fails with no frames,
    // the fixed message and a non-empty detail.
    const Case cases[] = {
        {"header cut after 3 bytes", good + Record("BMx", 100).substr(0, 3)},
        {"header cut after 7 bytes", good + Record("BMx", 100).substr(0, 7)},
        {"picture cut short", good + Record("BM-long-picture", 100).substr(0, 12)},
        {"length past the end", good + Record("BM", 100, 1000)},
        {"length 0xFFFFFFFF", Record("BM", 100, 0xFFFFFFFFLL)},
        {"length just one past the end", Record("BMab", 100, 5)},
    };
    for (const Case& c : cases) {
        const PictureGroupReadResult r = ReadPictureGroup(c.bytes);
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_TRUE(r.Frames.empty()) << c.name;
        EXPECT_EQ(r.Message, kPictureGroupReadError) << c.name;
        EXPECT_FALSE(r.Detail.empty()) << c.name;
    }
}

TEST(PictureGroupReader, FrameAndSizeCapsRefuseBeforeCopying) {
    // Each record is 8 header bytes plus "BMx", so 11 bytes; five of them make 55.
    std::string bytes;
    for (int i = 0; i < 5; ++i) {
        bytes += Record("BMx", 10);
    }
    PictureGroupLimits limits;
    limits.maxFrames = 4;
    EXPECT_FALSE(ReadPictureGroup(bytes, limits).Ok);
    limits.maxFrames = 5;
    EXPECT_TRUE(ReadPictureGroup(bytes, limits).Ok);
    // 54 bytes is one less than the file's size, so this limit alone refuses the file even though
    // maxFrames 5 allows its frames.
    limits.maxFileBytes = static_cast<int64_t>(bytes.size()) - 1;
    EXPECT_FALSE(ReadPictureGroup(bytes, limits).Ok);
}

class PictureGroupImport : public ::testing::Test {
protected:
    // Each call writes to a new file named 1.tpz, 2.tpz and so on, so fixtures that queue several
    // answers never overwrite an earlier file. A failed open is recorded by EXPECT_TRUE and the
    // path is still returned.
    QString WriteFile(const std::string& bytes) {
        const QString path = dir.filePath(QString::number(++written) + ".tpz");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    QTemporaryDir dir;
    int written = 0;
    DocFixture doc;
    platform::FakeUiServices ui;
};

TEST_F(PictureGroupImport, WindowListsTheFramesWithTheirDelays) {
    const std::string red = SolidPngBytes(Qt::red, 4, 3);
    const std::string blue = SolidPngBytes(Qt::blue, 4, 3);
    ui.fileDialogAnswers.push_back(WriteFile(Record(red, 120) + Record(blue, 40)));
    NewElementWindow window(doc.state, &ui);
    // The import opens one file dialog with this filter and title and takes the queued answer.
    // Column 0 then holds the row number, column 1 the delay and column 2 stays empty, while the
    // row keeps the picture bytes unchanged.
    window.ImportPictureGroup();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, QStringLiteral("图片组文件(*.tpz)|*.tpz"));
    EXPECT_EQ(ui.fileDialogs[0].title, QStringLiteral("打开"));
    QTreeWidget* list = window.ListView();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "120");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "40");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "");
    EXPECT_EQ(window.List().Rows[1].Picture, blue);
    EXPECT_EQ(window.ImportButton()->text(), QStringLiteral("从图片组导入"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PictureGroupImport, DamagedFileIsReportedAndTheListKept) {
    ui.fileDialogAnswers.push_back(WriteFile(Record(SolidPngBytes(Qt::red, 2, 2), 100)));
    // The first file is a good one-frame group; the second claims 99 bytes but holds only 2.
    ui.fileDialogAnswers.push_back(WriteFile(Record("BM", 100, 99)));
    NewElementWindow window(doc.state, &ui);
    window.ImportPictureGroup();
    window.ImportPictureGroup();
    // Only the damaged file produces a message. The row from the first import stays and the button
    // text is unchanged.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(kPictureGroupReadError));
    EXPECT_EQ(window.ListView()->topLevelItemCount(), 1);
    EXPECT_EQ(window.ImportButton()->text(), QStringLiteral("从图片组导入"));
}

TEST_F(PictureGroupImport, ExportedGroupReadsBackWithEveryPictureAndDelay) {
    FrameCache cache;
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)};
    // A delay of 0 and a delay of 65536, which needs more than 16 bits, must both come back
    // unchanged from the written file.
    const int delays[] = {200, 0, 65536};
    for (int i = 0; i < 3; ++i) {
        QImage image(6 + i, 4, QImage::Format_RGB32);
        image.fill(colours[i]);
        cache.Append({PictureFileBytes(image, "BMP"), delays[i], 0, 0});
    }
    const QString path = dir.filePath(QStringLiteral("exported.tpz"));
    PictureGroupWriter writer;
    ASSERT_EQ(writer.Write(cache, ExportOptions{}, path, {}).status, ExportResult::Status::Saved);

    ui.fileDialogAnswers.push_back(path);
    NewElementWindow window(doc.state, &ui);
    window.ImportPictureGroup();
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(window.List().Rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const NewElementRow& row = window.List().Rows[static_cast<size_t>(i)];
        // Cache entries are numbered from 1, hence Entry(i + 1) for row i.
        EXPECT_EQ(row.Picture, cache.Entry(i + 1).Picture);
        EXPECT_EQ(row.Delay, QString::number(delays[i]));
    }
}
