// The SWF writer on 300 cached frames of 1280 x 720 (a white stage with drifting shapes and a
// picture-like patch, every frame different), from the cache's BMP pictures to the written file,
// against zlib alone compressing the same frames' pixels at the writer's bitmap level, in one
// run: counters `ratio` (writer time / zlib time, wall clock; the writer prepares pictures on up
// to four threads) and `cpu_ratio` (the same in CPU time of all threads: the work done).
#include "tools/export/swf_movie.h"
#include "tools/export/swf_writer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <sys/resource.h>

namespace {

constexpr int kFrames = 300;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

QImage Frame(int f) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A patch of smooth shading, as a placed picture gives.
    for (int y = 0; y < 180; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(500 + y));
        for (int x = 0; x < 320; ++x) {
            line[40 + x] =
                qRgb((x + f) & 0xFF, (y * 2 + x / 3) & 0xFF, (128 + int(60 * std::sin((x + y + f) * 0.05))));
        }
    }
    for (int i = 0; i < 40; ++i) {
        p.setPen(QPen(QColor::fromHsv((i * 37) % 360, 200, 120), 2));
        p.setBrush(QColor::fromHsv((i * 53) % 360, 180, 230));
        const int x = (i * 97 + f * (2 + i % 5)) % (kWidth - 120);
        const int y = (i * 61 + f * (1 + i % 3)) % (kHeight - 100);
        if (i % 2 == 0) {
            p.drawEllipse(x, y, 60 + i % 50, 40 + i % 40);
        } else {
            p.drawRect(x, y, 70 + i % 30, 50 + i % 20);
        }
    }
    p.end();
    return img;
}

std::string Bmp(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// CPU time of every thread of the process so far, in seconds.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void SwfAgainstZlib(benchmark::State& bench) {
    FrameCache cache;
    std::vector<QImage> pixels;
    for (int f = 0; f < kFrames; ++f) {
        pixels.push_back(Frame(f));
        cache.Append({Bmp(pixels.back()), 83, 0, 0});
    }
    QTemporaryDir dir;
    ExportOptions options;
    options.StageWidth = kWidth;
    options.StageHeight = kHeight;
    double writer = 0, zlib = 0, writerCpu = 0, zlibCpu = 0;
    qint64 swfBytes = 0;
    size_t zlibBytes = 0;
    for (auto _ : bench) {
        using Clock = std::chrono::steady_clock;
        const double c0 = CpuSeconds();
        const auto t0 = Clock::now();
        SwfMovieWriter swf(12, dir.filePath(QStringLiteral("lsml")), QString());
        const ExportResult result = swf.Write(cache, options, dir.filePath(QStringLiteral("movie.swf")), {});
        const auto t1 = Clock::now();
        const double c1 = CpuSeconds();
        if (result.status != ExportResult::Status::Saved) {
            bench.SkipWithError(result.detail.c_str());
            return;
        }
        zlibBytes = 0;
        std::vector<unsigned char> out(compressBound(kWidth * kHeight * 4));
        for (const QImage& img : pixels) {
            uLongf size = static_cast<uLongf>(out.size());
            compress2(out.data(), &size, img.constBits(), static_cast<uLong>(img.sizeInBytes()),
                      kSwfBitmapLevel);
            zlibBytes += size;
        }
        const auto t2 = Clock::now();
        const double c2 = CpuSeconds();
        writerCpu += c1 - c0;
        zlibCpu += c2 - c1;
        writer += Seconds(t1 - t0);
        zlib += Seconds(t2 - t1);
        swfBytes = QFileInfo(dir.filePath(QStringLiteral("movie.swf"))).size();
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["writer_s"] = writer / n;
    bench.counters["zlib_s"] = zlib / n;
    bench.counters["ratio"] = writer / zlib;
    bench.counters["writer_cpu_s"] = writerCpu / n;
    bench.counters["zlib_cpu_s"] = zlibCpu / n;
    bench.counters["cpu_ratio"] = writerCpu / zlibCpu;
    bench.counters["swf_MB"] = static_cast<double>(swfBytes) / 1e6;
    bench.counters["zlib_MB"] = static_cast<double>(zlibBytes) / 1e6;
}

} // namespace

BENCHMARK(SwfAgainstZlib)->Unit(benchmark::kMillisecond)->Iterations(1);
