// 打开草稿 of files far larger than a draft, as the designer opens them (the file chooser answered,
// the reading aside with a progress that may cancel it): what a 2 GiB file costs, and what three
// opens cancelled after 0.2 s leave behind 2 s after the last cancel. Kinds (the label): 0 a sparse
// file of zeros (no draft), 1 a sparse file whose head declares a draft of 1,000 bytes, 2 a sparse
// file whose head declares 1 GiB (the most a draft may hold; the budget set to 1 GiB, so the
// whole file is read and then found damaged). Run one benchmark per process.
#include "bench/support/process_memory.h"
#include "document/designer_state.h"
#include "document/draft/draft_files.h"
#include "document/timeline/frame_table.h"
#include "platform/packed/packed_block.h"
#include "platform/progress/work_progress.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {

class NoWindow : public DraftWindow {
public:
    DraftWindowValues WindowValues() const override { return {180, 250, 518, 422, "12"}; }
    void ApplyDraftHeader(const DraftHeader&) override {}
    void LayOutStage() override {}
};

std::string Le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A folder holding the file of `kind` (`bytes` long, sparse) and a settings file with a budget of 1 GiB.
struct HugeDraft {
    HugeDraft(int kind, std::uint64_t bytes) {
        std::string head;
        if (kind == 1)
            head = Le32(platform::kPackedBlockMagic) + Le32(1000);
        if (kind == 2)
            head = Le32(platform::kPackedBlockMagic) + Le32(platform::kPackedBlockMaxLength);
        QFile file(Path());
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(head.data(), static_cast<qint64>(head.size())) < 0 ||
            !file.resize(static_cast<qint64>(bytes)))
            std::abort();
        platform::WriteIniValue(Ini(), platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("解码内存上限"),
                                "1024");
    }
    QString Path() const { return dir.filePath(QStringLiteral("huge.dcg")); }
    QString Ini() const { return dir.filePath(QStringLiteral("dravel.ini")); }
    QTemporaryDir dir;
};

// Opens the file as 打开草稿 does; `progress` hears of the reading and may cancel it.
DraftFileOutcome Open(const HugeDraft& draft, const platform::WorkProgress& progress) {
    DesignerState state;
    state.IniPath = draft.Ini();
    state.TimelineCellWidth = 10;
    state.TimelineCellHeight = 20;
    SetUpTimeline(state, 956);
    AppendFrameCell(state);
    state.CurrentFrame = 1;
    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {draft.Path()};
    NoWindow window;
    return OpenDraft(state, ui, window, progress);
}

std::uint64_t SizeOfKind(int kind) {
    // The largest file a draft of 1 GiB may be, for kind 2; 2 GiB for the others.
    return kind == 2 ? (std::uint64_t{9} << 27) : (std::uint64_t{2} << 30);
}

void BM_OpenHugeDraftFile(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const HugeDraft draft(kind, SizeOfKind(kind));
    const double before = bench::ResidentMegabytes();
    bench::ResetPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(Open(draft, [](double) { return true; }));
    state.counters["file_MB"] = static_cast<double>(SizeOfKind(kind)) / (1 << 20);
    state.counters["growth_MB"] = bench::PeakSinceReset() - before;
}
BENCHMARK(BM_OpenHugeDraftFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three opens of one file, each cancelled 0.2 s into the reading; then 2 s of rest.
void BM_ThreeCancelledOpens(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const HugeDraft draft(kind, kind == 0 ? std::uint64_t{3} << 30 : SizeOfKind(kind));
    const double before = bench::ResidentMegabytes();
    bench::ResetPeak();
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            benchmark::DoNotOptimize(
                Open(draft, [until](double) { return std::chrono::steady_clock::now() < until; }));
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    state.counters["held_MB"] = bench::ResidentMegabytes() - before;
    state.counters["growth_MB"] = bench::PeakSinceReset() - before;
    state.counters["still_running"] = platform::WaitForWorkAside(std::chrono::milliseconds(0)) ? 0 : 1;
}
BENCHMARK(BM_ThreeCancelledOpens)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
