// A decoded picture on the clipboard: the window's thread only takes a reference to its pixels,
// and the BMP an element keeps is written from them aside, where a stop ends it.
#include "doc_fixture.h"
#include "document/pictures/clipboard_paste.h"
#include "document/pictures/clipboard_picture.h"
#include "document/pictures/picture_loading.h"
#include "platform/pictures/image_decode.h"
#include "platform/progress/work_progress.h"
#include "platform/ui/fake_ui_services.h"
#include "support/test_pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <stop_token>
#include <utility>

namespace {

constexpr std::uint64_t kRoomy = std::uint64_t{1} << 30;

QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    std::mt19937 random(5);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<QRgb>(random());
    }
    return image;
}

} // namespace

// Whatever its pixel format, the offered half hands over the clipboard's own pixels (no BMP, no
// copy), and the BMP written aside is the one a whole conversion writes: rows in bands cover the
// picture, the last band short.
TEST(ClipboardPicture, ImageDataBecomesBytesAsideFromTheClipboardsOwnPixels) {
    const struct {
        const char* name;
        QImage::Format format;
    } cases[] = {
        {"32 bits", QImage::Format_RGB32},
        {"with alpha", QImage::Format_ARGB32},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"24 bits", QImage::Format_RGB888},
        {"16 bits", QImage::Format_RGB16},
        {"indexed", QImage::Format_Indexed8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage source = Noise(37, 150).convertToFormat(c.format);
        QMimeData data;
        data.setImageData(source);
        ClipboardPictureBytes offered = OfferedClipboardPicture(data, kRoomy);
        EXPECT_TRUE(offered.Bytes.empty()) << "the BMP was written on the window's thread";
        EXPECT_TRUE(offered.Refusal.empty());
        EXPECT_TRUE(offered.Charged);
        ASSERT_FALSE(offered.Image.isNull());
        EXPECT_EQ(std::as_const(offered.Image).constBits(), source.constBits()) << "the pixels were copied";

        DecodeClipboardPicture(offered, kRoomy);
        EXPECT_TRUE(offered.Image.isNull()) << "the clipboard's pixels are still held";
        EXPECT_TRUE(offered.Refusal.empty());
        EXPECT_EQ(offered.Bytes, ImageToBmpBytes(source));
        ASSERT_FALSE(offered.Bitmap.IsEmpty());
        const QImage shown = source.convertToFormat(QImage::Format_RGB32);
        for (const QPoint at : {QPoint(0, 0), QPoint(36, 63), QPoint(20, 64), QPoint(36, 149)})
            EXPECT_EQ(static_cast<QRgb>(offered.Bitmap.BitmapGetPixel(at.x(), at.y())) & 0xFFFFFFu,
                      shown.pixel(at) & 0xFFFFFFu)
                << at.x() << "," << at.y();
    }
}

// A picture file's bytes are the clipboard's own until they are copied aside for the element.
TEST(ClipboardPicture, FileBytesAreCopiedAsideFromTheClipboardsOwn) {
    const std::string png = PictureFileBytes(Noise(30, 20), "PNG");
    const QByteArray file(png.data(), static_cast<qsizetype>(png.size()));
    QMimeData data;
    data.setData(QStringLiteral("image/png"), file);
    ClipboardPictureBytes offered = OfferedClipboardPicture(data, kRoomy);
    EXPECT_TRUE(offered.Bytes.empty()) << "the bytes were copied on the window's thread";
    EXPECT_TRUE(offered.Refusal.empty());
    EXPECT_EQ(std::as_const(offered.File).constData(), file.constData()) << "the bytes were copied";

    DecodeClipboardPicture(offered, kRoomy);
    EXPECT_TRUE(offered.File.isEmpty()) << "the clipboard's bytes are still held";
    EXPECT_EQ(offered.Bytes, png);
    ASSERT_FALSE(offered.Bitmap.IsEmpty());
    EXPECT_EQ(offered.Bitmap.GetImageWidth(), 30);
}

// Image data beyond the limit is refused on the window's thread, before anything is written, and
// keeps no reference to the clipboard's pixels.
TEST(ClipboardPicture, ImageDataBeyondTheLimitIsRefusedBeforeTheBytes) {
    QMimeData data;
    data.setImageData(Noise(600, 600));
    const ClipboardPictureBytes offered = OfferedClipboardPicture(data, std::uint64_t{1} << 20);
    EXPECT_EQ(offered.Refusal.rfind("剪贴板中的图片（600×600）需要 ", 0), 0u) << offered.Refusal;
    EXPECT_TRUE(offered.Image.isNull());
    EXPECT_TRUE(offered.Bytes.empty());
}

// A stop asked while image data is made into bytes ends the writing and leaves nothing: no
// bytes, no pixels held, no refusal to show.
TEST(ClipboardPicture, AStopWhileImageDataIsWrittenLeavesNothing) {
    const QImage source = Noise(64, 64).convertToFormat(QImage::Format_RGB888);
    QMimeData data;
    data.setImageData(source);
    ClipboardPictureBytes offered = OfferedClipboardPicture(data, kRoomy);
    ASSERT_FALSE(offered.Image.isNull());
    std::stop_source stop;
    stop.request_stop();
    const std::uint64_t measured = platform::DecodeCounts().Measures;
    DecodeClipboardPicture(offered, kRoomy, stop.get_token());
    EXPECT_EQ(platform::DecodeCounts().Measures, measured) << "the BMP was written and handed on";
    EXPECT_TRUE(offered.Bytes.empty());
    EXPECT_TRUE(offered.Bitmap.IsEmpty());
    EXPECT_TRUE(offered.Image.isNull());
    EXPECT_TRUE(offered.Refusal.empty());
}

// 取消 while the picture is made into bytes and decoded aside pastes nothing, says nothing, and
// the work ends.
TEST(ClipboardPicture, CancellingThePasteOfImageDataPastesNothing) {
    QGuiApplication::clipboard()->setImage(Noise(2000, 1500));
    DocFixture doc;
    platform::FakeUiServices ui;
    int asked = 0;
    PasteClipboardPicture(doc.state, ui, [&](double) { return ++asked < 2; }); // 取消 once it is under way
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(doc.state.ElementList.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(platform::WaitForWorkAside(std::chrono::seconds(10)));
    QGuiApplication::clipboard()->clear();
}
