// GIF animations and clipboard pictures becoming picture elements.
#include "doc_fixture.h"

#include "document/draft/draft_files.h"
#include "document/pictures/clipboard_paste.h"
#include "document/pictures/gif_import.h"
#include "document/pictures/picture_loading.h"
#include "platform/pictures/image_decode.h"
#include "platform/progress/work_progress.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/threads/stop_steps.h"
#include "platform/ui/fake_ui_services.h"
#include "support/gif_maker.h"
#include "support/stop_at_row.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

namespace {

int Append(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

// A 2 x 2 animation with a global palette red, green, blue, white, background index 3 (white),
// three frames with the given delays; frames use index 2 (blue) as their transparent colour.
std::string ThreeFrameGif(const std::vector<int>& delays) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 2, 2, 2, 3, map);
    for (int delay : delays) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = delay;
        gcb.TransparentColor = 2;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
        EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr);
        GifPixelType row1[2] = {0, 2}; // red, transparent
        GifPixelType row2[2] = {1, 0}; // green, red
        EGifPutLine(gif, row1, 2);
        EGifPutLine(gif, row2, 2);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

void WriteFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// `count` frames of 1 x 1 on a width x height screen, frame k at (k * 7, k * 5) in colour k + 1.
std::string TinyFramesOnALargeScreen(int width, int height, int count, int disposal) {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < count; ++k) {
        MadeGifFrame f;
        f.left = k * 7;
        f.top = k * 5;
        f.disposal = disposal;
        f.pixel = [k](int, int) {
            return static_cast<std::uint8_t>(k + 1);
        };
        frames.push_back(f);
    }
    return MakeGif(width, height, frames);
}

QRgb MadeColour(int index) {
    const GifColorType c = MadeGifColour(index);
    return qRgb(c.Red, c.Green, c.Blue);
}

std::vector<int> LivePictures(const DesignerState& state) {
    std::vector<int> pictures;
    for (int n = 1; n <= static_cast<int>(state.ElementList.size()); ++n) {
        if (state.IsLiveElement(n) && state.Element(n).Kind == KindPicture) {
            pictures.push_back(n);
        }
    }
    return pictures;
}

} // namespace

TEST(PictureGifImport, DelaysInMillisecondsAndTheFramesTransparentColour) {
    const std::optional<GifImport> gif = PrepareGifImport(ThreeFrameGif({10, 20, 5}));
    ASSERT_TRUE(gif.has_value());
    EXPECT_EQ(gif->Delays, (std::vector<int>{100, 200, 50}));
    EXPECT_EQ(gif->Width, 2);
    EXPECT_EQ(gif->Height, 2);
    // Blue (the frames' transparent index), not white (the background index).
    EXPECT_EQ(gif->TransparentColour, 0xFF0000);
    ASSERT_EQ(gif->Pictures.size(), 3u);
    const QImage first = PictureBytesToImage(gif->Pictures[0].Bytes);
    EXPECT_EQ(first.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(0, 1), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(first.pixel(1, 0)), 0);
}

TEST(PictureGifImport, UnreadableBytesGiveNothing) {
    EXPECT_FALSE(PrepareGifImport("").has_value());
    EXPECT_FALSE(PrepareGifImport("GIF89a but nothing else").has_value());
    const std::string gif = ThreeFrameGif({10});
    EXPECT_FALSE(PrepareGifImport(gif.substr(0, gif.size() / 2)).has_value());
}

TEST(PictureGifImport, ImportCreatesOneElementPerFrameAlongTheTimeline) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = ThreeFrameGif({10, 20, 5});
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    DocFixture doc(1);
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    ImportGifAnimation(doc.state, ui);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].title, QStringLiteral("打开"));
    EXPECT_EQ(ui.fileDialogs[0].filter, QStringLiteral("GIF动画(*.gif)|*.gif"));
    std::vector<int> pictures;
    for (int n = 1; n <= static_cast<int>(doc.state.ElementList.size()); ++n) {
        if (doc.state.IsLiveElement(n) && doc.state.Element(n).Kind == KindPicture) {
            pictures.push_back(n);
        }
    }
    ASSERT_EQ(pictures.size(), 3u);
    // At 100 ms a frame: 1 frame, 2 frames, then 1 frame (50 ms still takes a frame).
    const ElementRecord& a = doc.state.Element(pictures[0]);
    const ElementRecord& b = doc.state.Element(pictures[1]);
    EXPECT_EQ(a.FirstFrame, 1);
    EXPECT_EQ(b.FirstFrame, a.LastFrame + 1);
    EXPECT_EQ(b.LastFrame - b.FirstFrame + 1, 2 * (a.LastFrame - a.FirstFrame + 1));
    EXPECT_EQ(a.TransparentColour, 0xFF0000);
    EXPECT_EQ(a.States[0].Left, 0);
    EXPECT_EQ(a.States[0].Width, 2);
}

TEST(PictureGifImport, BrokenFileSaysSoAndCancelSaysNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.gif");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIF89a");
    }
    DocFixture doc(1);
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    ui.fileDialogAnswers.push_back(dir.filePath("gone.gif"));
    ImportGifAnimation(doc.state, ui);
    ImportGifAnimation(doc.state, ui);
    ASSERT_EQ(ui.messages.size(), 2u);
    // The message stays as it is; the detail names the file and what was wrong with it.
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("打开失败！"));
    EXPECT_EQ(ui.messages[0].detail.toStdString(),
              (QStringLiteral("文件：") + path + QStringLiteral("\n原因：不是GIF动画，或数据已损坏"))
                  .toStdString());
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("打开失败！"));
    EXPECT_EQ(ui.messages[1].detail.toStdString(),
              (QStringLiteral("文件：") + dir.filePath("gone.gif") + QStringLiteral("\n原因：文件不存在"))
                  .toStdString());
    const size_t before = doc.state.ElementList.size();
    platform::FakeUiServices cancelling;
    ImportGifAnimation(doc.state, cancelling);
    EXPECT_TRUE(cancelling.messages.empty());
    EXPECT_EQ(doc.state.ElementList.size(), before);
}

TEST(PictureGifImport, ClipboardPictureOrNothing) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("only text");
    EXPECT_TRUE(ClipboardBitmapBytes().empty());
    DocFixture doc(1);
    const size_t before = doc.state.ElementList.size();
    PasteClipboardPicture(doc.state);
    EXPECT_EQ(doc.state.ElementList.size(), before);

    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(9, 8, 7));
    clipboard->setImage(image);
    const std::string bytes = ClipboardBitmapBytes();
    EXPECT_EQ(DecodeBmp(bytes, 4, 2), 9 | 8 << 8 | 7 << 16);
}

TEST(PictureGifImport, LargeScreenWithTinyFramesImports) {
    // Each frame touches one pixel of a 1024 x 1024 screen; what earlier frames drew stays.
    const std::string bytes = TinyFramesOnALargeScreen(1024, 1024, 10, 1);
    std::vector<double> reported;
    const GifImportResult gif = PrepareGifImport(bytes, std::uint64_t(1) << 30, [&reported](double done) {
        reported.push_back(done);
        return true;
    });
    ASSERT_EQ(gif.Outcome, GifImportOutcome::Ready);
    ASSERT_EQ(gif.Import.Pictures.size(), 10u);
    EXPECT_EQ(gif.Import.Width, 1024);
    // Progress from 0 to 1, never going back.
    ASSERT_GE(reported.size(), 11u);
    EXPECT_EQ(reported.front(), 0.0);
    EXPECT_DOUBLE_EQ(reported.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    const QImage last = PictureBytesToImage(gif.Import.Pictures.back().Bytes);
    ASSERT_EQ(last.size(), QSize(1024, 1024));
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(last.pixel(k * 7, k * 5), MadeColour(k + 1)) << k;
    }
    EXPECT_EQ(qAlpha(last.pixel(1023, 1023)), 0);
    EXPECT_EQ(qAlpha(last.pixel(1, 0)), 0);
}

TEST(PictureGifImport, AnimationBeyondTheBudgetIsRefusedBeforeItStarts) {
    // 100 frames of a 2048 x 2048 screen declare 1600 MB decoded in a file of a few kilobytes.
    const std::string huge = TinyFramesOnALargeScreen(2048, 2048, 100, 1);
    ASSERT_LT(huge.size(), 10000u);
    int reports = 0;
    const GifImportResult refused = PrepareGifImport(huge, std::uint64_t(64) << 20, [&reports](double) {
        ++reports;
        return true;
    });
    EXPECT_EQ(refused.Outcome, GifImportOutcome::TooLarge);
    EXPECT_EQ(reports, 0); // refused before any work began
    EXPECT_TRUE(refused.Import.Pictures.empty());
    EXPECT_EQ(refused.Message, "GIF动画（2048×2048，100 帧）需要 1.6 GB，超过了可用的内存上限 64 MB。");

    // Through the menu command, with the budget from the settings: a message and no element.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.gif");
    WriteFile(path, TinyFramesOnALargeScreen(1024, 512, 3, 1));
    DocFixture doc(1);
    doc.state.IniPath = dir.filePath("dravel.ini");
    ASSERT_TRUE(platform::WriteIniValue(doc.state.IniPath, platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("解码内存上限"), "5"));
    const size_t before = doc.state.ElementList.size();
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    ImportGifAnimation(doc.state, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0].text,
        QStringLiteral("打开失败！\nGIF动画（1024×512，3 帧）需要 6.0 MB，超过了可用的内存上限 5.0 MB。"));
    EXPECT_EQ(doc.state.ElementList.size(), before);

    // Within a larger budget the same file imports.
    ASSERT_TRUE(platform::WriteIniValue(doc.state.IniPath, platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("解码内存上限"), "7"));
    platform::FakeUiServices again;
    again.fileDialogAnswers.push_back(path);
    ImportGifAnimation(doc.state, again);
    EXPECT_TRUE(again.messages.empty());
    EXPECT_EQ(LivePictures(doc.state).size(), 3u);
}

TEST(PictureGifImport, CancelLeavesTheDocumentAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    WriteFile(path, ThreeFrameGif({10, 20, 5}));
    DocFixture doc(1);
    platform::FakeUiServices first;
    first.fileDialogAnswers.push_back(path);
    ImportGifAnimation(doc.state, first);
    ASSERT_EQ(LivePictures(doc.state).size(), 3u);
    const size_t elements = doc.state.ElementList.size();
    const std::vector<int> undo = doc.state.UndoList;
    const int frames = UsedFrameCount(doc.state);

    // Cancelled before the work begins, and at the report as it ends (the work runs aside, and a
    // file this small is read and composed between two reports). A cancel while it runs is in
    // CancelStopsTheWorkAside.
    for (int cancelAt = 1; cancelAt <= 2; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        int calls = 0;
        platform::FakeUiServices ui;
        ui.fileDialogAnswers.push_back(path);
        ImportGifAnimation(doc.state, ui, [&calls, cancelAt](double) { return ++calls < cancelAt; });
        EXPECT_EQ(calls, cancelAt);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(doc.state.ElementList.size(), elements);
        EXPECT_EQ(doc.state.UndoList, undo);
        EXPECT_EQ(UsedFrameCount(doc.state), frames);
    }
}

// The import's work looks at its stop between the rows of each frame it reads and of each frame
// it composes: a stop asked at any row ends it there, not one row later, with nothing kept.
TEST(PictureGifImport, StopEndsTheWorkAtTheRowItIsAskedAt) {
    const MadeGifFrame dot;
    const MadeGifFrame frame = WholeScreenFrame(
        64, 48, [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF); });
    const std::string bytes = MakeGif(64, 48, {dot, frame});
    // Rows in order: the dot's read (1), the frame's read (48), the dot composed (1), the frame
    // composed (48).
    for (const int stopAt : {1, 20, 49, 50, 70, 98}) {
        SCOPED_TRACE(stopAt);
        StopAtRow at(stopAt);
        const GifImportResult result = PrepareGifImport(bytes, 100000000, {}, at.stop.get_token());
        EXPECT_EQ(result.Outcome, GifImportOutcome::Cancelled);
        EXPECT_TRUE(result.Import.Pictures.empty());
        EXPECT_EQ(at.rows, stopAt);
    }
}

// 打开GIF动画 reads aside, and 取消 through the window's own path stops it: after a frame of one
// pixel (whose report cancels) comes an 8192 x 4096 frame, and the work aside ends without it and
// adds nothing. Where the stop is looked at is tested row by row above; the bound only makes a
// work that never ends fail rather than hang.
TEST(PictureGifImport, CancelStopsTheWorkAside) {
    const MadeGifFrame dot;
    const MadeGifFrame large = WholeScreenFrame(
        8192, 4096, [](int x, int y) { return static_cast<std::uint8_t>(((x / 3) ^ (y / 5)) & 0xFF); });
    QTemporaryDir dir;
    const QString path = dir.filePath("long.gif");
    WriteFile(path, MakeGif(8192, 4096, {dot, large}));
    DocFixture doc(1);
    doc.state.IniPath = dir.filePath("dravel.ini");
    // The budget holds every frame: only the cancel stops it.
    ASSERT_TRUE(platform::WriteIniValue(doc.state.IniPath, platform::Utf8ToGbk("设定"),
                                        platform::Utf8ToGbk("解码内存上限"), "100000000"));
    const size_t before = doc.state.ElementList.size();
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    bool underWay = false;
    // Goes on until the work tells a share of its own: the first frame is read.
    ImportGifAnimation(doc.state, ui, [&underWay](double done) {
        underWay = done > 0.0;
        return !underWay;
    });
    ASSERT_TRUE(underWay);
    EXPECT_TRUE(platform::WaitForWorkAside(std::chrono::seconds(5)));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(doc.state.ElementList.size(), before);
    // A fault is not left running into the next test.
    platform::StopWorkAside(std::chrono::seconds(30));
}

namespace {

// A noisy 320 x 240 animation of `count` frames that packs poorly: frame k differs everywhere
// from the one before, index 7 is see-through.
std::string NoisyGif(int count) {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < count; ++k) {
        MadeGifFrame f;
        f.width = 320;
        f.height = 240;
        f.delay = 10;
        f.transparent = 7;
        f.pixel = [k](int x, int y) {
            return static_cast<std::uint8_t>((x * 131 + y * 71 + (x * y) % 13 + k * 37) & 0xFF);
        };
        frames.push_back(f);
    }
    return MakeGif(320, 240, frames);
}

} // namespace

// The elements keep the frames as the work made them: the window's thread decodes nothing, and
// each element's picture is what its saved bytes decode to.
TEST(PictureGifImport, ElementsKeepTheFramesTheWorkMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    WriteFile(path, NoisyGif(3));
    DocFixture doc(1);
    platform::FakeUiServices ui;
    ui.fileDialogAnswers.push_back(path);
    const std::uint64_t decodes = platform::DecodeCounts().Decodes;
    ImportGifAnimation(doc.state, ui);
    EXPECT_EQ(platform::DecodeCounts().Decodes, decodes);
    ASSERT_TRUE(ui.messages.empty());
    const std::vector<int> pictures = LivePictures(doc.state);
    ASSERT_EQ(pictures.size(), 3u);
    for (const int n : pictures) {
        SCOPED_TRACE(n);
        ElementRecord& e = doc.state.Element(n);
        GdiplusBitmap decoded;
        ASSERT_TRUE(decoded.CreateBitmapFromStreamICM(e.PictureBytes));
        ASSERT_FALSE(e.Bitmap.IsEmpty());
        EXPECT_EQ(e.Bitmap.GetImageRawFormat(), decoded.GetImageRawFormat());
        EXPECT_EQ(e.Bitmap.GetImagePixelFormat(), decoded.GetImagePixelFormat());
        EXPECT_EQ(e.Bitmap.GetImageFlags(), decoded.GetImageFlags());
        EXPECT_FLOAT_EQ(e.Bitmap.GetImageHorizontalResolution(), decoded.GetImageHorizontalResolution());
        EXPECT_FLOAT_EQ(e.Bitmap.GetImageVerticalResolution(), decoded.GetImageVerticalResolution());
        std::vector<int> ours;
        std::vector<int> theirs;
        e.Bitmap.GetPropertyIdList(ours);
        decoded.GetPropertyIdList(theirs);
        EXPECT_EQ(ours, theirs);
        ASSERT_EQ(e.Bitmap.GetImageWidth(), 320);
        ASSERT_EQ(e.Bitmap.GetImageHeight(), 240);
        ASSERT_FALSE(e.Image.IsEmpty());
        int differing = 0;
        for (int y = 0; y < 240; y += 3) {
            for (int x = 0; x < 320; x += 3)
                differing += e.Bitmap.BitmapGetPixel(x, y) != decoded.BitmapGetPixel(x, y);
        }
        EXPECT_EQ(differing, 0);
    }
}

// What the import charges covers what it keeps (the frames' pixels and packed bytes), and packed
// bytes past the budget refuse the import, though the pixels alone fit.
TEST(PictureGifImport, TheChargeCoversThePackedFramesToo) {
    const std::string bytes = NoisyGif(3);
    const GifImportResult gif = PrepareGifImport(bytes, std::uint64_t{1} << 30);
    ASSERT_EQ(gif.Outcome, GifImportOutcome::Ready);
    const std::uint64_t pixels = std::uint64_t{4} * 320 * 240 * 3;
    std::uint64_t packed = 0;
    for (const ElementPicture& p : gif.Import.Pictures)
        packed += p.Bytes.size();
    ASSERT_GT(packed, 3u * 20000u); // noise packs poorly
    // The kept pictures, the file and the indices held while composing.
    EXPECT_EQ(gif.Import.Charged, pixels + packed + bytes.size() + 320u * 240u * 3u);

    const GifImportResult exact = PrepareGifImport(bytes, gif.Import.Charged);
    EXPECT_EQ(exact.Outcome, GifImportOutcome::Ready);
    int reports = 0;
    const GifImportResult refused = PrepareGifImport(bytes, gif.Import.Charged - 1, [&reports](double) {
        ++reports;
        return true;
    });
    EXPECT_EQ(refused.Outcome, GifImportOutcome::TooLarge);
    EXPECT_TRUE(refused.Import.Pictures.empty());
    EXPECT_GT(reports, 0); // refused as the last frame was packed
    EXPECT_NE(refused.Message.find("GIF动画（320×240，3 帧）需要"), std::string::npos) << refused.Message;
}

// Packing a large frame stops between the writer's blocks, whether 取消 answers a report or a stop
// is asked: nothing is kept, and nothing more is reported.
TEST(PictureGifImport, PackingStopsWithinAFrame) {
    MadeGifFrame noise;
    noise.width = 1024;
    noise.height = 1024;
    noise.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>((x * 131 + y * 71 + (x * y) % 13) & 0xFF);
    };
    const std::string bytes = MakeGif(1024, 1024, {noise});
    for (const bool byStop : {false, true}) {
        SCOPED_TRACE(byStop);
        std::stop_source stop;
        std::vector<double> reports;
        constexpr size_t kStopAt = 8; // the read's reports, then blocks of the frame's packing
        const GifImportResult gif = PrepareGifImport(
            bytes, std::uint64_t{1} << 30,
            [&](double done) {
                reports.push_back(done);
                if (reports.size() < kStopAt)
                    return true;
                stop.request_stop();
                return byStop;
            },
            stop.get_token());
        EXPECT_EQ(gif.Outcome, GifImportOutcome::Cancelled);
        EXPECT_TRUE(gif.Import.Pictures.empty());
        ASSERT_EQ(reports.size(), kStopAt);
        EXPECT_LT(reports.back(), 1.0); // within the frame
    }
}

// Small frames on a screen larger than their data could fill, and a file cut off inside its last
// frame: 打开GIF动画 makes an element of every frame it holds (the cut one as far as its data
// goes), a picture element shows the picture, and a draft with it as its background opens with it.
TEST(PictureGifImport, SmallFramesOnALargeScreenAndCutFilesOpenEverywhere) {
    const struct {
        const char* name;
        std::string gif;
        int side;
        size_t frames;
    } cases[] = {
        {"small frames on a large screen", SmallFramesOnALargeScreen(), 2100, 3},
        {"cut inside its last frame", CutInItsLastFrame(), 64, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.gif");
        WriteFile(path, c.gif);
        DocFixture doc(1);
        platform::FakeUiServices ui;
        ui.fileDialogAnswers.push_back(path);
        ImportGifAnimation(doc.state, ui);
        EXPECT_TRUE(ui.messages.empty());
        const std::vector<int> imported = LivePictures(doc.state);
        ASSERT_EQ(imported.size(), c.frames);
        EXPECT_EQ(PictureBytesToImage(doc.state.Element(imported.back()).PictureBytes).size(),
                  QSize(c.side, c.side));

        DocFixture element(1);
        CreateElement(element.state, {c.gif});
        ASSERT_EQ(LivePictures(element.state).size(), 1u);
        ElementRecord& picture = element.state.Element(LivePictures(element.state)[0]);
        ASSERT_FALSE(picture.Image.IsEmpty());
        EXPECT_EQ(picture.Image.GetImageWidth(), c.side);

        // A 550 x 400 stage showing the picture at its own size (fit mode 1).
        const std::string draft = "v1000180,250,518,422,0,0,550,400,0,0,0,0,0,1|1,3,25" +
                                  std::string(kDraftBlockSeparator) + c.gif +
                                  std::string(kDraftSectionSeparator);
        DraftReadResult read = ReadDraftText(draft);
        ASSERT_TRUE(read.Ok()) << read.Detail;
        DocFixture opened(1);
        ApplyDraftDocument(opened.state, std::move(read.Document), nullptr);
        ASSERT_FALSE(opened.state.CanvasSettings.BackPicture.IsEmpty());
        EXPECT_EQ(opened.state.CanvasSettings.BackPicture.GetImageWidth(), c.side);
    }
}
