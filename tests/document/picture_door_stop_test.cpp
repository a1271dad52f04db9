// A picture the user stops while it decodes is refused as stopped in every way of the door, never
// as damaged or too large, and nothing of it is kept. The stop is asked from inside the decoding,
// at a step a watch counts.

#include "document/pictures/outside_picture.h"
#include "platform/threads/stop_steps.h"
#include "support/gif_maker.h"
#include "support/test_pictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using platform::StopStep;

constexpr std::uint64_t kMiB = 1024 * 1024;

// Channels vary with x and y, so the encoded picture is not a flat fill and has many rows of real
// data to decode.
QImage Stripes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 7 + y * 3) & 0xFF, (x * y) & 0xFF, (x ^ y) & 0xFF);
    }
    return image;
}

// Three 40 × 30 frames, each covering the whole screen.
std::string ThreeFrameGif() {
    std::vector<MadeGifFrame> frames(3);
    for (MadeGifFrame& frame : frames) {
        frame.width = 40;
        frame.height = 30;
    }
    return MakeGif(40, 30, frames);
}

// The door's ways, each with the stop token handed down.
struct Way {
    // Shown in SCOPED_TRACE to tell which way failed.
    const char* name;
    // The refusal and whether anything was kept.
    std::function<PictureCharge(std::string_view, DecodeBudget&, const std::stop_token&, bool& kept)> take;
};

// Four ways: the first frame without a box and in a 40 × 40 box, the whole picture, and a separate
// measure, charge and decode. In each, kept is set to whether a non-empty image or bitmap came
// back.
std::vector<Way> Ways() {
    return {
        {"the first frame",
         [](std::string_view bytes, DecodeBudget& budget, const std::stop_token& stop, bool& kept) {
             const OutsidePicture picture = DecodeOutsidePicture(bytes, budget, "图片", QSize(), stop);
             kept = !picture.Image.isNull();
             return picture.Charge;
         }},
        {"the first frame in a box",
         [](std::string_view bytes, DecodeBudget& budget, const std::stop_token& stop, bool& kept) {
             const OutsidePicture picture = DecodeOutsidePicture(bytes, budget, "图片", QSize(40, 40), stop);
             kept = !picture.Image.isNull();
             return picture.Charge;
         }},
        {"the whole picture",
         [](std::string_view bytes, DecodeBudget& budget, const std::stop_token& stop, bool& kept) {
             const TakenPicture picture = TakeOutsidePicture(bytes, budget, "图片", stop);
             kept = !picture.Bitmap.IsEmpty();
             return picture.Charge;
         }},
        {"the picture charged before",
         [](std::string_view bytes, DecodeBudget& budget, const std::stop_token& stop, bool& kept) {
             const platform::MeasuredPicture measured = platform::Measure(bytes);
             const PictureCharge charge = ChargePicture(measured.Bounds, budget, "图片", bytes.size());
             // The charge is taken before decoding, so a stop can only land during the decode that
             // follows it.
             const TakenPicture picture = DecodeChargedPicture(measured, bytes, charge, "图片", stop);
             kept = !picture.Bitmap.IsEmpty();
             return picture.Charge;
         }},
    };
}

TEST(PictureDoorStop, AStopWhileDecodingIsRefusedAsStoppedInEveryWay) {
    const struct {
        const char* name;
        std::string bytes;
        StopStep kind;
        int at;
    } pictures[] = {
        {"a BMP, between rows", PictureFileBytes(Stripes(300, 200), "BMP"), StopStep::Row, 20},
        {"a JPEG, between row groups", PictureFileBytes(Stripes(400, 400), "JPEG"), StopStep::Row, 2},
        {"a GIF, between rows", ThreeFrameGif(), StopStep::Row, 10},
    };
    for (const auto& p : pictures) {
        for (const Way& way : Ways()) {
            SCOPED_TRACE(std::string(p.name) + ", " + way.name);
            std::stop_source source;
            int steps = 0;
            // Only steps of the case's kind are counted, and the stop is asked at the p.at-th one,
            // for example the 20th row of the BMP, so it comes in the middle of decoding.
            const platform::StopStepWatch watch([&](StopStep step) {
                if (step == p.kind && ++steps == p.at)
                    source.request_stop();
            });
            // 64 MiB is far more than any of these pictures needs (at most 400 × 400 × 4 = 640,000
            // bytes), so a refusal can only come from the stop.
            DecodeBudget budget(64 * kMiB);
            // Starts true so that each way has to report false itself.
            bool kept = true;
            const PictureCharge charge = way.take(p.bytes, budget, source.get_token(), kept);
            // If decoding finished before the p.at-th step, no stop was asked and the checks below
            // would test nothing.
            ASSERT_TRUE(source.stop_requested()) << "the decoding ended before the stop";
            EXPECT_EQ(charge.Refusal, PictureRefusal::Stopped);
            // The message is the same whatever the way and whatever the picture's format.
            EXPECT_EQ(charge.Message, "图片的读取已取消。");
            EXPECT_FALSE(kept);
        }
    }
}

TEST(PictureDoorStop, AStopBeforeDecodingIsRefusedAsStoppedInEveryWay) {
    std::stop_source source;
    // Asked before any way runs; the same token then serves every way.
    source.request_stop();
    for (const Way& way : Ways()) {
        SCOPED_TRACE(way.name);
        DecodeBudget budget(64 * kMiB);
        bool kept = true;
        const PictureCharge charge =
            way.take(SolidPngBytes(Qt::red, 30, 20), budget, source.get_token(), kept);
        EXPECT_EQ(charge.Refusal, PictureRefusal::Stopped);
        EXPECT_FALSE(kept);
    }
}

} // namespace
