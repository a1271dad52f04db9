// Importing a GIF animation as the designer does (打开GIF动画: read, compose, one picture element
// per frame). Counters: "decoded_MB" (the frames' pixels at 32 bits, what the document must hold),
// "growth_MB" (the peak resident memory of the process less what it held before the import),
// "ratio" (growth over decoded), "charged_MB" (what the import charges against the memory limit:
// the pixels and the packed frames it keeps, the file and the frames' indices while it composes)
// and "peak_over_charge" (growth over charged). Run one benchmark per process
// (--benchmark_filter) for a peak that belongs to it alone.
#include "document/pictures/gif_import.h"
#include "bench/support/gif_kinds.h"
#include "bench/support/process_memory.h"
#include "document/stage/timer_service.h"
#include "document/timeline/frame_table.h"
#include "platform/ui/fake_ui_services.h"
#include "tests/support/gif_maker.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// `frames` frames of `frameWidth` x `frameHeight` (at the top left) on a `width` x `height`
// screen; every frame differs from the one before (a moving diagonal pattern, or noise).
std::string TestGif(int width, int height, int frames, int frameWidth, int frameHeight, bool noise) {
    std::vector<MadeGifFrame> list;
    for (int i = 0; i < frames; ++i) {
        MadeGifFrame f;
        f.width = frameWidth;
        f.height = frameHeight;
        f.delay = 8;
        if (noise) {
            f.pixel = [i](int x, int y) {
                return bench::NoiseIndex(x, y, i);
            };
        } else {
            f.pixel = [i](int x, int y) {
                return static_cast<std::uint8_t>(((x + y + 3 * i) / 8) % 200);
            };
        }
        list.push_back(std::move(f));
    }
    return MakeGif(width, height, list);
}

void ImportGif(benchmark::State& state, int width, int height, int frames, int frameWidth, int frameHeight,
               bool noise = false) {
    QTemporaryDir dir;
    const QString path = dir.filePath("import.gif");
    {
        const std::string bytes = TestGif(width, height, frames, frameWidth, frameHeight, noise);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            std::abort();
    }
    const double before = bench::ResidentMegabytes();
    size_t elements = 0;
    double packed = 0;
    for (auto _ : state) {
        auto owned = std::make_unique<DesignerState>();
        DesignerState& document = *owned;
        ManualTimerService timer;
        document.DrawTimer = &timer;
        document.TimelineCellWidth = 10;
        document.TimelineCellHeight = 20;
        SetUpTimeline(document, 956);
        AppendFrameCell(document);
        document.CurrentFrame = 1;
        document.ElementSerial = 1;
        document.LayerCount = 1;
        document.FrameRate = 100;
        platform::FakeUiServices ui;
        ui.fileDialogAnswers.push_back(path);
        ImportGifAnimation(document, ui);
        if (!ui.messages.empty())
            std::abort();
        elements = document.LayerTable.at(0).Elements.size() - 1;
        packed = 0;
        for (int n = 1; n <= static_cast<int>(document.ElementList.size()); ++n)
            packed +=
                document.IsLiveElement(n) ? static_cast<double>(document.Element(n).PictureBytes.size()) : 0;
        state.PauseTiming();
        owned.reset();
        state.ResumeTiming();
    }
    const double decoded = double(width) * height * 4 * frames / (1024.0 * 1024.0);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["decoded_MB"] = decoded;
    state.counters["growth_MB"] = bench::PeakMegabytes() - before;
    state.counters["ratio"] = (bench::PeakMegabytes() - before) / decoded;
    const double charged =
        decoded + (packed + static_cast<double>(QFileInfo(path).size()) +
                   double(std::min(width, frameWidth)) * std::min(height, frameHeight) * frames) /
                      (1024.0 * 1024.0);
    state.counters["charged_MB"] = charged;
    state.counters["peak_over_charge"] = (bench::PeakMegabytes() - before) / charged;
}

// 150 frames of 550 x 400, each covering the screen.
void BM_ImportGif550x400x150(benchmark::State& state) {
    ImportGif(state, 550, 400, 150, 550, 400);
}
BENCHMARK(BM_ImportGif550x400x150)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 2048 x 2048 screen with ten frames of 1 x 1 (a larger screen that tiny frames cannot fill
// is refused before it is decoded).
void BM_ImportGifLargeScreenTinyFrames(benchmark::State& state) {
    ImportGif(state, 2048, 2048, 10, 1, 1);
}
BENCHMARK(BM_ImportGifLargeScreenTinyFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten frames of 2500 x 2500 noise, every frame its own: packed, each frame stays large.
void BM_ImportGif2500x2500x10Noise(benchmark::State& state) {
    ImportGif(state, 2500, 2500, 10, 2500, 2500, true);
}
BENCHMARK(BM_ImportGif2500x2500x10Noise)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
