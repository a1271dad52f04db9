// The GIF animation export: the writer's options checked in the written file by giflib's own
// dump tool (gifbuild -d), and its dialog and failure flow.

#include "tools/export/gif_animation_writer.h"

#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"
#include "platform/gif/gif_reader.h"
#include "platform/ui/fake_ui_services.h"
#include "support/gif_file.h"
#include "support/test_pictures.h"
#include "support/write_fault.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Builds a 32x24 style test pattern whose channels depend on position and `phase`, wrapped to a
// byte by `& 0xFF`. Pixel (1, 2) at phase 60 is red 68, green 16, blue 62. Two phases differ in
// red and blue, so two such frames are distinct pictures.
QImage Picture(int w, int h, int phase) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 8 + phase) & 0xFF, (y * 8) & 0xFF, (x * y + phase) & 0xFF));
    return img;
}

// Two BMP frames of different phases, both placed at offset (0, 0). Delays are in milliseconds;
// the default of 100 for each is written as 10 hundredths.
FrameCache TwoFrames(int delay1 = 100, int delay2 = 100) {
    FrameCache cache;
    cache.Append({PictureFileBytes(Picture(32, 24, 0), "BMP"), delay1, 0, 0});
    cache.Append({PictureFileBytes(Picture(32, 24, 60), "BMP"), delay2, 0, 0});
    return cache;
}

// The stage matches the size of TwoFrames' pictures; every other option keeps its ExportOptions
// default.
ExportOptions Options() {
    ExportOptions o;
    o.StageWidth = 32;
    o.StageHeight = 24;
    return o;
}

// What gifbuild -d says about a file.
struct Dump {
    // Stays false when gifbuild could not run, timed out or exited non-zero; `text` is then empty.
    bool ok = false;
    QString text;
    // The pattern is compiled without MultilineOption, so ^ and $ would only match at the ends of
    // the whole dump; callers pass unanchored patterns here.
    int Count(const QString& pattern) const { return int(text.count(QRegularExpression(pattern))); }
    // Collects capture group 1 of every match. MultilineOption makes ^ and $ match at each line of
    // the dump.
    QStringList All(const QString& pattern) const {
        QStringList out;
        auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
        while (it.hasNext())
            out << it.next().captured(1);
        return out;
    }
    // Entry counts of every colour table in the file.
    std::vector<int> TableSizes() const {
        std::vector<int> sizes;
        // Each block after a "screen map" or "image map" header is cut at its first "\nend" line,
        // and its tab-indented "rgb" lines are counted as the entries of that table.
        for (const QString& block : text.split(QRegularExpression("(screen|image) map\n"))
                                        .mid(1)) // text before the first map is no table
            sizes.push_back(int(block.section("\nend", 0, 0).count(QRegularExpression("\trgb "))));
        return sizes;
    }
};

// Runs gifbuild with a 30-second limit and reads its standard output as Latin-1.
Dump GifDump(const QString& path) {
    Dump d;
    QProcess p;
    p.start("gifbuild", {"-d", path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return d;
    d.text = QString::fromLatin1(p.readAllStandardOutput());
    d.ok = true;
    return d;
}

class GifExport : public ::testing::Test {
protected:
    // GTEST_SKIP inside SetUp stops the test body from running, so every GifExport test is skipped
    // rather than failed on a machine without the tool.
    void SetUp() override {
        if (QStandardPaths::findExecutable("gifbuild").isEmpty())
            GTEST_SKIP() << "gifbuild (giflib-tools) is not installed";
    }
    // Each call writes the same out.gif in dir_, so cases in a loop overwrite one another. A
    // failed write is reported but still dumped, and the dump then comes back with ok false.
    Dump WriteAndDump(const FrameCache& frames, const ExportOptions& options) {
        const QString path = dir_.filePath("out.gif");
        GifAnimationWriter writer;
        const ExportResult r = writer.Write(frames, options, path, {});
        EXPECT_EQ(r.status, ExportResult::Status::Saved) << r.detail;
        return GifDump(path);
    }
    QTemporaryDir dir_;
};

// "3" gives loop 3 and "无限次" gives 0. "0", "禁止循环" and the unparsable "abc" write no loop block at
// all. "70000" is clamped to 65535, the largest 16-bit count.
TEST_F(GifExport, LoopBlockFollowsTheLoopText) {
    const struct {
        const char* text;
        int loop; // -1: no loop block
    } cases[] = {{"3", 3}, {"0", -1}, {"无限次", 0}, {"禁止循环", -1}, {"abc", -1}, {"70000", 65535}};
    for (const auto& c : cases) {
        ExportOptions o = Options();
        o.LoopText = QString::fromUtf8(c.text);
        const Dump d = WriteAndDump(TwoFrames(), o);
        ASSERT_TRUE(d.ok) << c.text;
        const QStringList loops = d.All("^netscape loop (\\d+)$");
        if (c.loop < 0)
            EXPECT_TRUE(loops.isEmpty()) << c.text;
        else
            EXPECT_EQ(loops, QStringList{QString::number(c.loop)}) << c.text;
    }
}

// Disposal indexes 0 to 3 are written as given on each of the two frames, so every dump holds two
// equal matches.
TEST_F(GifExport, EveryDisposalValueIsWritten) {
    for (int disposal = 0; disposal <= 3; ++disposal) {
        ExportOptions o = Options();
        o.DisposalIndex = disposal;
        const Dump d = WriteAndDump(TwoFrames(), o);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.All("^\tdisposal mode (\\d+)$"),
                  QStringList({QString::number(disposal), QString::number(disposal)}));
    }
}

// 55 ms becomes 5 and 9 ms becomes 0: the millisecond delay is divided by 10 and the remainder is
// dropped.
TEST_F(GifExport, DelaysAreHundredthsTruncated) {
    const Dump d = WriteAndDump(TwoFrames(55, 9), Options());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.All("^\tdelay (\\d+)$"), QStringList({"5", "0"}));
}

// With interlace on, both image descriptors are marked interlaced; with it off, neither is.
TEST_F(GifExport, InterlaceOption) {
    for (bool interlace : {false, true}) {
        ExportOptions o = Options();
        o.Interlace = interlace;
        const Dump d = WriteAndDump(TwoFrames(), o);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.Count("image interlaced"), interlace ? 2 : 0) << d.text.left(400).toStdString();
    }
}

// The same 10x8 piece is placed at (5, 4) and then at (9, 6), with disposal 2 restoring the
// background between frames.
TEST_F(GifExport, TransparencyLeavesTheBackgroundOut) {
    // A red square on white, given as a transparent render: a picture of the drawn bounds at an offset.
    QImage piece(10, 8, QImage::Format_RGB32);
    piece.fill(qRgb(255, 255, 255));
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 8; ++x)
            piece.setPixel(x, y, qRgb(255, 0, 0));
    FrameCache cache;
    cache.Append({PictureFileBytes(piece, "BMP"), 100, 5, 4});
    cache.Append({PictureFileBytes(piece, "BMP"), 100, 9, 6});
    ExportOptions o = Options();
    o.Transparent = true;
    o.DisposalIndex = 2;
    const Dump d = WriteAndDump(cache, o);
    ASSERT_TRUE(d.ok);
    // Any transparent index the dump shows must be a real table index, not a negative one.
    for (const QString& index : d.All("^\ttransparent index (-?\\d+)$"))
        EXPECT_GE(index.toInt(), 0);

    const platform::GifReadResult r = ReadGifAnimationFile(dir_.filePath("out.gif"));
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<QImage> shown = platform::ComposeGifFrames(r.animation);
    ASSERT_EQ(shown.size(), 2u);
    // (5, 4) is the piece's white corner (0, 0), and (8, 7) is its (3, 3), inside the red square.
    EXPECT_EQ(qAlpha(shown[0].pixel(5, 4)), 0);               // white corner of the piece: left out
    EXPECT_EQ(shown[0].pixel(5 + 3, 4 + 3), qRgb(255, 0, 0)); // the square
    // (7, 6) was red in the first piece but lies left of the second piece, which starts at x 9.
    // Transparency here therefore proves the disposal cleared it.
    EXPECT_EQ(qAlpha(shown[1].pixel(5 + 2, 4 + 2)), 0);       // restored to the background
    EXPECT_EQ(shown[1].pixel(9 + 3, 6 + 3), qRgb(255, 0, 0));
}

// 0x0A141E is the colour (10, 20, 30) set at (3, 3). That single pixel must be transparent at each
// depth index from 0 to 5, not only where the palette keeps the exact colour.
TEST_F(GifExport, ExplicitTransparentColourIsLeftOutAtEveryDepth) {
    QImage piece(6, 6, QImage::Format_RGB32);
    piece.fill(qRgb(0, 0, 255));
    piece.setPixel(3, 3, qRgb(10, 20, 30));
    FrameCache cache;
    cache.Append({PictureFileBytes(piece, "BMP"), 100, 0, 0});
    // Every depth rewrites out.gif before it is read back.
    for (int depth = 0; depth <= 5; ++depth) {
        ExportOptions o = Options();
        o.Transparent = true;
        o.TransparentColour = 0x0A141E;
        o.DepthIndex = depth;
        WriteAndDump(cache, o);
        const platform::GifReadResult r = ReadGifAnimationFile(dir_.filePath("out.gif"));
        ASSERT_TRUE(r.ok) << r.error;
        const QImage shown = platform::ComposeGifFrames(r.animation)[0];
        EXPECT_EQ(qAlpha(shown.pixel(3, 3)), 0) << "depth index " << depth;
        // Blue at every depth but black and white, where it is dark.
        EXPECT_EQ(shown.pixel(0, 0), depth == 1 ? qRgb(0, 0, 0) : qRgb(0, 0, 255)) << "depth index " << depth;
    }
}

// A still gradient backdrop (more colours than any reduced depth holds, so every depth has to
// quantise and dither it) and, in the second frame, a red square over part of it.
FrameCache StillBackdropWithAMovingSquare() {
    // The red channel runs from 0 to 252, green from 0 to 235, and blue from 255 down to 82. The
    // square covers x 40 to 49 and y 10 to 19.
    auto frame = [](bool square) {
        QImage img(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                img.setPixel(x, y, qRgb(x * 4, y * 5, 255 - x * 2 - y));
        if (square)
            for (int y = 10; y < 20; ++y)
                for (int x = 40; x < 50; ++x)
                    img.setPixel(x, y, qRgb(230, 20, 30));
        return img;
    };
    FrameCache cache;
    cache.Append({PictureFileBytes(frame(false), "BMP"), 100, 0, 0});
    cache.Append({PictureFileBytes(frame(true), "BMP"), 100, 0, 0});
    return cache;
}

// Depth indexes 1, 2 and 3 cap a frame at 2, 16 and 256 colours (1, 4 and 8 bits). Indexes 0, 4
// and 5 set no cap. Disposal 1 leaves the first frame in place, so the second only has to draw
// what changed.
TEST_F(GifExport, EveryDepthKeepsStillAreasStillAndShowsItsColours) {
    const struct {
        int index;
        int maxColours; // distinct colours a composed frame may show; 0: as many as the tables give
    } cases[] = {{0, 0}, {1, 2}, {2, 16}, {3, 256}, {4, 0}, {5, 0}};
    for (const auto& c : cases) {
        for (bool dither : {true, false}) {
            ExportOptions o = Options();
            o.StageWidth = 64;
            o.StageHeight = 48;
            o.DisposalIndex = 1;
            o.DepthIndex = c.index;
            o.Dither = dither;
            const QString path = dir_.filePath("depth.gif");
            GifAnimationWriter writer;
            ASSERT_EQ(writer.Write(StillBackdropWithAMovingSquare(), o, path, {}).status,
                      ExportResult::Status::Saved);
            const platform::GifReadResult r = ReadGifAnimationFile(path);
            ASSERT_TRUE(r.ok) << r.error;
            ASSERT_EQ(r.animation.frames.size(), 2u);
            const platform::GifFrame& second = r.animation.frames[1];
            SCOPED_TRACE("depth index " + std::to_string(c.index) + (dither ? ", dithered" : ""));
            // The second frame's block lies within the square.
            EXPECT_GE(second.left, 40);
            EXPECT_GE(second.top, 10);
            EXPECT_LE(second.left + second.width, 50);
            EXPECT_LE(second.top + second.height, 20);

            const std::vector<QImage> shown = platform::ComposeGifFrames(r.animation);
            // Counts pixels outside the square that differ between the two composed frames. Any
            // count above 0 means the still backdrop was drawn or dithered differently in the
            // second frame.
            int moved = 0;
            std::set<QRgb> colours[2];
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool inSquare = x >= 40 && x < 50 && y >= 10 && y < 20;
                    moved += !inSquare && shown[1].pixel(x, y) != shown[0].pixel(x, y);
                    colours[0].insert(shown[0].pixel(x, y));
                    colours[1].insert(shown[1].pixel(x, y));
                }
            EXPECT_EQ(moved, 0);
            for (const std::set<QRgb>& frameColours : colours) {
                if (c.maxColours > 0) {
                    EXPECT_LE(int(frameColours.size()), c.maxColours);
                }
                // The uncapped depths and the 256-colour depth must keep more than 16 colours of
                // the gradient.
                if (c.maxColours == 0 || c.maxColours > 16) { // the backdrop has more colours than 16
                    EXPECT_GT(int(frameColours.size()), 16);
                }
            }
            // (45, 15) is the middle of the square.
            if (c.index != 1) { // black and white has no red
                EXPECT_GT(qRed(shown[1].pixel(45, 15)), 150);
            }
        }
    }
}

// The coder hands each worker's last picture back for its next frame: a cached frame is read into
// that memory unless something else still holds it. The cache's bytes are checked as any
// picture's: bytes that cannot hold what they declare give no picture and leave it as it was.
TEST(GifExportCache, FramesAreReadIntoTheMemoryOfTheFrameBeforeAndCheckedAsPictures) {
    // A second read of the same size into `picture` reuses its pixel memory, which is why
    // constBits stays equal.
    const QImage first = Picture(32, 24, 0);
    const QImage second = Picture(32, 24, 60);
    QImage picture;
    ASSERT_TRUE(ReadCachedPicture(ImageToBmpBytes(first), picture));
    EXPECT_TRUE(picture == first);
    const uchar* memory = picture.constBits();
    ASSERT_TRUE(ReadCachedPicture(ImageToBmpBytes(second), picture));
    EXPECT_EQ(picture.constBits(), memory);
    EXPECT_TRUE(picture == second);

    // `held` shares the picture's data, so the next read must not write into it: held keeps the
    // second picture, while `picture` gets the first.
    const QImage held = picture;
    ASSERT_TRUE(ReadCachedPicture(ImageToBmpBytes(first), picture));
    EXPECT_TRUE(held == second);
    EXPECT_TRUE(picture == first);
    // A different size, and PNG bytes as well as BMP, are still read. The PNG result is compared
    // after conversion to RGB32.
    ASSERT_TRUE(ReadCachedPicture(ImageToBmpBytes(Picture(16, 12, 5)), picture));
    EXPECT_TRUE(picture == Picture(16, 12, 5));
    ASSERT_TRUE(ReadCachedPicture(PictureFileBytes(second, "PNG"), picture));
    EXPECT_TRUE(picture.convertToFormat(QImage::Format_RGB32) == second);

    // A 24-bit BMP header of `width` x `height` over `pixelBytes` bytes of pixels.
    const auto bmp = [](int width, int height, size_t pixelBytes) {
        std::string bytes = ImageToBmpBytes(Picture(1, 1, 0)).substr(0, 54);
        const auto put32 = [&bytes](size_t at, uint32_t v) {
            for (size_t i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        return bytes + std::string(pixelBytes, '\x40');
    };
    const std::string whole = ImageToBmpBytes(first);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each bad case starts from the first pattern. The read must fail and leave the picture equal
    // to the first pattern.
    for (const Case& c : {Case{"cut in its last row", whole.substr(0, whole.size() - 10)},
                          Case{"10000 x 10000 in 100 bytes", bmp(10000, 10000, 100)},
                          Case{"beyond the pixel limit", bmp(65536, 65536, 100)},
                          Case{"no picture", "not a picture"}, Case{"nothing", ""}}) {
        SCOPED_TRACE(c.name);
        picture = Picture(32, 24, 0);
        EXPECT_FALSE(ReadCachedPicture(c.bytes, picture));
        EXPECT_TRUE(picture == first);
    }
    // 4 pixels x 3 bytes gives a 12-byte row, already a multiple of 4 so no padding, and 24 bytes
    // for both rows: exactly enough, so the read succeeds.
    ASSERT_TRUE(ReadCachedPicture(bmp(4, 2, 4 * 3 * 2), picture));
    EXPECT_EQ(picture.size(), QSize(4, 2));
}

// Maps list indexes 0 to 6 to 0, 1, 4, 8, 16, 24 and 32 bits; an index past the list, such as 9,
// gives 0.
TEST(GifExportMapping, DepthBitsOfTheList) {
    EXPECT_EQ(GifDepthBits(0), 0);
    EXPECT_EQ(GifDepthBits(1), 1);
    EXPECT_EQ(GifDepthBits(2), 4);
    EXPECT_EQ(GifDepthBits(3), 8);
    EXPECT_EQ(GifDepthBits(4), 16);
    EXPECT_EQ(GifDepthBits(5), 24);
    EXPECT_EQ(GifDepthBits(6), 32);
    EXPECT_EQ(GifDepthBits(9), 0);
}

TEST(GifExportMapping, SettingsFromTheWindow) {
    ExportOptions o = Options();
    o.StageWidth = 70000; // the coder's fields hold the low 16 bits
    o.Interlace = true;
    const platform::GifAnimationSettings s = GifSettingsFromOptions(o, 4);
    // 70000 keeps its low 16 bits: 4464.
    EXPECT_EQ(s.width, 70000 - 65536);
    EXPECT_EQ(s.frameCount, 4);
    EXPECT_TRUE(s.interlaced);
    // Fields are picture, delay, x and y. The delay of 1234 ms becomes 123 hundredths, and y 65537
    // keeps its low 16 bits, giving 1.
    RenderedFrame entry{"", 1234, 3, 65537};
    o.DisposalIndex = 3;
    o.Dither = false;
    o.Transparent = true;
    const platform::GifFrameSettings f = GifFrameFromEntry(entry, o);
    EXPECT_EQ(f.delay, 123);
    EXPECT_EQ(f.xOffset, 3);
    EXPECT_EQ(f.yOffset, 1);
    EXPECT_EQ(f.disposal, 3);
    EXPECT_TRUE(f.transparent);
    EXPECT_FALSE(f.dither);
}

// An empty dialog answer ends the flow as Cancelled before anything is written, and no message is
// shown.
TEST(GifExportFlow, CancelledDialogWritesNothingAndSaysNothing) {
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(QString());
    GifAnimationWriter writer;
    const ExportResult r = RunExportWriter(writer, ui, TwoFrames(), Options(), {});
    EXPECT_EQ(r.status, ExportResult::Status::Cancelled);
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].filter, QStringLiteral("GIF动画(*.gif)|*.gif"));
    EXPECT_EQ(ui.fileDialogs[0].defaultExtension, QStringLiteral("gif"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(GifExportFlow, SavesWithProgressEndingAtZero) {
    QTemporaryDir dir;
    platform::FakeUiServices ui;
    // The answer has no extension; the result path shows that ".gif" is added.
    ui.fileDialogAnswers.push_back(dir.filePath("anim"));
    std::vector<int> progress;
    GifAnimationWriter writer;
    const ExportResult r = RunExportWriter(writer, ui, TwoFrames(), Options(),
                                           [&](int percent) { progress.push_back(percent); });
    ASSERT_EQ(r.status, ExportResult::Status::Saved) << r.detail;
    EXPECT_EQ(r.path, dir.filePath("anim.gif"));
    EXPECT_TRUE(ReadGifAnimationFile(r.path).ok);
    // Progress must pass 50 and 100 and end at 0, which leaves the bar empty after the save.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), 100), progress.end());
    EXPECT_EQ(progress.back(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(GifExportFlow, FailureSaysSaveFailedAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.gif");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous");
    }
    // The second frame's bytes are not a picture, so the write fails partway through. The target's
    // old "previous" content must survive, so the target is not replaced before the write
    // succeeds.
    FrameCache cache = TwoFrames();
    cache.Entry(2).Picture = "not a picture";
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    GifAnimationWriter writer;
    const ExportResult r = RunExportWriter(writer, ui, cache, Options(), {});
    EXPECT_EQ(r.status, ExportResult::Status::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("保存失败"));
    // A failure is reported with flags 0 under the title 提示信息.
    EXPECT_EQ(ui.messages[0].flags, 0);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("提示信息"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("previous"));
}

TEST(GifExportFlow, DiskFullSaysSaveFailedAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.gif");
    const std::string previous(3000, 'p');
    ASSERT_TRUE(platform::WriteWholeFile(path, previous));
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    GifAnimationWriter writer;
    ExportResult r;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        r = RunExportWriter(writer, ui, TwoFrames(), Options(), {});
    }
    EXPECT_EQ(r.status, ExportResult::Status::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("保存失败"));
    // The folder is writable and roomy: only the failed write knows the cause.
    EXPECT_TRUE(ui.messages[0].detail.contains(QStringLiteral("文件超出了系统允许的大小")))
        << ui.messages[0].detail.toStdString();
    EXPECT_TRUE(platform::ReadWholeFile(path) == previous);
}

// Write used directly, without the dialog, reports the failure through its result's message
// instead of a shown message.
TEST(GifExportFlow, UnwritableTargetSaysSaveFailed) {
    GifAnimationWriter writer;
    const ExportResult r = writer.Write(TwoFrames(), Options(), "/nonexistent-folder/x.gif", {});
    EXPECT_EQ(r.status, ExportResult::Status::Failed);
    EXPECT_EQ(r.message, QStringLiteral("保存失败"));
}

} // namespace
