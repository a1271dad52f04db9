// TIFFs on every way pictures come in: the program's own TIFF (saving the stage as a picture),
// TIFFs of every compression and of two pages open as picture elements, backgrounds, new
// elements and pastes, charged the pages they hold; a TIFF that cannot be decoded is refused
// and says why.

#include "document/draft/draft_budget.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/elements/element_slots.h"
#include "document/pictures/clipboard_picture.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"
#include "platform/ui/fake_ui_services.h"

#include "doc_fixture.h"
#include "support/hostile_pictures.h"
#include "support/stage_header.h"
#include "support/tiff_maker.h"

#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the main window when a draft is opened: it reports fixed window values and ignores
// the header and the stage layout, so OpenDraft runs with nothing on screen.
class NoWindow : public DraftWindow {
public:
    DraftWindowValues WindowValues() const override { return {180, 250, 518, 422, "12"}; }
    void ApplyDraftHeader(const DraftHeader&) override {}
    void LayOutStage() override {}
};

// Each channel follows the pixel's position, so neighbouring pixels differ and the picture is not
// one flat colour.
QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x % 256, y % 256, (x * y) % 256);
    }
    return image;
}

// Gives 0 for an empty image or one that lists no frame dimension; otherwise the frame count along
// the first dimension listed, which for these TIFFs is the page count.
int FrameCount(GdiplusImage& image) {
    std::vector<std::string> dimensions;
    if (image.IsEmpty() || !image.ImageGetFrameDimensionsList(dimensions) || dimensions.empty())
        return 0;
    return image.ImageGetFrameCount(dimensions[0]);
}

struct TiffCase {
    const char* name;
    std::string bytes;
    QSize size; // of the first page
    int pages;
    uint64_t pixels; // of every page
};

// Six TIFFs: one from the program's own conversion of a photo, two written by Qt with and without
// LZW, and three built page by page, one of them with two pages of different sizes; pixels sums
// every page while size is the first page's only.
std::vector<TiffCase> Tiffs() {
    std::string own;
    EXPECT_TRUE(ConvertImageBytes(PictureFileBytes(Photo(320, 240)), PictureFormatTiff, own));
    std::vector<TiffCase> cases;
    cases.push_back({"the program's own TIFF", own, {320, 240}, 1, 320 * 240});
    cases.push_back({"LZW", QtTiffBytes(Photo(640, 480), 1), {640, 480}, 1, 640 * 480});
    cases.push_back(
        {"deflate", MadeTiff({SolidRgbTiffPage(640, 480, qRgb(10, 20, 30), 8)}), {640, 480}, 1, 640 * 480});
    cases.push_back({"uncompressed", QtTiffBytes(Photo(64, 48), 0), {64, 48}, 1, 64 * 48});
    cases.push_back({"a blank page of 16 KB",
                     MadeTiff({SolidRgbTiffPage(74, 74, qRgb(255, 255, 255))}),
                     {74, 74},
                     1,
                     74 * 74});
    cases.push_back(
        {"two pages",
         MadeTiff({SolidRgbTiffPage(40, 30, qRgb(200, 0, 0), 8), SolidRgbTiffPage(50, 60, qRgb(0, 0, 200))}),
         {40, 30},
         2,
         40 * 30 + 50 * 60});
    return cases;
}

// What the charge and the check say, what a new element and a paste take, what an element holds.
TEST(TiffPicturePaths, TiffsOpenOnEveryWayChargedThePagesTheyHold) {
    for (const TiffCase& c : Tiffs()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        // DeclarePicture works from the header; Frames must count every page.
        const DeclaredPicture declared = DeclarePicture(c.bytes);
        ASSERT_TRUE(declared.Readable) << declared.Problem;
        EXPECT_EQ(declared.Frames, static_cast<uint64_t>(c.pages));
        // 32 bits a pixel of every page, and beside them the strip a page is read through.
        EXPECT_GE(declared.DecodedBytes(), 4 * c.pixels);
        // For the 320 x 240 case the charge must lie between 307,200 and 614,400 bytes.
        EXPECT_LE(declared.DecodedBytes(), 8 * c.pixels);

        DecodeBudget budget(64u << 20);
        const PictureCharge charge = ChargePicture(c.bytes, budget, "图");
        EXPECT_TRUE(charge.Ok()) << charge.Message;
        // ChargePicture takes from the budget exactly what DeclarePicture predicts; 64u << 20 is
        // 64 MiB, room for every case.
        EXPECT_EQ(budget.Used(), declared.DecodedBytes());

        // A new element's picture, the file chooser's preview: checked under a small limit.
        DecodeBudget small(16u << 20);
        const OutsidePicture outside = DecodeOutsidePicture(c.bytes, small, "图片");
        EXPECT_TRUE(outside.Charge.Ok()) << outside.Charge.Message;
        // The file's bytes are held while the picture decodes: they are charged beside it.
        EXPECT_EQ(outside.Charge.Bytes, declared.DecodedBytes() + c.bytes.size());
        // The decoded image has the first page's size, even for the two-page TIFF.
        EXPECT_EQ(outside.Image.size(), c.size);

        QMimeData offered;
        offered.setData(QStringLiteral("image/tiff"),
                        QByteArray(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
        // The same 16 MiB limit as above; an empty Refusal means the picture was accepted, and its
        // bytes come back unchanged.
        const ClipboardPictureBytes pasted = TakeClipboardPicture(offered, 16u << 20);
        EXPECT_EQ(pasted.Refusal, "");
        EXPECT_EQ(pasted.Bytes, c.bytes);

        DocFixture doc;
        // The first element CreateElement makes is numbered 1, and its bitmap keeps every page of
        // the TIFF.
        CreateElement(doc.state, {c.bytes});
        ASSERT_EQ(doc.state.ElementList.size(), 1u);
        ElementRecord& element = doc.state.Element(1);
        EXPECT_EQ(FrameCount(element.Bitmap), c.pages);
        EXPECT_EQ(static_cast<int>(element.Bitmap.GetImageWidth()), c.size.width());
        EXPECT_EQ(static_cast<int>(element.Bitmap.GetImageHeight()), c.size.height());
        int width = 0;
        int height = 0;
        // The size comes back through the two out parameters, again that of the first page.
        LoadPictureFromBytes(c.bytes, width, height);
        EXPECT_EQ(QSize(width, height), c.size);
    }
}

// A draft holding them as elements and as its background, opened as the user opens one.
TEST(TiffPicturePaths, ADraftOfTiffsOpensWithEveryPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<TiffCase> tiffs = Tiffs();
    std::vector<ElementRecord> records;
    for (const TiffCase& c : tiffs)
        records.push_back(PictureElement(c.bytes));
    // The background is the first case, the program's own 320 x 240 TIFF, so the header's picture
    // and shown sizes are set to match it.
    DraftHeader header = StageHeader();
    header.FitMode = 1;
    header.PictureWidth = header.ShownWidth = 320;
    header.PictureHeight = header.ShownHeight = 240;
    const QString path = dir.filePath("tiffs.dcg");
    // The draft text is packed with PackBlock before it is written, and OpenDraft opens that
    // packed file.
    ASSERT_TRUE(platform::WriteWholeFile(
        path, platform::PackBlock(WriteDraftText(header, tiffs.front().bytes, records))));

    DocFixture doc;
    doc.state.IniPath = dir.filePath("dravel.ini");
    platform::FakeUiServices ui;
    // The fake file dialog answers with this path, so OpenDraft opens it as if the user had chosen
    // it.
    ui.fileDialogAnswers = {path};
    NoWindow window;
    ASSERT_EQ(OpenDraft(doc.state, ui, window), DraftFileOutcome::Opened);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    EXPECT_EQ(FrameCount(doc.state.CanvasSettings.BackPicture), 1);
    ASSERT_EQ(doc.state.ElementList.size(), tiffs.size());
    // Elements are numbered from 1 in the order the records were written, so element i + 1 is case
    // i.
    for (size_t i = 0; i < tiffs.size(); ++i) {
        SCOPED_TRACE(tiffs[i].name);
        EXPECT_EQ(FrameCount(doc.state.Element(static_cast<int>(i) + 1).Bitmap), tiffs[i].pages);
    }
}

TEST(TiffPicturePaths, ATiffThatCannotBeDecodedIsRefusedAndSaysWhy) {
    // One page declaring 16384 x 16384 whose stored data is only the 4 bytes below, far too little
    // to decompress to such a picture.
    MadeTiffPage declaring;
    declaring.width = declaring.height = 16384;
    declaring.compression = 5; // LZW: a clear code, one zero, the end
    declaring.stored = std::string("\x80\x00\x20\x20", 4);
    // A valid deflate page of 8 x 8 whose stored data is then replaced by 40 copies of one byte,
    // so the header reads fine but decompression fails.
    MadeTiffPage garbled = SolidRgbTiffPage(8, 8, qRgb(5, 5, 5), 8);
    garbled.stored = std::string(40, '\x55');
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        {"132 bytes declaring 16384 x 16384", MadeTiff({declaring}),
         "图片（16384×16384）图像数据只有 4 字节，解压后至多 8 字节，而图片至少需要 805306368 字节。"},
        {"a header alone", std::string("II*\0\x08\0\0\0", 8), "图片已损坏：它的图像目录不在文件之内。"},
        {"image data that is no deflate stream", MadeTiff({garbled}), "图片已损坏，无法解码。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 4 GiB budget, so none of these is refused for its size; each refusal must be Damaged,
        // leave no image and carry its own message.
        DecodeBudget plenty(4ull << 30);
        const OutsidePicture outside = DecodeOutsidePicture(c.bytes, plenty, "图片");
        EXPECT_EQ(outside.Charge.Refusal, PictureRefusal::Damaged);
        EXPECT_EQ(outside.Charge.Message, c.refusal);
        EXPECT_TRUE(outside.Image.isNull());
        DocFixture doc;
        // CreateElement still adds the element, but with an empty bitmap.
        CreateElement(doc.state, {c.bytes});
        ASSERT_EQ(doc.state.ElementList.size(), 1u);
        EXPECT_TRUE(doc.state.Element(1).Bitmap.IsEmpty());
    }
    // The first case charged as an element's picture: the label passed in takes the place of the
    // 图片 that starts the message above, and a refused charge leaves the budget at 0.
    DecodeBudget budget(4ull << 30);
    const PictureCharge refused = ChargePicture(cases[0].bytes, budget, "第 1 个元素的图片");
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Message, std::string("第 1 个元素的") + cases[0].refusal);
    EXPECT_EQ(budget.Used(), 0u);
}

} // namespace
