// A picture from outside is measured once and decoded once on its way in, and what takes it keeps
// the picture as the door decoded it: the door's own decoding, a paste, and the pictures of an
// opened draft. The decoder's counters tell how often it was asked.
#include "doc_fixture.h"

#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/pictures/clipboard_paste.h"
#include "document/pictures/outside_picture.h"
#include "platform/pictures/first_frame_in_box.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/progress/work_progress.h"
#include "platform/ui/fake_ui_services.h"
#include "support/gif_maker.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

// What the decoder was asked between its making and Asked().
class DecoderAsked {
public:
    platform::PictureDecodeCounts Asked() const {
        const platform::PictureDecodeCounts now = platform::DecodeCounts();
        return {now.Measures - before_.Measures, now.Decodes - before_.Decodes};
    }

private:
    platform::PictureDecodeCounts before_ = platform::DecodeCounts();
};

std::string TwoFrameGif() {
    MadeGifFrame first;
    first.width = 6;
    first.height = 4;
    first.pixel = [](int, int) {
        return std::uint8_t(1);
    };
    MadeGifFrame second = first;
    second.pixel = [](int, int) {
        return std::uint8_t(2);
    };
    return MakeGif(6, 4, {first, second});
}

int FrameCount(GdiplusImage& image) {
    std::vector<std::string> dimensions;
    if (image.IsEmpty() || !image.ImageGetFrameDimensionsList(dimensions) || dimensions.empty())
        return 0;
    return image.ImageGetFrameCount(dimensions[0]);
}

// The colour of GIF index i as a picture shows it.
QRgb GifColour(int i) {
    const GifColorType c = MadeGifColour(i);
    return qRgb(c.Red, c.Green, c.Blue);
}

QRgb Pixel(GdiplusBitmap& bitmap, int x, int y) {
    return static_cast<QRgb>(bitmap.BitmapGetPixel(x, y));
}

TEST(PictureTakenOnce, TheDecoderDecodesWhatWasMeasuredWithoutMeasuringAgain) {
    const std::string png = SolidPngBytes(Qt::blue, 7, 3);
    const platform::MeasuredPicture measured = platform::Measure(png);
    const DecoderAsked asked;
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::Decode(measured, png, picture));
    EXPECT_EQ(asked.Asked().Measures, 0u);
    EXPECT_EQ(asked.Asked().Decodes, 1u);
    ASSERT_EQ(picture.frames.size(), 1u);
    EXPECT_EQ(picture.frames.front().pixel(3, 1), qRgb(0, 0, 255));
}

// A measure holds nothing of the bytes it measured: it outlives them, and the decoder is handed the
// bytes again. Bytes of another length than those measured are refused, not read where the measure
// says (a JPEG's scans, a GIF's frames, a TIFF's strips lie at offsets of the bytes measured).
TEST(PictureTakenOnce, DecodingTakesTheBytesAndRefusesOthersThanThoseMeasured) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a PNG", SolidPngBytes(Qt::red, 6, 4)},
        {"a GIF", TwoFrameGif()},
        {"a JPEG", PictureFileBytes(QImage(64, 48, QImage::Format_RGB32), "JPEG")},
        {"a TIFF", PictureFileBytes(QImage(6, 4, QImage::Format_RGB32), "TIFF")},
        {"a BMP", PictureFileBytes(QImage(6, 4, QImage::Format_RGB32), "BMP")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MeasuredPicture measured;
        {
            const std::string gone = c.bytes; // freed before the decoding
            measured = platform::Measure(gone);
        }
        ASSERT_TRUE(measured.Bounds.Readable);
        platform::DecodedPicture picture;
        ASSERT_TRUE(platform::Decode(measured, c.bytes, picture));
        EXPECT_EQ(static_cast<std::uint64_t>(picture.frames.front().width()), measured.Bounds.Width);
        QImage first;
        EXPECT_TRUE(platform::DecodeFirstFrame(measured, c.bytes, first));
        EXPECT_TRUE(platform::DecodeFirstFrameInBox(measured, c.bytes, QSize(8, 8), first));

        for (const std::string& other : {c.bytes.substr(0, c.bytes.size() / 2), c.bytes + c.bytes}) {
            QString why;
            EXPECT_FALSE(platform::Decode(measured, other, picture, &why));
            EXPECT_TRUE(picture.frames.empty());
            EXPECT_EQ(why, QStringLiteral("not the bytes that were measured"));
            EXPECT_FALSE(platform::DecodeFirstFrame(measured, other, first));
            EXPECT_FALSE(platform::DecodeFirstFrameInBox(measured, other, QSize(8, 8), first));
            EXPECT_TRUE(first.isNull());
            const PictureCharge charge{};
            EXPECT_FALSE(DecodeChargedPicture(measured, other, charge, "图片").Charge.Ok());
        }
    }
}

// The bitmap holds every frame, its pixels right; the charge counts its pixels and the file's bytes
// held beside them, and is what the budget lost.
TEST(PictureTakenOnce, TheDoorHandsBackTheDecodedPictureWithItsCharge) {
    const struct {
        const char* name;
        std::string bytes;
        int frames;
        QRgb colour; // of pixel (2, 1)
    } cases[] = {
        {"a PNG", SolidPngBytes(Qt::red, 5, 4), 1, qRgb(255, 0, 0)},
        {"a GIF of two frames", TwoFrameGif(), 2, GifColour(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeBudget budget(std::uint64_t{1} << 20);
        const DecoderAsked asked;
        TakenPicture taken = TakeOutsidePicture(c.bytes, budget, "图片");
        ASSERT_TRUE(taken.Charge.Ok()) << taken.Charge.Message;
        EXPECT_EQ(asked.Asked().Measures, 1u);
        EXPECT_EQ(asked.Asked().Decodes, 1u);
        EXPECT_EQ(FrameCount(taken.Bitmap), c.frames);
        EXPECT_EQ(Pixel(taken.Bitmap, 2, 1) | 0xFF000000u, c.colour | 0xFF000000u);
        const std::uint64_t pixels = static_cast<std::uint64_t>(taken.Charge.Width * taken.Charge.Height * 4);
        EXPECT_GE(taken.Charge.Bytes, pixels + c.bytes.size());
        EXPECT_EQ(budget.Used(), taken.Charge.Bytes);
    }
    DecodeBudget tight(5 * 4 * 4); // the pixels fit, not the bytes beside them
    const TakenPicture refused = TakeOutsidePicture(SolidPngBytes(Qt::red, 5, 4), tight, "图片");
    EXPECT_EQ(refused.Charge.Refusal, PictureRefusal::TooLarge);
    EXPECT_TRUE(refused.Bitmap.IsEmpty());
    EXPECT_EQ(tight.Used(), 0u);
}

TEST(PictureTakenOnce, APastedPictureIsTheOneTheDoorDecoded) {
    auto* offered = new QMimeData;
    const std::string png = SolidPngBytes(Qt::green, 9, 6);
    offered->setData(QStringLiteral("image/png"), QByteArray(png.data(), static_cast<qsizetype>(png.size())));
    QGuiApplication::clipboard()->setMimeData(offered);
    DocFixture doc;
    const DecoderAsked asked;
    EXPECT_EQ(PasteClipboardPicture(doc.state), "");
    EXPECT_EQ(asked.Asked().Measures, 1u);
    EXPECT_EQ(asked.Asked().Decodes, 1u);
    ASSERT_EQ(doc.state.ElementList.size(), 1u);
    ElementRecord& pasted = doc.state.Element(1);
    EXPECT_EQ(pasted.PictureBytes, png);
    EXPECT_EQ(pasted.States.front().Width, 9);
    EXPECT_EQ(pasted.States.front().Height, 6);
    EXPECT_EQ(Pixel(pasted.Bitmap, 4, 3), 0xFF00FF00u);
    EXPECT_EQ(pasted.Image.GetImageWidth(), 9);
    QGuiApplication::clipboard()->clear();
}

// A pasted picture is decoded aside: the window's progress keeps being asked while it decodes, and
// 取消 then pastes nothing and ends the work.
TEST(PictureTakenOnce, APastedPictureDecodesAsideAndACancelEndsIt) {
    const std::string bmp = limit_test::RunLengthBmp(8192, 8192); // 64 bytes, 256 MB decoded
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "pasted");
        auto* offered = new QMimeData;
        offered->setData(QStringLiteral("image/bmp"),
                         QByteArray(bmp.data(), static_cast<qsizetype>(bmp.size())));
        QGuiApplication::clipboard()->setMimeData(offered);
        DocFixture doc;
        platform::FakeUiServices ui;
        const std::uint64_t decodesBefore = platform::DecodeCounts().Decodes;
        int askedWhileDecoding = 0;
        PasteClipboardPicture(doc.state, ui, [&](double) {
            if (platform::DecodeCounts().Decodes == decodesBefore)
                return true;
            ++askedWhileDecoding;
            return !cancel;
        });
        EXPECT_GE(askedWhileDecoding, 1) << "the window was never asked while the picture decoded";
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(doc.state.ElementList.size(), cancel ? 0u : 1u);
        EXPECT_TRUE(platform::WaitForWorkAside(std::chrono::seconds(10)));
    }
    QGuiApplication::clipboard()->clear();
}

// Every picture of a draft (an element's, a segment's, the background) is measured when the draft
// is read and charged, and decoded from that measure when it is opened.
TEST(PictureTakenOnce, AnOpenedDraftMeasuresAndDecodesEachPictureOnce) {
    DocFixture from;
    from.state.CanvasSettings.Width = 100;
    from.state.CanvasSettings.Height = 80;
    CreateElement(from.state, {SolidPngBytes(Qt::red, 8, 8)});
    CreateElementOptions segment;
    segment.asSegment = 1;
    CreateElement(from.state, {TwoFrameGif(), SolidPngBytes(Qt::blue, 6, 4)}, segment);
    from.state.CanvasSettings.FitMode = 1;
    from.state.CanvasSettings.BackPictureBytes = SolidPngBytes(Qt::yellow, 4, 4);
    const std::string text = DraftWriter(from.state, DraftWindowValues{700, 500, 140, 100, "10"});

    DocFixture to;
    const DecoderAsked asked;
    DraftReadResult read = ReadDraftText(text);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_TRUE(ApplyDraftDocument(to.state, std::move(read.Document), nullptr).empty());
    EXPECT_EQ(asked.Asked().Measures, 4u);
    EXPECT_EQ(asked.Asked().Decodes, 4u);

    ASSERT_EQ(to.state.ElementList.size(), 2u);
    EXPECT_EQ(Pixel(to.state.Element(1).Bitmap, 7, 7), 0xFFFF0000u);
    std::vector<AnimationFrame>& frames = to.state.Element(2).SegmentFrames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Pixel(frames[0].Bitmap, 5, 3) | 0xFF000000u, GifColour(1) | 0xFF000000u);
    EXPECT_EQ(Pixel(frames[1].Bitmap, 5, 3), 0xFF0000FFu);
    EXPECT_EQ(to.state.CanvasSettings.BackPicture.GetImageWidth(), 4);
    // What opened is what a save writes again.
    EXPECT_EQ(DraftWriter(to.state, DraftWindowValues{700, 500, 140, 100, "10"}), text);
}

} // namespace
