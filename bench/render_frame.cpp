// RenderFrame of a 200-element document (shapes, gradient fills, pictures with transparency and
// rotation, texts) at 550 x 400, and of 1000 elements of every kind at 1920 x 1080; reports the
// median time per frame and its share of the drawing timer's 50 ms tick.
#include "document/render/render_frame.h"
#include "bench/support/bench_document.h"
#include "document/stage/stage_view.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// Renders frame 1 repeatedly and reports the median time per frame and what was drawn.
void RunFrames(benchmark::State& bench, bench::BenchDocument& doc) {
    RenderFrame(doc.state, 1); // fonts and caches warm
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : bench) {
        RenderFrame(doc.state, 1);
        benchmark::DoNotOptimize(doc.view->BackBuffer());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = seconds / static_cast<double>(std::max<int64_t>(bench.iterations(), 1));
    bench.counters["ms_per_frame"] = perFrame * 1e3;
    // The drawing timer renders every 50 ms: the part of a tick one frame takes.
    bench.counters["share_of_tick"] = perFrame / 0.050;
    // What was drawn: pixels that are not the canvas white (a frame that drew nothing shows 0).
    const QImage* frame = doc.view->BackBuffer();
    int ink = 0;
    for (int y = 0; frame != nullptr && y < frame->height(); ++y) {
        for (int x = 0; x < frame->width(); ++x) {
            ink += (frame->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        }
    }
    bench.counters["ink_pixels"] = ink;
}

void BM_RenderFrame200(benchmark::State& bench) {
    bench::BenchDocument doc(550, 400);
    bench::AddRenderMix200(doc.state);
    RunFrames(bench, doc);
}
BENCHMARK(BM_RenderFrame200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A full-HD stage with 1000 elements of every kind the stage draws.
void BM_RenderFrame1000FullHd(benchmark::State& bench) {
    bench::BenchDocument doc(1920, 1080);
    bench::AddEveryKind(doc.state, 1000);
    doc.view->RecreateBackBuffer(1920, 1080);
    RunFrames(bench, doc);
}
BENCHMARK(BM_RenderFrame1000FullHd)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
