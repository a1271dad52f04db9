// A picture decoding asked to stop while it runs ends at the next row, read, frame or page and
// keeps nothing, whatever the format: the stop is asked from inside the decoding, at a step
// counted by a watch, so no clock decides.

#include "platform/gif/gif_reader.h"
#include "platform/pictures/first_frame_in_box.h"
#include "platform/pictures/gif_picture.h"
#include "platform/pictures/image_decode.h"
#include "platform/threads/stop_steps.h"
#include "support/gif_maker.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"
#include "support/tiff_maker.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using platform::StopStep;

// An RLE8 BMP of `width` x `height` whose rows hold nothing but their ends (they read as palette
// index 0): a few bytes a row that decode to a large picture.
std::string EmptyRowsRunLengthBmp(uint32_t width, uint32_t height) {
    std::string data;
    for (uint32_t row = 0; row < height; ++row)
        data += std::string("\0\0", 2);
    data += std::string("\0\1", 2);
    return limit_test::RunLengthBmpOf(width, height, data, {0x336699, 0xFFFFFF});
}

QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (seed >> 8);
        }
    }
    return image;
}

// A PNG of one colour written without compression: megabytes read a piece at a time, built at
// once.
std::string StoredPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(100); // compression level 0
    writer.write(image);
    return bytes.toStdString();
}

std::string ProgressiveJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes.toStdString();
}

std::string ThreePageTiff() {
    std::vector<MadeTiffPage> pages;
    for (const QRgb colour : {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)}) {
        MadeTiffPage page = SolidRgbTiffPage(64, 64, colour);
        page.rowsPerStrip = 4;
        pages.push_back(page);
    }
    return MadeTiff(pages);
}

std::string FiveFrameGif() {
    std::vector<MadeGifFrame> frames(5);
    for (size_t k = 0; k < frames.size(); ++k) {
        frames[k].width = 48;
        frames[k].height = 48;
        frames[k].pixel = [k](int x, int y) {
            return static_cast<std::uint8_t>(x + y + int(k));
        };
    }
    return MakeGif(48, 48, frames);
}

// Counts the steps the decoders take on this thread, and asks the stop at the `at`th step of
// kind `kind` (never when `at` is 0).
class StopAtStep {
public:
    StopAtStep(StopStep kind, int at)
        : watch_([this, kind, at](StopStep step) {
              ++(stopped_ ? after_ : before_)[step];
              if (step == kind && before_[step] == at) {
                  source_.request_stop();
                  stopped_ = true;
              }
          }) {}

    std::stop_token Token() const { return source_.get_token(); }
    bool Stopped() const { return stopped_; }
    int Before(StopStep kind) { return before_[kind]; }
    int Total() const { return Sum(before_) + After(); }
    // Steps after the one that saw the stop.
    int After() const { return Sum(after_); }

private:
    static int Sum(const std::map<StopStep, int>& steps) {
        int sum = 0;
        for (const auto& [kind, count] : steps)
            sum += count;
        return sum;
    }

    std::stop_source source_;
    bool stopped_ = false;
    std::map<StopStep, int> before_;
    std::map<StopStep, int> after_;
    platform::StopStepWatch watch_;
};

struct StopCase {
    const char* name;
    std::string bytes;
    StopStep kind;
    int at;         // the step the stop is asked at
    int stepsAfter; // at most this many steps after it: a library may ask once more before it gives up
};

std::vector<StopCase> StopCases() {
    return {
        {"plain BMP, between rows", PictureFileBytes(Noise(300, 200), "BMP"), StopStep::Row, 50, 0},
        {"run-length BMP, between rows", EmptyRowsRunLengthBmp(4096, 4096), StopStep::Row, 1000, 0},
        // 64 bytes a picture of 64 MB: the rows no code reaches are filled, and that stops too.
        {"run-length BMP, between rows filled after its end", limit_test::RunLengthBmp(4096, 4096),
         StopStep::Row, 2000, 0},
        {"PNG, between reads", StoredPng(600, 600), StopStep::Read, 20, 1},
        {"JPEG, between row groups", PictureFileBytes(Noise(400, 400), "JPEG"), StopStep::Row, 5, 0},
        // Its scans are all read before the first row comes out: the stop is looked at while they are.
        {"progressive JPEG, while its scans are read", ProgressiveJpeg(Noise(400, 400)), StopStep::Read, 100,
         0},
        {"TIFF, between strips of its first page", ThreePageTiff(), StopStep::Read, 24, 1},
        {"TIFF, between pages", ThreePageTiff(), StopStep::Page, 1, 0},
        {"GIF, between frames", FiveFrameGif(), StopStep::Frame, 4, 0},
        {"GIF, between rows", FiveFrameGif(), StopStep::Row, 70, 0},
    };
}

TEST(DecodeStop, AStopAskedWhileDecodingEndsItAtTheNextStepAndKeepsNothing) {
    for (const StopCase& c : StopCases()) {
        SCOPED_TRACE(c.name);
        const platform::MeasuredPicture measured = platform::Measure(c.bytes);
        // Unstopped, the picture decodes, and takes more steps than the stop leaves it.
        int unstopped = 0;
        {
            StopAtStep count(c.kind, 0);
            platform::DecodedPicture whole;
            ASSERT_TRUE(platform::Decode(measured, c.bytes, whole, nullptr, platform::DecodeFrames::Every,
                                         count.Token()));
            ASSERT_FALSE(whole.frames.empty());
            unstopped = count.Before(c.kind);
        }
        ASSERT_GT(unstopped, c.at + c.stepsAfter);

        StopAtStep stop(c.kind, c.at);
        platform::DecodedPicture picture;
        QString why;
        EXPECT_FALSE(
            platform::Decode(measured, c.bytes, picture, &why, platform::DecodeFrames::Every, stop.Token()));
        ASSERT_TRUE(stop.Stopped());
        EXPECT_LE(stop.After(), c.stepsAfter);
        EXPECT_TRUE(picture.frames.empty());
        EXPECT_FALSE(picture.framesOnDemand);
        EXPECT_EQ(why, "the decoding was stopped");
    }
}

TEST(DecodeStop, AStopAskedBeforeDecodesNothing) {
    std::stop_source source;
    source.request_stop();
    for (const StopCase& c : StopCases()) {
        SCOPED_TRACE(c.name);
        const platform::MeasuredPicture measured = platform::Measure(c.bytes);
        StopAtStep count(c.kind, 0);
        platform::DecodedPicture picture;
        EXPECT_FALSE(platform::Decode(measured, c.bytes, picture, nullptr, platform::DecodeFrames::Every,
                                      source.get_token()));
        EXPECT_TRUE(picture.frames.empty());
        QImage first;
        EXPECT_FALSE(platform::DecodeFirstFrame(measured, c.bytes, first, nullptr, source.get_token()));
        EXPECT_FALSE(platform::DecodeFirstFrameInBox(measured, c.bytes, QSize(40, 40), first, nullptr,
                                                     source.get_token()));
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(count.Total(), 0);
    }
}

// A JPEG more than twice the box is decoded by the JPEG library at a scale of its own.
TEST(DecodeStop, AJpegDecodedToItsBoxStopsBetweenRowGroups) {
    const std::string bytes = PictureFileBytes(Noise(400, 400), "JPEG");
    const platform::MeasuredPicture measured = platform::Measure(bytes);
    StopAtStep stop(StopStep::Row, 5);
    QImage image;
    EXPECT_FALSE(
        platform::DecodeFirstFrameInBox(measured, bytes, QSize(50, 50), image, nullptr, stop.Token()));
    ASSERT_TRUE(stop.Stopped());
    EXPECT_EQ(stop.After(), 0);
    EXPECT_TRUE(image.isNull());
}

// What the GIF import and split read: every frame with its indices, or nothing once stopped.
TEST(DecodeStop, AGifAnimationReadStopsBetweenFramesAndRows) {
    const std::string bytes = FiveFrameGif();
    for (const auto& [kind, at] : {std::pair{StopStep::Frame, 3}, std::pair{StopStep::Row, 100}}) {
        StopAtStep stop(kind, at);
        const platform::GifReadResult read = platform::ReadGifAnimation(bytes, {}, stop.Token());
        ASSERT_TRUE(stop.Stopped());
        EXPECT_EQ(stop.After(), 0);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.stopped);
        EXPECT_TRUE(read.animation.frames.empty());
    }
    const platform::GifReadResult whole = platform::ReadGifAnimation(bytes, {}, std::stop_token());
    EXPECT_TRUE(whole.ok);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.animation.frames.size(), 5u);
}

} // namespace
