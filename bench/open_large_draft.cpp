// Opening a draft of 200,000 and of 1,000,000 rectangles (time that grows with the square of the
// document shows as a fivefold count taking far more than five times as long), in the designer (read the
// file, then replace the document) and in the player (read the payload's draft text into its state). Each run
// reports the elements read, and the peak resident memory of the process as "peak_MB"; run one benchmark per
// process (--benchmark_filter) for a peak that belongs to it alone. BM_FirstTouchOfTheDocumentsMemory
// measures what only filling that much new memory takes on the machine at hand.
#include "bench/support/open_draft.h"
#include "bench/support/process_memory.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/render/render_frame.h"
#include "document/stage/stage_view.h"
#include "document/timeline/frame_table.h"
#include "platform/memory/large_pages.h"
#include "platform/packed/packed_block.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_state.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

// The draft text: a 550 x 400 stage of one frame, then `rectangles` rectangles, each shown in
// frame 1 on layer 0 and carrying its own Id, as the designer writes them.
std::string DraftText(int rectangles) {
    const std::string rest = ";0;0;0;0;1;1;35;30;0;200;2;0;1;;0;0;;0;;;;;" +
                             std::string(kDraftBlockSeparator) + "10;10;50;40;255;65280;2;0,0 \\/1,0" +
                             std::string(kDraftSectionSeparator);
    std::string draft = "v1000180,250,518,422,0,0,550,400,16777215,0,0,0,0,0|1,1,25" +
                        std::string(kDraftBlockSeparator) + std::string(kDraftSectionSeparator);
    draft.reserve(draft.size() + (rest.size() + 20) * static_cast<size_t>(rectangles));
    for (int i = 1; i <= rectangles; ++i) {
        draft += "r;2;50;40;0;";
        draft += std::to_string(MakeElementId(1 + i / 65536, i % 65536));
        draft += rest;
    }
    return draft;
}

void BM_DesignerOpensRectangles(benchmark::State& state) {
    const std::string file = platform::PackBlock(DraftText(static_cast<int>(state.range(0))));
    size_t elements = 0;
    double firstRenderMs = 0;
    for (auto _ : state) {
        std::unique_ptr<DesignerState> owned = bench::OpenDraftAsDesigner(file);
        elements = owned->LayerTable.at(0).Elements.size() - 1;
        state.PauseTiming(); // the first render and freeing the document are not part of opening it
        {
            // What the stage then draws first: every rectangle of frame 1 on the draft's canvas.
            StageView view(*owned);
            view.RecreateBackBuffer(owned->CanvasSettings.Width, owned->CanvasSettings.Height);
            const auto start = std::chrono::steady_clock::now();
            RenderFrame(*owned, 1);
            firstRenderMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        owned.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["first_render_ms"] = firstRenderMs;
    state.counters["peak_MB"] = bench::PeakMegabytes();
}
BENCHMARK(BM_DesignerOpensRectangles)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PlayerOpensRectangles(benchmark::State& state) {
    const std::string text = DraftText(static_cast<int>(state.range(0)));
    size_t elements = 0;
    for (auto _ : state) {
        auto player = std::make_unique<PlayerState>();
        platform::FakeUiServices ui;
        const PlayerDraftResult result = LoadPlayerDraft(text, *player, ui);
        if (!ui.messages.empty())
            std::abort();
        elements = static_cast<size_t>(result.ElementsRead);
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["peak_MB"] = bench::PeakMegabytes();
}
BENCHMARK(BM_PlayerOpensRectangles)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A draft of a few bytes declaring 99,999 frames, opened in the designer: the frame table is
// built in one pass, so this takes time in proportion to the frames.
void BM_DesignerOpensTinyDraftOfManyFrames(benchmark::State& state) {
    const std::string file = platform::PackBlock(
        "v1000180,250,518,422,0,0,550,400,16777215,0,0,0,0,0|1," + std::to_string(state.range(0)) + ",25" +
        std::string(kDraftBlockSeparator) + std::string(kDraftSectionSeparator));
    for (auto _ : state) {
        std::unique_ptr<DesignerState> owned = bench::OpenDraftAsDesigner(file);
        benchmark::DoNotOptimize(owned->FrameTable.size());
        state.PauseTiming();
        owned.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_DesignerOpensTinyDraftOfManyFrames)->Arg(20000)->Arg(99999)->Unit(benchmark::kMillisecond);

// What the designer writes at its most repetitive: 500 rectangles shown unchanged over 10,000
// frames, written by the draft writer and packed (about 356 KB; identical states pack at
// deflate's best ratio), opened as the designer opens a file. Counters `file_KB` and `peak_MB`.
void BM_DesignerOpensUnchangedRectanglesOverManyFrames(benchmark::State& state) {
    constexpr int kFrames = 10000;
    std::string file;
    {
        std::vector<ElementRecord> elements(500);
        for (ElementRecord& e : elements) {
            e.Kind = KindRectangle;
            e.FirstFrame = 1;
            e.LastFrame = kFrames;
            FrameState unchanged;
            unchanged.Left = 10;
            unchanged.Top = 10;
            unchanged.Width = 50;
            unchanged.Height = 40;
            unchanged.PenWidth = 2;
            e.States.assign(kFrames, unchanged);
        }
        DraftHeader header;
        header.Width = 550;
        header.Height = 400;
        header.FrameCount = kFrames;
        header.CurrentFrame = 1;
        header.FrameRateText = "25";
        file = platform::PackBlock(WriteDraftText(header, "", elements));
    }
    for (auto _ : state) {
        std::unique_ptr<DesignerState> owned = bench::OpenDraftAsDesigner(file);
        if (owned->FrameTable.size() < kFrames)
            std::abort();
        state.PauseTiming();
        owned.reset();
        state.ResumeTiming();
    }
    state.counters["file_KB"] = static_cast<double>(file.size() >> 10);
    state.counters["peak_MB"] = bench::PeakMegabytes();
}
BENCHMARK(BM_DesignerOpensUnchangedRectanglesOverManyFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// A packed payload of about 180 KB whose 1,300 elements declare 99,999 empty states each (13 GB
// once made, beyond the budget of any machine of less than 52 GB): the player refuses it before
// making any of them. Reports the time to the
// refusal and the peak resident memory ("peak_MB", beside "setup_peak_MB" of making the payload;
// run it alone for a peak of its own).
void BM_PlayerRefusesPayloadBeyondTheBudget(benchmark::State& state) {
    const std::string section = "r;2;0;0;0;1;0;0;0;0;1;99999;0;0;0;200;2;0;1;;0;0;;0;;;;;" +
                                std::string(kDraftBlockSeparator) + std::string(99999, '|') + "\\/1,0" +
                                std::string(kDraftSectionSeparator);
    std::string text = "v10000,0,0,0,0,0,300,200,0,0,0,0,0,0|1,99999,25" + std::string(kDraftBlockSeparator) +
                       std::string(kDraftSectionSeparator);
    const std::size_t sections = (std::size_t{130} << 20) / section.size();
    text.reserve(text.size() + sections * section.size());
    for (std::size_t i = 0; i < sections; ++i)
        text += section;
    const std::string payload = platform::PackBlock(text);
    text = std::string();
    // Making the payload has a peak of its own, which the reading's peak may not pass.
    const double setupPeak = bench::PeakMegabytes();
    const double before = bench::ResidentMegabytes();
    int elements = 0;
    for (auto _ : state) {
        auto player = std::make_unique<PlayerState>();
        platform::FakeUiServices ui;
        platform::FakeSoundService sound;
        const PlayerDraftResult result = ParsePlayerPayload(payload, *player, sound, ui);
        if (result.Problem != PlayerDraftProblem::Element)
            std::abort();
        elements = result.ElementsRead;
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
    state.counters["payload_KB"] = static_cast<double>(payload.size() >> 10);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["peak_MB"] = bench::PeakMegabytes();
    state.counters["setup_peak_MB"] = setupPeak;
    state.counters["resident_before_MB"] = before;
}
BENCHMARK(BM_PlayerRefusesPayloadBeyondTheBudget)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor under both: filling as many megabytes of new memory as the document of 1,000,000
// rectangles takes (its peak, in MB), once with small pages and once with large ones. On a
// virtual machine the first touch of each page can cost more than everything else the opening
// does; this says how much on the machine at hand.
void BM_FirstTouchOfTheDocumentsMemory(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    for (auto _ : state) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            std::abort();
        if (state.range(1) != 0)
            platform::PreferLargePages(block, bytes);
        std::memset(block, 1, bytes);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
        state.PauseTiming();
        munmap(block, bytes);
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FirstTouchOfTheDocumentsMemory)
    ->Args({1540, 0})
    ->Args({1540, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
