// How long a stop takes to end a picture's decoding: a run-length BMP of 64 bytes declaring
// 16384 x 16384 (1 GB at 32 bits a pixel), and 16000 x 12000 JPEGs, one baseline and one
// progressive (768 MB each), are decoded while another thread asks the stop after the given
// milliseconds, as the progress window's 取消 does. The time measured runs from the stop to the
// decoding's end. Counter: "finished" (1 when the decoding ended before the stop came, so the time
// measured is no stop's).
#include "platform/pictures/image_decode.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <thread>

namespace {

// 62 bytes of header and colours, then the end of the bitmap: every pixel index 0.
std::string LargeEmptyRunLengthBmp() {
    std::string b = "BM";
    const auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(64, 4);
    put(0, 4);
    put(62, 4);
    put(40, 4);
    put(16384, 4);
    put(16384, 4);
    put(1, 2); // planes
    put(8, 2); // bits a pixel
    put(1, 4); // BI_RLE8
    put(2, 4);
    put(2835, 4);
    put(2835, 4);
    put(2, 4); // colours used
    put(0, 4);
    put(0x336699, 4);
    put(0xFFFFFF, 4);
    return b + std::string("\0\1", 2);
}

// A 16000 x 12000 JPEG of a finely varied pattern (as a photo costs to decode, not a flat
// colour the library skips through), baseline or progressive.
std::string LargeJpeg(bool progressive) {
    QImage image(16000, 12000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (y * 5 + x / 3) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes.toStdString();
}

// Decodes `bytes` while another thread asks the stop after state.range(0) milliseconds.
void TimeFromStopToEnd(benchmark::State& state, const std::string& bytes) {
    const platform::MeasuredPicture measured = platform::Measure(bytes);
    if (!measured.Bounds.Problem.empty()) {
        state.SkipWithError(measured.Bounds.Problem.c_str());
        return;
    }
    const auto delay = std::chrono::milliseconds(state.range(0));
    int finished = 0;
    for (auto _ : state) {
        std::stop_source source;
        std::atomic<std::chrono::steady_clock::time_point::rep> stoppedAt{0};
        std::jthread stopper([&] {
            std::this_thread::sleep_for(delay);
            stoppedAt = std::chrono::steady_clock::now().time_since_epoch().count();
            source.request_stop();
        });
        platform::DecodedPicture picture;
        const bool decoded = platform::Decode(measured, bytes, picture, nullptr,
                                              platform::DecodeFrames::Every, source.get_token());
        const auto ended = std::chrono::steady_clock::now();
        stopper.join();
        const std::chrono::steady_clock::time_point stopped{
            std::chrono::steady_clock::duration(stoppedAt.load())};
        if (decoded || ended < stopped) {
            ++finished;
            state.SetIterationTime(0);
        } else {
            state.SetIterationTime(std::chrono::duration<double>(ended - stopped).count());
        }
    }
    state.counters["finished"] = finished;
}

void BM_StopEndsLargeRunLengthBmp(benchmark::State& state) {
    TimeFromStopToEnd(state, LargeEmptyRunLengthBmp());
}
BENCHMARK(BM_StopEndsLargeRunLengthBmp)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Both JPEGs are run alike: a stop after 200 ms, two runs.
void JpegStops(benchmark::internal::Benchmark* b) {
    b->Arg(200)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
}

void BM_StopEndsLargeBaselineJpeg(benchmark::State& state) {
    static const std::string bytes = LargeJpeg(false);
    TimeFromStopToEnd(state, bytes);
}
BENCHMARK(BM_StopEndsLargeBaselineJpeg)->Apply(JpegStops);

void BM_StopEndsLargeProgressiveJpeg(benchmark::State& state) {
    static const std::string bytes = LargeJpeg(true);
    TimeFromStopToEnd(state, bytes);
}
BENCHMARK(BM_StopEndsLargeProgressiveJpeg)->Apply(JpegStops);

} // namespace
