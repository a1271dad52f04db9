// The cost of drawing, frame after frame, the two kinds of picture that animations use every day
// and that the drawing changes before showing them:
// - a colour-keyed picture (a transparent colour) whose shown size changes: three elements of one
//   1000 x 1000 PNG zooming between 150 and 349 px, 5 px a frame, one sweep of 40 frames;
// - a faded picture with see-through pixels: a 480 x 270 GIF at 60 % shown at 160, 320 or 640 px
//   among 150 moving shapes, 40 frames.
// Each is drawn by RenderFrame of a document made the way the designer makes it (shapes read from
// draft text, pictures through CreateElement). Counter "ms_per_frame"; for the instructions a frame
// run one benchmark under `valgrind --tool=callgrind --toggle-collect='RenderFrame*'` with
// --benchmark_repetitions=1 and divide by the frames drawn (counter "frames").
#include "bench/support/bench_document.h"
#include "bench/support/draft_header.h"
#include "document/draft/draft_document.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/elements/element_slots.h"
#include "document/render/render_frame.h"
#include "document/stage/stage_view.h"
#include "tests/support/gif_maker.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 40;

std::string Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// 1000 x 1000 of colour ramps with a blue frame and blue stripes, blue being the key.
std::string KeyedPicture() {
    QImage image(1000, 1000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool key = x < 40 || y < 40 || x >= 960 || y >= 960 || (x / 50) % 4 == 0;
            row[x] = key ? qRgb(0, 0, 255) : qRgb(x % 251, y % 241, 60);
        }
    }
    return Png(image);
}

// 480 x 270, a quarter of it see-through (the transparent index) in a band down its middle.
std::string SeeThroughGif() {
    MadeGifFrame frame;
    frame.width = 480;
    frame.height = 270;
    frame.transparent = 0;
    frame.pixel = [](int x, int y) {
        return static_cast<std::uint8_t>(x >= 180 && x < 300 ? 0 : 1 + (x / 8 + y / 8) % 200);
    };
    return MakeGif(480, 270, {frame});
}

// `count` rectangles and ellipses with solid fills, read as an opened draft's shapes.
void AddShapes(DesignerState& state, int count) {
    const DraftHeader h =
        bench::AnimationHeader(state.CanvasSettings.Width, state.CanvasSettings.Height, 1, "10");
    std::vector<ElementRecord> list;
    for (int i = 0; i < count; ++i) {
        ElementRecord e;
        e.Kind = i % 2 == 0 ? KindRectangle : KindEllipse;
        e.Name = "shape";
        e.FirstFrame = 1;
        e.LastFrame = 1;
        e.BrushType = 1;
        FrameState s;
        s.Left = (i * 37) % (h.Width - 80);
        s.Top = (i * 53) % (h.Height - 60);
        s.Width = 30 + i % 40;
        s.Height = 20 + i % 30;
        s.PenColour = 0x202020 + i * 0x030201;
        s.BrushColour = 0x1080F0 + i * 0x040A03;
        s.PenWidth = 1 + i % 3;
        s.Transparency = 100;
        e.States = {s};
        list.push_back(std::move(e));
    }
    DraftReadResult read = ReadDraftText(WriteDraftText(h, {}, list));
    if (!read.Ok()) {
        std::fprintf(stderr, "draft: %s\n", read.Detail.c_str());
        std::abort();
    }
    ApplyDraftDocument(state, std::move(read.Document), nullptr);
    state.CurrentFrame = 1;
}

template <class Step> void RunFrames(benchmark::State& bench, bench::BenchDocument& doc, Step step) {
    int frame = 0;
    step(frame++);
    RenderFrame(doc.state, 1); // fonts and caches warm
    const auto start = std::chrono::steady_clock::now();
    std::int64_t drawn = 0;
    for (auto _ : bench) {
        for (int i = 0; i < kFrames; ++i) {
            step(frame++);
            RenderFrame(doc.state, 1);
            benchmark::DoNotOptimize(doc.view->BackBuffer());
            ++drawn;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bench.counters["ms_per_frame"] = seconds * 1e3 / static_cast<double>(std::max<std::int64_t>(drawn, 1));
    bench.counters["frames"] = static_cast<double>(drawn + 1);
}

// Three keyed elements of one 1000 x 1000 picture, zooming 150-349 px, each a third of a sweep
// apart.
void BM_KeyedPictureZooming(benchmark::State& bench) {
    bench::BenchDocument doc(1024, 768);
    const std::string picture = KeyedPicture();
    for (int i = 0; i < 3; ++i) {
        CreateElementOptions options;
        options.left = 10 + 330 * i;
        options.top = 200;
        options.transparentColour = 0xFF0000; // blue, as 0x00BBGGRR
        CreateElement(doc.state, {picture}, options);
    }
    RunFrames(bench, doc, [&](int frame) {
        for (int i = 0; i < 3; ++i) {
            FrameState& s = doc.state.Element(i + 1).States[0];
            s.Width = s.Height = 150 + (5 * frame + 67 * i) % 200;
        }
    });
}
BENCHMARK(BM_KeyedPictureZooming)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A 480 x 270 GIF with see-through pixels at 60 %, shown range(0) px wide, among 150 moving shapes.
void BM_FadedPictureWithAlpha(benchmark::State& bench) {
    bench::BenchDocument doc(1024, 768);
    AddShapes(doc.state, 150);
    const int shown = static_cast<int>(bench.range(0));
    CreateElementOptions options;
    options.left = 20;
    options.top = 20;
    options.width = shown;
    options.height = shown * 270 / 480;
    options.transparency = 60;
    CreateElement(doc.state, {SeeThroughGif()}, options);
    RunFrames(bench, doc, [&](int frame) {
        for (int i = 1; i <= 150; ++i) {
            FrameState& s = doc.state.Element(i).States[0];
            s.Left = (i * 37 + 3 * frame) % (1024 - 80);
        }
    });
}
BENCHMARK(BM_FadedPictureWithAlpha)
    ->Arg(160)
    ->Arg(320)
    ->Arg(640)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

} // namespace
