// The GIF export as the export window runs it, from the click to the written file, on a
// 100-frame 550 x 400 animation of 50 moving shapes, timed per stage:
// render (RenderFrame's passes), cache (grabbing and merging the frames), encode (the GIF
// writer's pictures and coding) and write (the atomic file write). The document comes from its
// draft text, as an opened draft does.
#include "bench/support/bench_document.h"
#include "bench/support/draft_header.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/render/render_frame.h"
#include "document/stage/stage_view.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"
#include "platform/files/whole_file.h"
#include "platform/gif/gif_writer.h"
#include "tools/export/frame_rendering.h"
#include "tools/export/gif_animation_writer.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kFrames = 100;
constexpr int kElements = 50;

std::string AnimationDraft() {
    const DraftHeader h = bench::AnimationHeader(550, 400, kFrames, "10");
    std::vector<ElementRecord> list;
    for (int i = 0; i < kElements; ++i) {
        ElementRecord e;
        e.Kind = i % 3 == 0 ? KindEllipse : KindRectangle;
        e.Name = "shape";
        e.FirstFrame = 1;
        e.LastFrame = kFrames;
        e.BrushType = 1;
        e.States.clear();
        for (int f = 1; f <= kFrames; ++f) {
            FrameState s;
            // Each shape drifts at its own speed, so every frame differs from the one before.
            s.Left = (i * 37 + f * (1 + i % 5)) % 500;
            s.Top = (i * 53 + f * (i % 3)) % 360;
            s.Width = 30 + i % 20;
            s.Height = 20 + i % 15;
            s.PenColour = 0x202020 + i * 0x030201;
            s.BrushColour = 0x1080F0 + i * 0x040A03;
            s.PenWidth = 1 + i % 3;
            e.States.push_back(s);
        }
        list.push_back(std::move(e));
    }
    return WriteDraftText(h, {}, list);
}

struct Document {
    bench::BenchDocument doc{550, 400};
    DesignerState& state = doc.state;

    Document() {
        DraftReadResult read = ReadDraftText(AnimationDraft());
        if (!read.Ok()) {
            std::fprintf(stderr, "draft: %s\n", read.Detail.c_str());
            std::abort();
        }
        ApplyDraftDocument(state, std::move(read.Document), nullptr);
        doc.view->RecreateBackBuffer(600, 450); // the board, a little larger than the stage
    }
};

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void ExportGif(benchmark::State& bench) {
    Document doc;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.gif"));
    double render = 0, cache = 0, encode = 0, write = 0;
    size_t bytes = 0;
    int entries = 0;
    for (auto _ : bench) {
        using Clock = std::chrono::steady_clock;
        // Render alone: the two passes per frame that RenderAllFrames makes.
        auto t0 = Clock::now();
        for (int f = 1; f <= kFrames; ++f) {
            RenderOptions o;
            o.CaptureOnly = 1;
            RenderFrame(doc.state, f, o);
            RenderFrame(doc.state, f, o);
        }
        auto t1 = Clock::now();
        // The whole cache fill; less the render alone, it is the grabbing and merging.
        FrameCache frames;
        FrameRenderRequest request;
        request.Kind = {2, true};
        RenderAllFrames(doc.state, frames, request);
        auto t2 = Clock::now();
        // The GIF writer's work up to the file: pictures taken in, quantised and coded.
        ExportOptions options;
        options.StageWidth = 550;
        options.StageHeight = 400;
        const platform::GifEncodeResult encoded = EncodeGifFromCache(frames, options);
        auto t3 = Clock::now();
        platform::WriteWholeFile(path, encoded.bytes);
        auto t4 = Clock::now();
        render += Ms(t1 - t0);
        cache += Ms(t2 - t1) - Ms(t1 - t0);
        encode += Ms(t3 - t2);
        write += Ms(t4 - t3);
        bytes = encoded.bytes.size();
        entries = frames.Count();
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["render_ms"] = render / n;
    bench.counters["cache_ms"] = cache / n;
    bench.counters["encode_ms"] = encode / n;
    bench.counters["write_ms"] = write / n;
    bench.counters["entries"] = entries;
    bench.counters["gif_bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK(ExportGif)->Unit(benchmark::kMillisecond)->Iterations(3);
