// Tiny pictures that declare far more than their bytes hold, on every way outside pictures come
// in: a draft's elements, segments and background, and a picture another program offers on the
// clipboard. Each is refused before it is decoded, and says why; honest ones beside them open.

#include "document/draft/draft_budget.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/draft/refused_pictures.h"
#include "document/pictures/clipboard_paste.h"
#include "document/pictures/clipboard_picture.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include "doc_fixture.h"
#include "support/hostile_pictures.h"
#include "support/stage_header.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NoWindow : public DraftWindow {
public:
    DraftWindowValues WindowValues() const override { return {180, 250, 518, 422, "12"}; }
    void ApplyDraftHeader(const DraftHeader&) override {}
    void LayOutStage() override {}
};

// A draft the designer wrote and packed, opened as the user opens one: the hostile pictures are
// named with what is wrong with them, their elements open without them, the honest pictures
// beside them decode, and the refused bytes stay in the document for saving.
TEST(HostilePicturePaths, DraftOpensWithoutThePicturesItsBytesCannotHoldAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string honest = SolidPngBytes(Qt::green, 6, 5);
    const std::string textAfter = hostile::PngWithHugeTextChunk();
    const std::string textBefore = hostile::PngWithHugeTextChunk(1900000000u, true);
    const std::string hugeHeader = hostile::PngOfHugeHeader(16384);
    std::vector<ElementRecord> records;
    records.push_back(PictureElement(textAfter));
    records.push_back(PictureElement(hugeHeader));
    ElementRecord segment = PictureElement({});
    segment.Kind = KindSegment;
    for (const std::string* picture : {&honest, &textBefore, &honest}) {
        segment.SegmentFrames.emplace_back();
        segment.SegmentFrames.back().PictureBytes = *picture;
        segment.SegmentFrames.back().Delay = 100;
    }
    segment.SegmentFrameCount = 3;
    segment.SegmentDuration = 300;
    records.push_back(std::move(segment));
    records.push_back(PictureElement(honest));
    DraftHeader header = StageHeader();
    header.FitMode = 1;
    header.PictureWidth = header.ShownWidth = 8;
    header.PictureHeight = header.ShownHeight = 8;
    const QString path = dir.filePath("hostile.dcg");
    ASSERT_TRUE(
        platform::WriteWholeFile(path, platform::PackBlock(WriteDraftText(header, textAfter, records))));

    DocFixture doc;
    doc.state.IniPath = dir.filePath("dravel.ini");
    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {path};
    NoWindow window;
    ASSERT_EQ(OpenDraft(doc.state, ui, window), DraftFileOutcome::Opened);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0].text.toStdString(),
        "草稿已打开，但以下图片未能读入，它们的元素（或背景）没有图片：\n"
        "背景图片已损坏：其中的数据块 tEXt 声明有 1900000000 字节，而文件只余下 200 字节。\n"
        "第 1 个元素的图片已损坏：其中的数据块 tEXt 声明有 1900000000 字节，而文件只余下 200 字节。\n"
        "第 2 个元素的图片（16384×16384）的图像数据只有 10 字节，解压后至多 11344 字节，而图片至少需要 "
        "805306368 字节。\n"
        "第 3 个元素的第 2 张动画段图片已损坏：其中的数据块 tEXt 声明有 1900000000 字节，而文件只余下 200 "
        "字节。");
    ASSERT_EQ(doc.state.ElementList.size(), 4u);
    EXPECT_TRUE(doc.state.CanvasSettings.BackPicture.IsEmpty());
    EXPECT_TRUE(doc.state.Element(1).Bitmap.IsEmpty());
    EXPECT_TRUE(doc.state.Element(2).Bitmap.IsEmpty());
    const ElementRecord& opened = doc.state.Element(3);
    ASSERT_EQ(opened.SegmentFrames.size(), 3u);
    EXPECT_FALSE(opened.SegmentFrames[0].Bitmap.IsEmpty());
    EXPECT_TRUE(opened.SegmentFrames[1].Bitmap.IsEmpty());
    EXPECT_FALSE(opened.SegmentFrames[2].Bitmap.IsEmpty());
    EXPECT_FALSE(doc.state.Element(4).Bitmap.IsEmpty());
    const std::string saved = DraftWriter(doc.state, window.WindowValues());
    for (const std::string* kept : {&textAfter, &textBefore, &hugeHeader})
        EXPECT_NE(saved.find(*kept), std::string::npos);
}

// The charge of a picture is what its header declares, read without handing the bytes to a
// decoder that believes their chunks.
TEST(HostilePicturePaths, ChargeOfAPngComesFromItsChunksBeforeDecoding) {
    DecodeBudget budget(std::uint64_t{1} << 30);
    const PictureCharge refused =
        ChargePicture(hostile::PngWithHugeTextChunk(1900000000u, true), budget, "图");
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Message, "图已损坏：其中的数据块 tEXt 声明有 1900000000 字节，而文件只余下 200 字节。");
    EXPECT_EQ(budget.Used(), 0u);
    EXPECT_TRUE(ChargePicture(SolidPngBytes(Qt::red, 6, 5), budget, "图").Ok());
    EXPECT_EQ(budget.Used(), 6u * 5 * 4);
}

// So are an icon's entries and a JPEG's scans, for drafts and players alike.
TEST(HostilePicturePaths, ChargeOfAnIconOrAJpegComesFromWhatItsBytesCanFill) {
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        {"an icon holding a PNG of 16384 x 16384", hostile::IconOf({hostile::PngOfHugeHeader(16384)}),
         "图中的第 1 个图标（16384×16384）的图像数据只有 10 字节"},
        {"a JPEG declaring 16384 x 16384", hostile::JpegDeclaring(16384), "图（16384×16384）的图像数据只有 "},
        {"a progressive JPEG declaring 16384 x 16384", hostile::JpegDeclaring(16384, true),
         "图（16384×16384）的图像数据只有 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeBudget budget(std::uint64_t{4} << 30);
        const PictureCharge refused = ChargePicture(c.bytes, budget, "图");
        EXPECT_FALSE(refused.Ok());
        EXPECT_EQ(refused.Message.rfind(c.refusal, 0), 0u) << refused.Message;
        EXPECT_EQ(budget.Used(), 0u);
    }
    DecodeBudget budget(std::uint64_t{1} << 30);
    EXPECT_TRUE(ChargePicture(hostile::IconOf({SolidPngBytes(Qt::red, 20, 10)}), budget, "图").Ok());
    EXPECT_EQ(budget.Used(), 20u * 10 * 4);
}

// A picture file another program offers, as the X11 clipboard offers it: the file's bytes under
// their type, and a decoded image that the clipboard's own conversion would make from them.
class OfferedPictureFile : public QMimeData {
public:
    OfferedPictureFile(QString type, std::string bytes) : type_(std::move(type)), bytes_(std::move(bytes)) {}
    QStringList formats() const override { return {type_, QStringLiteral("application/x-qt-image")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }
    mutable bool converted = false;

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (format == type_)
            return QByteArray(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
        converted = true; // the conversion that believes what the file declares
        return {};
    }

private:
    QString type_;
    std::string bytes_;
};

TEST(HostilePicturePaths, PastedPictureFilesAreDecodedUnderTheSameChecks) {
    const struct {
        const char* name;
        const char* type;
        std::string bytes;
        QSize pasted; // invalid: nothing pasted
    } cases[] = {
        {"an honest PNG", "image/png", SolidPngBytes(Qt::red, 6, 5), QSize(6, 5)},
        {"an honest BMP", "image/bmp", PictureFileBytes(QImage(3, 7, QImage::Format_RGB32), "BMP"),
         QSize(3, 7)},
        {"a text chunk of 1.9 GB", "image/png", hostile::PngWithHugeTextChunk(), {}},
        {"a header of 16384 x 16384", "image/png", hostile::PngOfHugeHeader(16384), {}},
        {"a picture file of a kind not decoded here", "image/webp", "RIFF\x10\0\0\0WEBPVP8 ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* offered = new OfferedPictureFile(QString::fromLatin1(c.type), c.bytes);
        QGuiApplication::clipboard()->setMimeData(offered); // the clipboard owns it now
        DocFixture doc;
        PasteClipboardPicture(doc.state);
        EXPECT_FALSE(offered->converted);
        if (!c.pasted.isValid()) {
            EXPECT_TRUE(doc.state.ElementList.empty());
            continue;
        }
        ASSERT_EQ(doc.state.ElementList.size(), 1u);
        int width = 0;
        int height = 0;
        LoadPictureFromBytes(doc.state.Element(1).PictureBytes, width, height);
        EXPECT_EQ(QSize(width, height), c.pasted);
    }
    QGuiApplication::clipboard()->clear();
}

// What the PNG library said while a test ran: it warns of a chunk it will not keep and fails on
// image data that runs out, so a word from it means it was handed the bytes.
std::vector<std::string> pngLibraryWords;

void HearPngLibrary(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("libpng")))
        pngLibraryWords.push_back(message.toStdString());
}

// The picture routines that hand bytes to the image readers refuse these bytes first.
TEST(HostilePicturePaths, PictureRoutinesRefuseWhatTheBytesCannotHold) {
    pngLibraryWords.clear();
    const QtMessageHandler previous = qInstallMessageHandler(HearPngLibrary);
    for (const std::string& bytes :
         {hostile::PngWithHugeTextChunk(), hostile::PngWithHugeTextChunk(1900000000u, true),
          hostile::PngOfHugeHeader(16384)}) {
        int width = -1;
        int height = -1;
        LoadPictureFromBytes(bytes, width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_TRUE(PictureBytesToImage(bytes).isNull());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(pngLibraryWords.empty()) << pngLibraryWords.front();
}

// A pasted picture file is measured and charged to the decoding memory limit before it is
// decoded; one refused makes nothing and the user is told why. One taken is kept as the file it
// is: the element decodes it once, with no decoded copy, BMP and decoding again beside it.
TEST(HostilePicturePaths, PasteChargesTheLimitAndSaysWhyAPictureIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage big(600, 600, QImage::Format_RGB32);
    big.fill(qRgb(0, 0, 255));
    const std::string honest = SolidPngBytes(Qt::red, 6, 5);
    std::string broken = honest; // its image data garbled
    const size_t data = broken.find("IDAT") + 4;
    for (size_t at = data; at < data + 8; ++at)
        broken[at] = static_cast<char>(~broken[at]);
    // What a transfer from another program that timed out or ended early leaves.
    const char* notWhole = "剪贴板中的图片没有完整传来，请重新复制后再粘贴。";
    const std::string jpeg = hostile::JpegBytes(big.scaled(40, 30));
    const std::string bmp = PictureFileBytes(big.scaled(40, 30), "BMP");
    const struct {
        const char* name;
        const char* type;
        std::string bytes;
        const char* reason; // null: pasted
    } cases[] = {
        {"an honest PNG", "image/png", honest, nullptr},
        {"an icon holding a PNG of 16384 x 16384", "image/x-icon",
         hostile::IconOf({hostile::PngOfHugeHeader(16384)}),
         "剪贴板中的图片中的第 1 个图标（16384×16384）的图像数据只有 10 字节"},
        {"a JPEG declaring 16384 x 16384", "image/jpeg", hostile::JpegDeclaring(16384),
         "剪贴板中的图片（16384×16384）的图像数据只有 "},
        {"a progressive JPEG declaring 16384 x 16384", "image/jpeg", hostile::JpegDeclaring(16384, true),
         "剪贴板中的图片（16384×16384）的图像数据只有 "},
        {"a PNG whose image data is broken", "image/png", broken, "剪贴板中的图片已损坏，无法解码。"},
        {"a picture beyond the limit", "image/png", PictureFileBytes(big),
         "剪贴板中的图片（600×600）需要 1.4 MB，超过了可用的内存上限 1.0 MB。"},
        {"a picture file of a kind not decoded here", "image/webp", "RIFF\x10\0\0\0WEBPVP8 ",
         "剪贴板中的图片（image/webp）不是本程序能读取的图片格式。"},
        {"a file of another kind under a picture's type", "image/png", "<svg/>",
         "剪贴板中的图片（image/png）不是本程序能读取的图片格式。"},
        {"a PNG that came with no bytes", "image/png", "", notWhole},
        {"a piece of a PNG's signature", "image/png", honest.substr(0, 5), notWhole},
        {"a PNG cut short in its image data", "image/png", honest.substr(0, honest.find("IDAT") + 8),
         notWhole},
        {"a JPEG cut short before its scan", "image/jpeg", jpeg.substr(0, jpeg.find("\xFF\xDA") + 4),
         notWhole},
        {"a BMP shorter than its header declares", "image/bmp", bmp.substr(0, bmp.size() / 2), notWhole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* offered = new OfferedPictureFile(QString::fromLatin1(c.type), c.bytes);
        QGuiApplication::clipboard()->setMimeData(offered); // the clipboard owns it now
        DocFixture doc;
        doc.state.IniPath = dir.filePath("dravel.ini");
        ASSERT_TRUE(platform::WriteIniValue(doc.state.IniPath, platform::Utf8ToGbk("设定"),
                                            platform::Utf8ToGbk("解码内存上限"), "1"));
        platform::FakeUiServices ui;
        PasteClipboardPicture(doc.state, ui);
        EXPECT_FALSE(offered->converted);
        if (c.reason == nullptr) {
            EXPECT_TRUE(ui.messages.empty());
            ASSERT_EQ(doc.state.ElementList.size(), 1u);
            EXPECT_EQ(doc.state.Element(1).PictureBytes, c.bytes);
            EXPECT_FALSE(doc.state.Element(1).Bitmap.IsEmpty());
            continue;
        }
        EXPECT_TRUE(doc.state.ElementList.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        const std::string text = ui.messages[0].text.toStdString();
        EXPECT_EQ(text.rfind(std::string("无法从剪贴板粘贴图片。\n") + c.reason, 0), 0u) << text;
    }
    QGuiApplication::clipboard()->clear();
}

#if defined(__SANITIZE_ADDRESS__)
#define OMBRIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRIX_ADDRESS_SANITIZER 1
#endif
#endif

// A picture whose bytes are sound but whose pixels the memory cannot hold is called too large,
// with the sizes, never damaged. Asked in a process of its own under an address-space limit, so
// that the allocation truly fails and the limit stays there.
TEST(HostilePicturePaths, APictureTheMemoryCannotHoldIsCalledTooLargeNotDamaged) {
#ifdef OMBRIX_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves the address space an allocation would fail in";
#endif
    // A whole BMP of 8192 x 8192 pixels of one bit: 8 MB of bytes, 256 MB decoded.
    std::string bmp("BM", 2);
    const auto put = [&bmp](uint32_t v, int n) {
        hostile::PutLittleEndian(bmp, v, n);
    };
    const uint32_t rows = 8192u * 1024u;
    put(14 + 40 + 8 + rows, 4);
    put(0, 4);
    put(14 + 40 + 8, 4);
    put(40, 4);
    put(8192, 4);
    put(8192, 4);
    put(1, 2);
    put(1, 2);
    bmp += std::string(24, '\0');
    put(0, 4);
    put(0x00FFFFFF, 4);
    bmp += std::string(rows, '\x55');
    // The same bytes decode where the memory allows: they are no damaged picture.
    EXPECT_EQ(UndecodedPictureReason(3, 0, bmp), "第 3 个元素的图片已损坏，无法解码。");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("large.bmp"));
    ASSERT_TRUE(platform::WriteWholeFile(file, bmp));
    QProcess probe; // 128 MB more than it uses before decoding
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(OMBRIX_PICTURE_PROBE), {file, QStringLiteral("128")});
    ASSERT_TRUE(probe.waitForFinished(120000)) << probe.errorString().toStdString();
    const QStringList said = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0);
    ASSERT_EQ(said.size(), 4) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said[0], QStringLiteral("too-large"));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("图片（8192×8192）需要 256 MB，超过了可用的内存上限 ")))
        << said[1].toStdString();
    EXPECT_TRUE(said[2].startsWith(QStringLiteral("第 3 个元素的图片（8192×8192）需要 256 MB，")))
        << said[2].toStdString();
}

} // namespace
