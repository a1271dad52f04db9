// The GIF split: every composed frame with its delay, checked against the frames Pillow decodes
// independently from the same file (tests/data/tools/make_gif_split_fixture.py wrote both), the
// transparent colour from the GIF's own transparency, and the window's messages.

#include "tools/gif_split/gif_preview_frames.h"
#include "tools/gif_split/gif_split.h"
#include "tools/gif_split/gif_split_window.h"

#include "document/doc_fixture.h"
#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"
#include "platform/pictures/image_decode.h"
#include "platform/threads/stop_steps.h"
#include "platform/ui/fake_ui_services.h"
#include "support/gif_maker.h"
#include "support/gifs_lacking_a_frame.h"
#include "support/memory_limit_pictures.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kData = QStringLiteral(OMBRIX_TEST_DATA "/tools/");

QPushButton* ButtonOf(QWidget& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Chooses `path` in the file dialog of the window's own 打开GIF动画 button, clicked.
void OpenThroughTheButton(GifSplitWindow& window, platform::FakeUiServices& ui, const QString& path) {
    ui.fileDialogAnswers.push_back(path);
    QTest::mouseClick(ButtonOf(window, QStringLiteral("打开GIF动画")), Qt::LeftButton);
}

// Lets the window's events run (its timer, the frames made aside) until it has shown `count`
// frames since it opened; false when they never come.
bool WaitForFrames(const GifSplitWindow& window, size_t count) {
    for (int i = 0; i < 4000 && window.FramesShown() < count; ++i)
        QTest::qWait(5);
    return window.FramesShown() >= count;
}

struct PillowFrame {
    int Delay = 0;
    std::vector<QRgb> Pixels; // ARGB, row by row
};

std::vector<PillowFrame> PillowFrames() {
    std::vector<PillowFrame> frames;
    QFile f(kData + "gif_split_frames.txt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            continue;
        }
        if (words[0] == "frame") {
            frames.emplace_back().Delay = words[2].toInt();
            continue;
        }
        for (const QString& w : words) {
            const uint32_t rgba = w.toUInt(nullptr, 16);
            frames.back().Pixels.push_back(
                qRgba(rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF));
        }
    }
    return frames;
}

} // namespace

TEST(GifSplit, FramesAndDelaysMatchPillowsDecoding) {
    const std::vector<PillowFrame> expected = PillowFrames();
    ASSERT_EQ(expected.size(), 4u);
    DocFixture doc;
    ASSERT_EQ(SplitGifIntoElements(doc.state, platform::ReadWholeFile(kData + "gif_split.gif"), true),
              GifImportOutcome::Ready);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    const ElementRecord& e = doc.state.Element(1);
    EXPECT_EQ(e.Kind, KindSegment);
    EXPECT_EQ(e.States.front().Width, 8);
    EXPECT_EQ(e.States.front().Height, 6);
    // Yellow is the GIF's transparent index; its background index (red) stays a colour.
    const QRgb key = qRgb(255, 255, 0);
    EXPECT_EQ(e.TransparentColour, 0x00FFFF);
    ASSERT_EQ(e.SegmentFrames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(e.SegmentFrames[i].Delay, expected[i].Delay) << "frame " << i + 1;
        const QImage ours =
            PictureBytesToImage(e.SegmentFrames[i].PictureBytes).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(ours.size(), QSize(8, 6));
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const QRgb want = expected[i].Pixels[static_cast<size_t>(y * 8 + x)];
                const QRgb got = ours.pixel(x, y);
                // Pillow paints a cleared area in the transparent index's colour; drawn through
                // that colour key it is as see-through as our cleared (alpha 0) pixels.
                EXPECT_EQ(qRgb(qRed(got), qGreen(got), qBlue(got)),
                          qRgb(qRed(want), qGreen(want), qBlue(want)))
                    << "frame " << i + 1 << " at " << x << "," << y;
                const bool seeThrough = qRgb(qRed(want), qGreen(want), qBlue(want)) == key;
                EXPECT_EQ(qAlpha(got) == 0, seeThrough) << "frame " << i + 1 << " at " << x << "," << y;
            }
        }
    }
}

TEST(GifSplit, PictureElementsLandOnConsecutiveFramesByTheirDelays) {
    DocFixture doc; // 100 ms frames
    ASSERT_EQ(SplitGifIntoElements(doc.state, platform::ReadWholeFile(kData + "gif_split.gif"), false),
              GifImportOutcome::Ready);
    ASSERT_EQ(doc.state.ElementList.size(), 4u);
    EXPECT_EQ(doc.state.Element(1).FirstFrame, 1);
    EXPECT_EQ(doc.state.Element(2).FirstFrame, 2);
    EXPECT_EQ(doc.state.Element(3).FirstFrame, 3);
    EXPECT_EQ(doc.state.Element(3).LastFrame, 4); // 200 ms
    EXPECT_EQ(doc.state.Element(4).FirstFrame, 5);
}

TEST(GifSplit, OpaqueGifKeepsEveryColour) {
    DocFixture doc;
    ASSERT_EQ(SplitGifIntoElements(doc.state, platform::ReadWholeFile(kData + "gif_split_opaque.gif"), false),
              GifImportOutcome::Ready);
    const ElementRecord& e = doc.state.Element(1);
    EXPECT_EQ(e.TransparentColour, -1);
    const QImage picture = PictureBytesToImage(e.PictureBytes);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 255, 0)); // the background index's colour, shown
}

// Small frames on a screen larger than their data could fill, and a file cut off inside its last
// frame, split through the window into an element for every frame they hold.
TEST(GifSplitWindow, SmallFramesOnALargeScreenAndCutFilesSplit) {
    QTemporaryDir dir;
    for (const std::string& gif : {SmallFramesOnALargeScreen(), CutInItsLastFrame()}) {
        const QString path = dir.filePath("a.gif");
        ASSERT_TRUE(platform::WriteWholeFile(path, gif));
        DocFixture doc;
        platform::FakeUiServices ui;
        GifSplitWindow window(doc.state, &ui);
        ui.fileDialogAnswers.push_back(path);
        window.OpenGifClicked();
        window.SplitClicked();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("分解完毕！"));
        EXPECT_EQ(doc.state.ElementList.size(), 3u);
    }
}

TEST(GifSplit, UnreadableBytesChangeNothing) {
    DocFixture doc;
    EXPECT_EQ(SplitGifIntoElements(doc.state, "GIF89a broken", true), GifImportOutcome::Unreadable);
    EXPECT_EQ(SplitGifIntoElements(doc.state, "", false), GifImportOutcome::Unreadable);
    EXPECT_TRUE(doc.state.ElementList.empty());
}

TEST(GifSplitWindow, MessagesAndCaption) {
    DocFixture doc;
    platform::FakeUiServices ui;
    GifSplitWindow window(doc.state, &ui);
    window.SplitClicked();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("请先打开要分解的GIF动画"));

    ui.fileDialogAnswers.push_back(kData + "make_gif_split_fixture.py"); // no GIF
    window.OpenGifClicked();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("打开失败！"));
    EXPECT_TRUE(window.GifSplitFile().isEmpty());
    EXPECT_EQ(window.SplitButton()->text(), QStringLiteral("开始分解"));
    EXPECT_TRUE(doc.state.ElementList.empty());

    ui.fileDialogAnswers.push_back(kData + "gif_split.gif");
    window.OpenGifClicked();
    EXPECT_EQ(ui.fileDialogs.back().filter, QStringLiteral("GIF动画(*.gif)|*.gif"));
    window.SegmentBox()->setChecked(true);
    window.SplitClicked();
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[2].text, QStringLiteral("分解完毕！"));
    EXPECT_EQ(ui.messages[2].flags, 64);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    EXPECT_EQ(doc.state.Element(1).SegmentFrameCount, 4);
}

// A valid GIF beyond a limit is refused with the limit named, not as a wrong picture; one with a
// frame without pixels splits, the frame skipped and its time given to the frame before it.
TEST(GifSplit, LimitsAreNamedAndFramesWithoutPixelsSkipped) {
    MadeGifFrame tiny;
    tiny.delay = 10;
    std::string tooLarge;
    DocFixture doc;
    EXPECT_EQ(SplitGifIntoElements(doc.state, MakeGif(9000, 9000, {tiny}), false, {}, &tooLarge),
              GifImportOutcome::TooLarge);
    EXPECT_EQ(tooLarge, "GIF动画（9000×9000）的画面有 81000000 像素，超过了上限 67108864 像素。");
    EXPECT_TRUE(doc.state.ElementList.empty());

    MadeGifFrame empty = tiny;
    empty.width = 0;
    empty.delay = 20;
    ASSERT_EQ(SplitGifIntoElements(doc.state, MakeGif(1, 1, {tiny, empty, tiny}), false),
              GifImportOutcome::Ready);
    ASSERT_EQ(doc.state.ElementList.size(), 2u);
    // 300 ms, then 100 ms, in frames of 100 ms.
    EXPECT_EQ(doc.state.Element(1).FirstFrame, 1);
    EXPECT_EQ(doc.state.Element(1).LastFrame, 3);
    EXPECT_EQ(doc.state.Element(2).FirstFrame, 4);
    EXPECT_EQ(doc.state.Element(2).LastFrame, 4);

    // A frame larger than the screen is clipped to it, not refused.
    MadeGifFrame larger = tiny;
    larger.width = larger.height = 3;
    DocFixture clipped;
    ASSERT_EQ(SplitGifIntoElements(clipped.state, MakeGif(1, 1, {tiny, larger}), false),
              GifImportOutcome::Ready);
    ASSERT_EQ(clipped.state.ElementList.size(), 2u);
    EXPECT_EQ(clipped.state.Element(2).States[0].Width, 1);
}

// A GIF that holds no frame to show is refused for what it lacks, beneath the window's own words.
TEST(GifSplitWindow, SaysWhatAGifLacks) {
    QTemporaryDir dir;
    for (const GifLackingAFrame& c : GifsLackingAFrame()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("a.gif");
        ASSERT_TRUE(platform::WriteWholeFile(path, c.gif));
        DocFixture doc;
        platform::FakeUiServices ui;
        GifSplitWindow window(doc.state, &ui);
        ui.fileDialogAnswers.push_back(path);
        window.OpenGifClicked();
        QTest::mouseClick(window.SplitButton(), Qt::LeftButton);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text.toStdString(),
                  std::string("分解GIF动画失败！请确定你提供的图片是否正确。\nGIF动画") + c.reason);
        EXPECT_TRUE(doc.state.ElementList.empty());
    }
}

// The window plays the animation as the split will make it: an interlaced frame's rows in their
// places, a cleared area see-through, and from the first frame again after the last.
TEST(GifSplitWindow, PlaysTheFramesTheSplitMakes) {
    MadeGifFrame rows;
    rows.width = 2;
    rows.height = 3;
    rows.interlaced = true;
    rows.disposal = 2;
    rows.pixel = [](int, int y) {
        return static_cast<std::uint8_t>(10 + y);
    };
    MadeGifFrame dot;
    dot.left = 1;
    dot.top = 2;
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    ASSERT_TRUE(platform::WriteWholeFile(path, MakeGif(2, 3, {rows, dot})));
    DocFixture doc;
    platform::FakeUiServices ui;
    GifSplitWindow window(doc.state, &ui);
    ui.fileDialogAnswers.push_back(path);
    window.OpenGifClicked();
    const auto shown = [&window] {
        return window.AnimationBox()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Two rounds of both frames, played by the window's own timer.
    std::vector<size_t> order;
    for (size_t count = 1; count <= 4; ++count) {
        ASSERT_TRUE(WaitForFrames(window, count));
        const QImage image = shown();
        ASSERT_EQ(image.size(), QSize(2, 3));
        order.push_back(window.ShownFrameIndex());
        if (window.ShownFrameIndex() == 0) {
            for (int y = 0; y < 3; ++y) {
                const GifColorType c = MadeGifColour(10 + y);
                EXPECT_EQ(image.pixel(0, y), qRgb(c.Red, c.Green, c.Blue)) << y;
            }
        } else {
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            EXPECT_EQ(image.pixel(1, 2),
                      qRgb(MadeGifColour(1).Red, MadeGifColour(1).Green, MadeGifColour(1).Blue));
        }
    }
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 0, 1}));
}

// A large GIF plays at the preview's size: the frames are composed and reduced aside, and the
// window only holds pictures that fit its box, while the animation goes on frame by frame.
TEST(GifSplitWindow, PlaysALargeGifAtThePreviewsSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("large.gif");
    ASSERT_TRUE(platform::WriteWholeFile(path, GifOfWholeFrames(3, 1600, 1200, [](int k, int x, int y) {
                                             return static_cast<std::uint8_t>(20 * k + (x / 400) +
                                                                              4 * (y / 400));
                                         })));
    DocFixture doc;
    platform::FakeUiServices ui;
    GifSplitWindow window(doc.state, &ui);
    window.show();
    OpenThroughTheButton(window, ui, path);
    ASSERT_TRUE(ui.messages.empty());
    const QWidget* box = window.AnimationBox()->parentWidget(); // the scroll area's viewport
    std::vector<size_t> order;
    for (size_t count = 1; count <= 4; ++count) {
        ASSERT_TRUE(WaitForFrames(window, count));
        const QImage image = window.AnimationBox()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        SCOPED_TRACE(count);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 300); // the box of a window of its first size
        EXPECT_LE(image.width(), box->width());
        EXPECT_LE(image.height(), box->height());
        EXPECT_NEAR(double(image.width()) / image.height(), 4.0 / 3.0, 0.02);
        // The middle of the top left block of the frame shown.
        const size_t k = window.ShownFrameIndex();
        const GifColorType c = MadeGifColour(static_cast<int>(20 * k));
        EXPECT_EQ(image.pixel(image.width() / 8, image.height() / 6), qRgb(c.Red, c.Green, c.Blue));
        order.push_back(k);
    }
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 0}));
}

namespace {

// `head`, then zeros up to `size` bytes, without writing them.
bool WriteSparse(const QString& path, const std::string& head, off_t size) {
    if (!platform::WriteWholeFile(path, head))
        return false;
    return ::truncate(QFile::encodeName(path).constData(), size) == 0;
}

} // namespace

// A chosen file is read only as far as a GIF can use it: one that is no GIF by its head (2 GiB of
// zeros, an empty file) or that is larger than the memory limit is refused when it is chosen,
// through the real button, saying why; the window then holds nothing to split.
TEST(GifSplitWindow, AFileNoGifCanComeFromIsRefusedWhenChosenSayingWhy) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::string head;
        off_t size;
        const char* reason;
    } cases[] = {
        {"big.gif", "", off_t{2} << 30, "不是GIF动画，或数据已损坏"},
        {"empty.gif", "", 0, "文件是空的"},
        {"text.gif", "GIF8 is not it", 14, "不是GIF动画，或数据已损坏"},
        {"large.gif", "GIF89a", off_t{2} << 20, "文件太大"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteSparse(path, c.head, c.size));
        DocFixture doc;
        doc.state.IniPath = dir.filePath("dravel.ini");
        ASSERT_TRUE(limit_test::SetDecodeLimit(doc.state.IniPath, 1));
        platform::FakeUiServices ui;
        GifSplitWindow window(doc.state, &ui);
        OpenThroughTheButton(window, ui, path);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("打开失败！"));
        EXPECT_TRUE(ui.messages[0].detail.contains(path)) << ui.messages[0].detail.toStdString();
        EXPECT_TRUE(ui.messages[0].detail.contains(QString::fromUtf8(c.reason)))
            << ui.messages[0].detail.toStdString();
        EXPECT_TRUE(window.GifSplitFile().isEmpty());
        QTest::mouseClick(window.SplitButton(), Qt::LeftButton);
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[1].text, QString::fromUtf8(kGifSplitOpenFirst));
    }
}

// The split takes the bytes read when the file was chosen: the file is read once, and what
// became of it since does not matter.
TEST(GifSplitWindow, SplitsWhatWasReadWhenChosen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    MadeGifFrame dot;
    ASSERT_TRUE(platform::WriteWholeFile(path, MakeGif(2, 2, {dot, dot})));
    DocFixture doc;
    platform::FakeUiServices ui;
    GifSplitWindow window(doc.state, &ui);
    OpenThroughTheButton(window, ui, path);
    ASSERT_TRUE(ui.messages.empty());
    ASSERT_TRUE(QFile::remove(path));
    QTest::mouseClick(window.SplitButton(), Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(kGifSplitDone));
    EXPECT_EQ(doc.state.ElementList.size(), 2u);
}

// 开始分解 through the real button: the frames come decoded from the work aside, and the
// window's thread moves them into the elements without decoding any of them again.
TEST(GifSplitWindow, TheSplitDecodesNothingOnTheWindowsThread) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.gif");
    ASSERT_TRUE(platform::WriteWholeFile(path, GifOfWholeFrames(4, 400, 300, [](int k, int x, int y) {
                                             return static_cast<std::uint8_t>((x * 131 + y * 71 + k * 37) &
                                                                              0xFF);
                                         })));
    DocFixture doc;
    platform::FakeUiServices ui;
    GifSplitWindow window(doc.state, &ui);
    OpenThroughTheButton(window, ui, path);
    ASSERT_TRUE(ui.messages.empty());
    const std::uint64_t decodes = platform::DecodeCounts().Decodes;
    QTest::mouseClick(window.SplitButton(), Qt::LeftButton);
    EXPECT_EQ(platform::DecodeCounts().Decodes, decodes);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(kGifSplitDone));
    ASSERT_EQ(doc.state.ElementList.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        ElementRecord& e = doc.state.Element(n);
        ASSERT_FALSE(e.Bitmap.IsEmpty()) << n;
        EXPECT_EQ(e.Bitmap.GetImageWidth(), 400);
        EXPECT_EQ(PictureBytesToImage(e.PictureBytes).convertToFormat(QImage::Format_ARGB32).pixel(5, 7),
                  static_cast<QRgb>(e.Bitmap.BitmapGetPixel(5, 7)))
            << n;
    }
}

// The preview's frames are made aside and stop between a frame's rows; a frame stopped part-way
// leaves nothing half-drawn behind: the next one asked is the first, whole.
TEST(GifSplitPreview, AFrameStoppedPartWayIsMadeAgainWhole) {
    MadeGifFrame first;
    first.width = 16;
    first.height = 12;
    first.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>((x + y * 3) % 5);
    };
    MadeGifFrame second = first;
    second.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>((x * 2 + y) % 7 + 8);
    };
    const platform::GifReadResult read = platform::ReadGifAnimation(MakeGif(16, 12, {first, second}));
    ASSERT_TRUE(read.ok) << read.error;
    const std::vector<QImage> expected = platform::ComposeGifFrames(read.animation);
    const QSize box(100, 100);
    std::unique_ptr<platform::GifCompositor> compositor;
    ASSERT_EQ(gifsplit::ComposePreviewFrame(compositor, read.animation, box).Picture, expected[0]);
    {
        std::stop_source stop;
        int rows = 0;
        const platform::StopStepWatch watch([&](platform::StopStep step) {
            if (step == platform::StopStep::Row && ++rows == 5)
                stop.request_stop();
        });
        EXPECT_TRUE(gifsplit::ComposePreviewFrame(compositor, read.animation, box, stop.get_token())
                        .Picture.isNull());
        EXPECT_EQ(rows, 5);
    }
    const gifsplit::PreviewFrame again = gifsplit::ComposePreviewFrame(compositor, read.animation, box);
    EXPECT_EQ(again.Index, 0u);
    EXPECT_EQ(again.Picture, expected[0]);
    EXPECT_EQ(gifsplit::ComposePreviewFrame(compositor, read.animation, box).Picture, expected[1]);
}
