// Pictures shown in a box smaller than themselves: the file chooser's preview of a chosen file, and
// the background remover's loading of one onto its canvas. Kinds (the label): 0 a 16 x 16 frame on
// a 4096 x 2048 GIF screen (under 1 KB), 1 a 4000 x 3000 JPEG photograph, 2 a 2048 x 1536 PNG.
// Counters: "file_bytes", "peak_MB" (the process's peak resident memory since the picture was made)
// and "growth_MB" (that peak less what the process held before; run one benchmark per process,
// with --benchmark_filter, for a peak that belongs to it alone).
#include "bench/support/process_memory.h"
#include "mainwindow/filechooser/chooser_preview.h"
#include "tests/support/gif_maker.h"
#include "tools/background_remover/background_removal.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>

namespace {

constexpr int kKinds = 3;
constexpr const char* kKindNames[kKinds] = {"16px_frame_on_4096x2048_gif", "4000x3000_jpeg", "2048x1536_png"};
// The chooser's preview box at its opening size, about.
const QSize kBox(300, 260);
constexpr std::uint64_t kLimit = std::uint64_t{1} << 30;

std::string Encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A photograph-like picture: soft gradients and a few shapes.
QImage Scene(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(90, 140, 220));
    sky.setColorAt(1, QColor(240, 200, 150));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor((i * 53) % 255, (i * 97) % 255, (i * 31) % 255));
        painter.drawEllipse((i * 211) % width, (i * 137) % height, width / 9, height / 7);
    }
    return image;
}

std::string PictureOfKind(int kind) {
    switch (kind) {
    case 0: {
        MadeGifFrame frame;
        frame.left = 2000;
        frame.top = 1000;
        frame.width = 16;
        frame.height = 16;
        return MakeGif(4096, 2048, {frame});
    }
    case 1:
        return Encoded(Scene(4000, 3000), "jpeg", 85);
    default:
        return Encoded(Scene(2048, 1536), "png");
    }
}

// The kind's picture, made (and written to a file) before `before` is taken, so its making is not
// counted; what the making freed goes back to the system and the peak starts again, so that the
// peak counts the preview.
struct Made {
    std::string bytes;
    QString path;
};
const Made& PictureFile(benchmark::State& state) {
    static QTemporaryDir dir;
    static Made made[kKinds];
    const int kind = static_cast<int>(state.range(0));
    state.SetLabel(kKindNames[kind]);
    Made& m = made[kind];
    if (m.bytes.empty()) {
        m.bytes = PictureOfKind(kind);
        m.path = dir.filePath(QStringLiteral("picture%1").arg(kind));
        QFile file(m.path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(m.bytes.data(), static_cast<qint64>(m.bytes.size())) !=
                static_cast<qint64>(m.bytes.size()))
            state.SkipWithError("picture file not written");
    }
    malloc_trim(0);
    if (!bench::ResetPeak())
        state.SkipWithError("the peak memory cannot be reset here");
    return m;
}

void Report(benchmark::State& state, size_t bytes, double before) {
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MB"] = bench::PeakSinceReset();
    state.counters["growth_MB"] = std::max(0.0, bench::PeakSinceReset() - before);
}

void NameKinds(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < kKinds; ++kind)
        b->Arg(kind);
}

void BM_ChooserPreview(benchmark::State& state) {
    const Made& made = PictureFile(state);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        const filechooser::ChooserPreview preview = filechooser::PreviewPicture(made.path, kBox, kLimit);
        if (preview.Picture.isNull())
            state.SkipWithError("no preview");
        benchmark::DoNotOptimize(preview.Picture.constBits());
    }
    Report(state, made.bytes.size(), before);
}
BENCHMARK(BM_ChooserPreview)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

void BM_RemoverLoadsPicture(benchmark::State& state) {
    const Made& made = PictureFile(state);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        QString refusal;
        const QImage picture = background_remover::CanvasPicture(made.bytes, kLimit, "图片", &refusal);
        if (picture.isNull())
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(picture.constBits());
    }
    Report(state, made.bytes.size(), before);
}
BENCHMARK(BM_RemoverLoadsPicture)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

} // namespace
