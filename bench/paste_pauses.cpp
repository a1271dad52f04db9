// The window thread's longest pause while 从剪贴板粘贴 takes a large picture, clicked from the
// real main window's menu on the offscreen platform. Cases (the label): 0 a 6000 x 4000 picture of
// noise this program put on the clipboard as image data (QClipboard::setImage), 1 a PNG of noise of
// 48 MB offered as file bytes (image/png), as another program offers one. The paste's work aside is
// waited for (up to a minute) until the element is there, the loop turning meanwhile.
// Counters: "window_ms" (the longest gap between two turns of the window's event loop from the
// click to the element, as a 5 ms timer sees them: under about 5 ms is no pause), "total_ms"
// (click to the element), "offered_mb" (the bytes or pixels offered) and "done" (1 when the
// element was made). One case per process: --benchmark_filter='Paste/<n>/'.
#include "bench/support/designer_window.h"
#include "bench/support/pause_meter.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

void BM_PasteALargePicture(benchmark::State& state) {
    const int pasted = static_cast<int>(state.range(0));
    state.SetLabel(kCaseNames[pasted]);
    QTemporaryDir dir;
    const QImage image = pasted == 0 ? Noise(6000, 4000) : QImage();
    const QByteArray png = pasted == 1 ? NoisePng48Mb() : QByteArray();
    state.counters["offered_mb"] =
        static_cast<double>(pasted == 0 ? image.sizeInBytes() : png.size()) / (1024.0 * 1024.0);
    bench::Pauses pauses;
    for (auto _ : state) {
        bench::Designer designer(dir.filePath(QStringLiteral("dravel.ini")));
        if (pasted == 0) {
            QGuiApplication::clipboard()->setImage(image);
        } else {
            auto* offered = new QMimeData;
            offered->setData(QStringLiteral("image/png"), png);
            QGuiApplication::clipboard()->setMimeData(offered); // the clipboard owns it now
        }
        const DesignerState& s = designer.window->State();
        pauses = bench::LongestPause(
            {[&] {
                designer.window->MenuAction(MainCommand::PasteFromClipboard)->trigger();
            }},
            [&] { return !s.ElementList.empty() && !s.ElementList.back().Image.IsEmpty(); }, {},
            {.beatMs = 5});
        if (!designer.ui.messages.empty())
            state.SkipWithError(designer.ui.messages.front().text.toStdString().c_str());
        QGuiApplication::clipboard()->clear();
    }
    bench::ReportPauses(state, pauses);
}
BENCHMARK(BM_PasteALargePicture)
    ->Name("Paste")
    ->DenseRange(0, kCases - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
