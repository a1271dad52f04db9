// Picture files and the picture group file, each checked by a reader of its own: Qt's picture
// readers for the files, a few lines of Python for the group.

#include "support/test_pictures.h"
#include "tools/export/picture_files_writer.h"
#include "tools/export/picture_group_writer.h"

#include "platform/files/whole_file.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three 24 by 16 BMP frames in red, green and blue with delays 200, 300 and 100. Their distinct
// colours let each written file be matched to its frame.
FrameCache ThreeFrames() {
    FrameCache cache;
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)};
    const int delays[] = {200, 300, 100};
    for (int i = 0; i < 3; ++i) {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(colours[i]);
        cache.Append({PictureFileBytes(image, "BMP"), delays[i], 0, 0});
    }
    return cache;
}

// Decodes picture bytes and samples pixel (12,8), the centre of a 24 by 16 frame; the written
// files are sampled at the same point.
QRgb PictureBytesColour(const std::string& bytes) {
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image.pixel(12, 8);
}

} // namespace

// The frame number and delay are inserted before the extension and the extension is lower-cased. A
// dot in a folder name is not taken as an extension, and a name with no extension gets them at its
// end.
TEST(PictureFiles, NamesCarryNumberDelayAndLowerCaseExtension) {
    EXPECT_EQ(PictureFileName(QStringLiteral("/out/walk.PNG"), 1, 200), QStringLiteral("/out/walk1-200.png"));
    EXPECT_EQ(PictureFileName(QStringLiteral("/out/walk.PNG"), 12, 50), QStringLiteral("/out/walk12-50.png"));
    EXPECT_EQ(PictureFileName(QStringLiteral("/a.b/x.y.bmp"), 2, 7), QStringLiteral("/a.b/x.y2-7.bmp"));
    EXPECT_EQ(PictureFileName(QStringLiteral("/a.b/plain"), 3, 1), QStringLiteral("/a.b/plain3-1"));
}

// Each case is written and read back: Qt must detect the expected format and a 24 by 16 size. The
// centre colour may differ by 12 per channel, which allows for lossy formats such as JPEG. "BMP"
// checks that an upper-case extension still gives lower-case .bmp files.
TEST(PictureFiles, EveryFormatIsWrittenAndReadBackByQt) {
    const struct {
        const char* extension;
        const char* format; // as Qt's reader names it
    } cases[] = {{"bmp", "bmp"}, {"jpg", "jpeg"},  {"gif", "gif"},
                 {"png", "png"}, {"tiff", "tiff"}, {"BMP", "bmp"}};
    const FrameCache cache = ThreeFrames();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("walk.") + QString::fromLatin1(c.extension));
        PictureFilesWriter writer;
        std::vector<int> progress;
        const ExportResult r =
            writer.Write(cache, ExportOptions{}, chosen, [&](int p) { progress.push_back(p); });
        ASSERT_EQ(r.status, ExportResult::Status::Saved) << r.detail;
        EXPECT_EQ(r.message, QStringLiteral("保存完毕！"));
        EXPECT_EQ(r.messageFlags, 64);
        EXPECT_EQ(progress.back(), 100);
        // Exactly one file per frame is written and nothing else.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
        for (int n = 1; n <= 3; ++n) {
            const QString file = PictureFileName(chosen, n, cache.Entry(n).Delay);
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray(c.format)) << file.toStdString();
            const QImage image = reader.read();
            ASSERT_EQ(image.size(), QSize(24, 16));
            const QRgb want = PictureBytesColour(cache.Entry(n).Picture);
            const QRgb got = image.pixel(12, 8);
            EXPECT_NEAR(qRed(got), qRed(want), 12);
            EXPECT_NEAR(qGreen(got), qGreen(want), 12);
            EXPECT_NEAR(qBlue(got), qBlue(want), 12);
        }
    }
}

TEST(PictureFiles, AFailedWriteSaysSaveFailed) {
    QTemporaryDir dir;
    PictureFilesWriter writer;
    // The chosen file lies in folders that do not exist, so no picture can be written and the
    // result is Failed.
    const ExportResult r =
        writer.Write(ThreeFrames(), ExportOptions{}, dir.filePath(QStringLiteral("no/such/a.png")), {});
    EXPECT_EQ(r.status, ExportResult::Status::Failed);
    EXPECT_EQ(r.message, QStringLiteral("保存失败"));
    EXPECT_EQ(r.messageFlags, 16);
}

TEST(PictureGroup, RecordsAreLengthDelayAndPicture) {
    FrameCache cache;
    cache.Append({std::string(1000, 'a'), 200, 0, 0});
    cache.Append({std::string(2000, 'b'), 70000, 3, 4});
    cache.Append({std::string(1500, 'c'), 0, 0, 0});
    const std::string bytes = BuildPictureGroup(cache);
    // Each of the three records is an 8-byte header plus its picture, so 24 + 4500 bytes.
    ASSERT_EQ(bytes.size(), 3u * 8u + 4500u);
    // The first header is length 1000 then delay 200, each four bytes least significant first. The
    // second header starts at 1008, which is 8 + 1000; its delay of 70000 needs a third byte, and
    // the entry's other two fields are not written. An empty cache gives an empty file.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xE8\x03\x00\x00\xC8\x00\x00\x00", 8));
    EXPECT_EQ(bytes.substr(1008, 8), std::string("\xD0\x07\x00\x00\x70\x11\x01\x00", 8));
    EXPECT_EQ(BuildPictureGroup(FrameCache{}), "");
}

TEST(PictureGroup, WrittenFileReadsBackInPython) {
    // The test is skipped when no python3 is on the search path. The script walks the records to
    // the end of the file, checks each picture's length and prints its delay, its length and the
    // first two bytes.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frames.tpz"));
    PictureGroupWriter writer;
    const ExportResult r = writer.Write(ThreeFrames(), ExportOptions{}, path, {});
    ASSERT_EQ(r.status, ExportResult::Status::Saved);
    EXPECT_EQ(r.message, QStringLiteral("保存完毕！"));
    // Records until the end of the file: length, delay, picture.
    const char* script = R"(import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = 0
while pos < len(data):
    length, delay = struct.unpack_from('<II', data, pos)
    picture = data[pos + 8:pos + 8 + length]
    assert len(picture) == length
    print(delay, length, picture[:2].decode())
    pos += 8 + length
)";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // The script is given up to 30 seconds, and a non-zero exit shows its error output.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so each record gives one line.
    const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    const FrameCache cache = ThreeFrames();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            lines[i],
            QStringLiteral("%1 %2 BM").arg(cache.Entry(i + 1).Delay).arg(cache.Entry(i + 1).Picture.size()));
    }
    // An unwritable place says so.
    EXPECT_EQ(
        writer.Write(ThreeFrames(), ExportOptions{}, dir.filePath(QStringLiteral("x/y.tpz")), {}).status,
        ExportResult::Status::Failed);
}
