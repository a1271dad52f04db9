// The window thread's longest pause while 从剪贴板粘贴 takes a large picture, clicked from the
// real main window's menu on the offscreen platform. Cases (the label): 0 a 6000 x 4000 picture of
// noise this program put on the clipboard as image data (QClipboard::setImage), 1 a PNG of noise of
// 48 MB offered as file bytes (image/png), as another program offers one. The paste's work aside is
// waited for (up to a minute) until the element is there, the loop turning meanwhile.
// Counters: "window_ms" (the longest gap between two turns of the window's event loop from the
// click to the element, as a 5 ms timer sees them: under about 5 ms is no pause), "total_ms"
// (click to the element), "offered_mb" (the bytes or pixels offered) and "done" (1 when the
// element was made). One case per process: --benchmark_filter='Paste/<n>/'.
#include "document/stage/timer_service.h"
#include "mainwindow/main_window.h"
#include "platform/ui/fake_ui_services.h"
#include "tests/mainwindow/test_window_services.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int kCases = 2;
constexpr const char* kCaseNames[kCases] = {"image_data_6000x4000", "png_file_bytes_48mb"};

QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(11);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return image;
}

// 4000 x 4000 of noise, its rows stored (Qt stores them above quality 90): 48 MB however packed.
QByteArray NoisePng48Mb() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(100);
    writer.write(Noise(4000, 4000));
    return bytes;
}

struct Pauses {
    double windowMs = 0;
    double totalMs = 0;
    bool done = false;
};

// Runs `click` from the event loop as a click runs it, turns the loop until `done` holds or a
// minute has passed, and gives the longest gap between two turns of the loop meanwhile, as a 5 ms
// timer sees them.
Pauses LongestPause(const std::function<void()>& click, const std::function<bool()>& done) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QEventLoop loop;
    QTimer beat;
    beat.setInterval(5);
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    QObject::connect(&beat, &QTimer::timeout, [&] {
        turn();
        if (done() || clock.elapsed() > 60000)
            loop.quit();
    });
    clock.start();
    beat.start();
    QTimer::singleShot(0, [&] {
        turn();
        click();
        turn();
    });
    loop.exec();
    Pauses p;
    p.windowMs = static_cast<double>(longest) / 1e6;
    p.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    p.done = done();
    return p;
}

void BM_PasteALargePicture(benchmark::State& state) {
    const int pasted = static_cast<int>(state.range(0));
    state.SetLabel(kCaseNames[pasted]);
    QTemporaryDir dir;
    const QImage image = pasted == 0 ? Noise(6000, 4000) : QImage();
    const QByteArray png = pasted == 1 ? NoisePng48Mb() : QByteArray();
    state.counters["offered_mb"] =
        static_cast<double>(pasted == 0 ? image.sizeInBytes() : png.size()) / (1024.0 * 1024.0);
    Pauses pauses;
    for (auto _ : state) {
        platform::FakeUiServices ui;
        ManualTimerService drawTimer;
        ManualTimerService playTimer;
        auto window = std::make_unique<MainWindow>(TestWindowServices(
            ui, drawTimer, playTimer, dir.filePath(QStringLiteral("dravel.ini")), 1600, 1200));
        window->show();
        drawTimer.Fire();
        if (pasted == 0) {
            QGuiApplication::clipboard()->setImage(image);
        } else {
            auto* offered = new QMimeData;
            offered->setData(QStringLiteral("image/png"), png);
            QGuiApplication::clipboard()->setMimeData(offered); // the clipboard owns it now
        }
        const DesignerState& s = window->State();
        pauses =
            LongestPause([&] { window->MenuAction(MainCommand::PasteFromClipboard)->trigger(); },
                         [&] { return !s.ElementList.empty() && !s.ElementList.back().Image.IsEmpty(); });
        if (!ui.messages.empty())
            state.SkipWithError(ui.messages.front().text.toStdString().c_str());
        QGuiApplication::clipboard()->clear();
    }
    state.counters["window_ms"] = pauses.windowMs;
    state.counters["total_ms"] = pauses.totalMs;
    state.counters["done"] = pauses.done ? 1 : 0;
}
BENCHMARK(BM_PasteALargePicture)
    ->Name("Paste")
    ->DenseRange(0, kCases - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
