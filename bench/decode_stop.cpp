// How long a stop takes to end a picture's decoding: a run-length BMP of 64 bytes declaring
// 16384 x 16384 (256 MB at 8 bits a pixel, 1 GB once turned to 32) is decoded while another thread
// asks the stop after the given milliseconds, as the progress window's 取消 does. The time
// measured runs from the stop to the decoding's end. Counter: "finished" (1 when the decoding
// ended before the stop came, so the time measured is no stop's).
#include "platform/pictures/image_decode.h"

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

void BM_StopEndsLargeRunLengthBmp(benchmark::State& state) {
    const std::string bytes = LargeEmptyRunLengthBmp();
    const platform::MeasuredPicture measured = platform::Measure(bytes);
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
BENCHMARK(BM_StopEndsLargeRunLengthBmp)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
