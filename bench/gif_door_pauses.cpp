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
#include "document/stage/timer_service.h"
#include "mainwindow/main_window.h"
#include "platform/files/whole_file.h"
#include "platform/ui/fake_ui_services.h"
#include "tests/document/doc_fixture.h"
#include "tests/mainwindow/test_window_services.h"
#include "tests/support/gif_maker.h"
#include "tools/gif_split/gif_split_window.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kWays = 3;
constexpr const char* kWayNames[kWays] = {"open_gif_2500x2500x10", "gif_split_2500x2500x10",
                                          "gif_split_preview_2500x2500x10"};

// Ten frames of 2500 x 2500 noise, each its own.
std::string NoiseGif() {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < 10; ++k) {
        MadeGifFrame f;
        f.width = 2500;
        f.height = 2500;
        f.delay = 10;
        f.pixel = [k](int x, int y) {
            std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                              static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                              static_cast<std::uint32_t>(k) * 0xC2B2AE3Du;
            h ^= h >> 15;
            h *= 0x2C1B3C6Du;
            h ^= h >> 12;
            return static_cast<std::uint8_t>(h);
        };
        frames.push_back(std::move(f));
    }
    return MakeGif(2500, 2500, frames);
}

struct Pauses {
    double windowMs = 0;
    double totalMs = 0;
    bool done = false;
};

// Runs `step` from the event loop as a click runs it, then turns the loop until `done` holds or two
// minutes have passed; gives the longest gap between two turns of the loop meanwhile, as a 10 ms
// timer sees them.
Pauses LongestPause(const std::function<void()>& step, const std::function<bool()>& done) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QEventLoop loop;
    QTimer beat;
    beat.setInterval(10);
    bool stepped = false;
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    QObject::connect(&beat, &QTimer::timeout, [&] {
        turn();
        if (stepped && (done() || clock.elapsed() > 120000))
            loop.quit();
    });
    clock.start();
    beat.start();
    QTimer::singleShot(0, [&] {
        turn();
        step();
        turn();
        stepped = true;
    });
    loop.exec();
    Pauses p;
    p.windowMs = static_cast<double>(longest) / 1e6;
    p.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    p.done = done();
    return p;
}

int LivePictures(const DesignerState& s) {
    int n = 0;
    for (int i = 1; i <= static_cast<int>(s.ElementList.size()); ++i)
        n += s.IsLiveElement(i) && (s.Element(i).Kind == KindPicture);
    return n;
}

void BM_GifDoor(benchmark::State& state) {
    const int way = static_cast<int>(state.range(0));
    state.SetLabel(kWayNames[way]);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("dravel.ini"));
    const QString gif = dir.filePath(QStringLiteral("noise.gif"));
    if (!platform::WriteWholeFile(gif, NoiseGif()))
        state.SkipWithError("GIF not written");
    Pauses pauses;
    for (auto _ : state) {
        switch (way) {
        case 0: {
            platform::FakeUiServices ui;
            ManualTimerService drawTimer;
            ManualTimerService playTimer;
            MainWindow window(TestWindowServices(ui, drawTimer, playTimer, ini, 1600, 1200));
            window.show();
            ui.fileDialogAnswers = {gif};
            pauses = LongestPause([&] { window.MenuAction(MainCommand::OpenGif)->trigger(); },
                                  [&] { return LivePictures(window.State()) == 10; });
            break;
        }
        case 1: {
            DocFixture doc;
            platform::FakeUiServices ui;
            GifSplitWindow window(doc.state, &ui);
            window.show();
            ui.fileDialogAnswers = {gif};
            window.OpenGifClicked();
            pauses = LongestPause([&] { window.SplitButton()->click(); },
                                  [&] { return LivePictures(doc.state) == 10; });
            break;
        }
        case 2: {
            DocFixture doc;
            platform::FakeUiServices ui;
            GifSplitWindow window(doc.state, &ui);
            window.show();
            ui.fileDialogAnswers = {gif};
            QElapsedTimer playing;
            qint64 shown = 0;
            int frames = 0;
            pauses = LongestPause(
                [&] {
                    window.OpenGifClicked();
                    playing.start();
                },
                [&] {
                    const qint64 key = window.AnimationBox()->pixmap().cacheKey();
                    if (!window.AnimationBox()->pixmap().isNull() && key != shown) {
                        shown = key;
                        ++frames;
                    }
                    return playing.isValid() && playing.elapsed() > 3000;
                });
            state.counters["frames_shown"] = frames;
            pauses.done = frames > 1;
            break;
        }
        }
    }
    state.counters["window_ms"] = pauses.windowMs;
    state.counters["total_ms"] = pauses.totalMs;
    state.counters["done"] = pauses.done ? 1 : 0;
}
BENCHMARK(BM_GifDoor)->DenseRange(0, kWays - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
