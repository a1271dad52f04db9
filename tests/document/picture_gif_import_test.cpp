// GIF animations and clipboard pictures becoming picture elements.
#include "doc_fixture.h"

#include "document/pictures/gif_import.h"
#include "document/pictures/picture_loading.h"
#include "platform/ui/fake_ui_services.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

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
    const QImage first = PictureBytesToImage(gif->Pictures[0]);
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
    ImportGifAnimation(doc.state, ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("打开失败！"));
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
