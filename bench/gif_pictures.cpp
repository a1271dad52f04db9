// GIFs as pictures: decoding one as a picture element does, decoding its first frame only (the
// clipboard copy, the SWF export, the new-element list and its preview), and playing it (each
// frame made the active one in turn, as the renderer steps a picture element). Kinds (the label):
// 0 an ordinary 480 x 270 GIF of 100 frames, 1 a 320 x 320 sticker of 200 frames, 2 64 one-pixel
// frames on a 4096 x 2048 screen (about 1.5 KB). Counters: "file_bytes", "peak_MB" (the
// process's peak resident memory) and "growth_MB" (that peak less what the process held before;
// run one benchmark per process, with --benchmark_filter, for a peak that belongs to it alone).
#include "bench/support/process_memory.h"
#include "document/pictures/picture_loading.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/image_decode.h"
#include "platform/gdiplus/image_internal.h"
#include "tests/support/gif_maker.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A moving scene: a band of colours drifting across a still background, every frame whole.
std::string Ordinary(int width, int height, int frames) {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < frames; ++k) {
        MadeGifFrame f;
        f.width = width;
        f.height = height;
        f.delay = 4;
        f.disposal = 1;
        f.pixel = [k](int x, int y) {
            const int band = (x + 3 * k) / 24 + y / 40;
            return std::uint8_t((x - 2 * k + y) % 97 < 30 ? band % 64 + 100 : (x / 30 + y / 30) % 50);
        };
        made.push_back(f);
    }
    return MakeGif(width, height, made);
}

// A sticker: a figure moving over a see-through background, each frame restoring it.
std::string Sticker() {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < 200; ++k) {
        MadeGifFrame f;
        f.width = 320;
        f.height = 320;
        f.delay = 3;
        f.disposal = 2;
        f.transparent = 0;
        f.pixel = [k](int x, int y) {
            const int dx = x - 160 - (k % 40) * 2 + 40;
            const int dy = y - 160;
            return std::uint8_t(dx * dx + dy * dy < 90 * 90 ? 20 + (x / 10 + y / 10 + k) % 40 : 0);
        };
        made.push_back(f);
    }
    return MakeGif(320, 320, made);
}

std::string TinyFramesOnLargeScreen() {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < 64; ++k) {
        MadeGifFrame f;
        f.left = (k * 977) % 4096;
        f.top = (k * 331) % 2048;
        f.disposal = k % 4;
        made.push_back(f);
    }
    return MakeGif(4096, 2048, made);
}

const std::string& Gif(int kind) {
    static const std::string kinds[] = {Ordinary(480, 270, 100), Sticker(), TinyFramesOnLargeScreen()};
    return kinds[kind];
}

void Report(benchmark::State& state, const std::string& gif, double before) {
    state.counters["file_bytes"] = static_cast<double>(gif.size());
    state.counters["peak_MB"] = bench::PeakMegabytes();
    state.counters["growth_MB"] = bench::PeakMegabytes() - before;
}

void BM_DecodeGifPicture(benchmark::State& state) {
    const std::string& gif = Gif(static_cast<int>(state.range(0)));
    const double before = bench::PeakMegabytes();
    for (auto _ : state) {
        platform::DecodedPicture picture;
        benchmark::DoNotOptimize(platform::DecodePicture(gif, picture));
    }
    Report(state, gif, before);
}
BENCHMARK(BM_DecodeGifPicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_GifFirstFrame(benchmark::State& state) {
    const std::string& gif = Gif(static_cast<int>(state.range(0)));
    const double before = bench::PeakMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureBytesToImage(gif));
    Report(state, gif, before);
}
BENCHMARK(BM_GifFirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every frame made the active one in turn, twice over, and a pixel of it read.
void BM_PlayGifPicture(benchmark::State& state) {
    const std::string& gif = Gif(static_cast<int>(state.range(0)));
    const double before = bench::PeakMegabytes();
    GpStatus status = Ok;
    GpBitmap* bitmap = platform::gdiplus::Register(platform::gdiplus::BitmapFromBytes(gif, status));
    UINT count = 0;
    GdipImageGetFrameCount(bitmap, &FrameDimensionTime, &count);
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            for (UINT k = 0; k < count; ++k) {
                GdipImageSelectActiveFrame(bitmap, &FrameDimensionTime, k);
                ARGB colour = 0;
                GdipBitmapGetPixel(bitmap, 1, 1, &colour);
                benchmark::DoNotOptimize(colour);
            }
        }
    }
    state.counters["frames"] = static_cast<double>(count);
    GdipDisposeImage(bitmap);
    Report(state, gif, before);
}
BENCHMARK(BM_PlayGifPicture)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
