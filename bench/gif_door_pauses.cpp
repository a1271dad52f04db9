// The window thread's longest pause while a large GIF animation comes in, each way driven as its
// click drives it, on the offscreen platform, with a 10-frame 2500 x 2500 GIF of noise (every
// frame differs everywhere, about 80 MB). Ways (the label): 0 打开GIF动画 from the main window's
// menu, until its ten picture elements are there; 1 GIF分解's 开始分解 (the file opened before),
// until its elements are there; 2 GIF分解's preview: 打开GIF动画 in the window, then three seconds
// of playing (frames of 100 ms).
// Counters: "window_ms" (the longest gap between two turns of the window's event loop from the
// click to the end, as a 10 ms timer sees them: under about 10 ms is no pause), "total_ms" (click
// to the end), "done" (1 when the way made what it makes) and for the preview "frames_shown".
// One way per process: --benchmark_filter='GifDoor/<n>/'.
#include "bench/support/designer_window.h"
#include "bench/support/gif_kinds.h"
#include "bench/support/pause_meter.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "tests/document/doc_fixture.h"
#include "tools/gif_split/gif_split_window.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kWays = 3;
constexpr const char* kWayNames[kWays] = {"open_gif_2500x2500x10", "gif_split_2500x2500x10",
                                          "gif_split_preview_2500x2500x10"};

using bench::LongestPause;
using bench::Pauses;

// The ways' work aside is waited for up to two minutes.
constexpr bench::PauseBeat kBeat{.beatMs = 10, .giveUpMs = 120000};

int LivePictures(const DesignerState& s) {
    int n = 0;
    for (int i = 1; i <= static_cast<int>(s.ElementList.size()); ++i)
        n += s.IsLiveElement(i) && (s.Element(i).Kind == KindPicture);
    return n;
}

// GIF分解 shown on a document of its own, its file dialog answering `gif`.
struct GifSplit {
    explicit GifSplit(const QString& gif) : window(doc.state, &ui) {
        window.show();
        ui.fileDialogAnswers = {gif};
    }
    DocFixture doc;
    platform::FakeUiServices ui;
    GifSplitWindow window;
};

void BM_GifDoor(benchmark::State& state) {
    const int way = static_cast<int>(state.range(0));
    state.SetLabel(kWayNames[way]);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("dravel.ini"));
    const QString gif = dir.filePath(QStringLiteral("noise.gif"));
    if (!platform::WriteWholeFile(gif, bench::NoiseGif(2500, 2500, 10, 10)))
        state.SkipWithError("GIF not written");
    Pauses pauses;
    for (auto _ : state) {
        switch (way) {
        case 0: {
            bench::Designer designer(ini);
            designer.ui.fileDialogAnswers = {gif};
            pauses = LongestPause(
                {[&] {
                    designer.window->MenuAction(MainCommand::OpenGif)->trigger();
                }},
                [&] { return LivePictures(designer.window->State()) == 10; }, {}, kBeat);
            break;
        }
        case 1: {
            GifSplit split(gif);
            GifSplitWindow& window = split.window;
            window.OpenGifClicked();
            pauses = LongestPause(
                {[&] {
                    window.SplitButton()->click();
                }},
                [&] { return LivePictures(split.doc.state) == 10; }, {}, kBeat);
            break;
        }
        case 2: {
            GifSplit split(gif);
            GifSplitWindow& window = split.window;
            QElapsedTimer playing;
            qint64 shown = 0;
            int frames = 0;
            pauses = LongestPause(
                {[&] {
                    window.OpenGifClicked();
                    playing.start();
                }},
                [&] {
                    const qint64 key = window.AnimationBox()->pixmap().cacheKey();
                    if (!window.AnimationBox()->pixmap().isNull() && key != shown) {
                        shown = key;
                        ++frames;
                    }
                    return playing.isValid() && playing.elapsed() > 3000;
                },
                {}, kBeat);
            state.counters["frames_shown"] = frames;
            pauses.done = frames > 1;
            break;
        }
        }
    }
    bench::ReportPauses(state, pauses);
}
BENCHMARK(BM_GifDoor)->DenseRange(0, kWays - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
