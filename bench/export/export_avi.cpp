// The AVI export of 300 frames of 1280 x 720 (about 830 MB) against putting the same file's bytes
// on disk with one write call. Both sides sync the file before they count as done, as every save
// of the program does. Counters: `avi_ms` (the whole writer: the frames' intermediate BMP files,
// reading them back, the RIFF chunks and indexes, the atomic file), `container_ms` (the RIFF
// writer alone, fed from the frames in memory), `one_write_ms` (one write of the finished file's
// bytes), and `ratio` = avi_ms / one_write_ms.
#include "platform/files/atomic_file_writer.h"
#include "platform/files/whole_file.h"
#include "platform/gdiplus/image_encode.h"
#include "tools/export/avi_file.h"
#include "tools/export/avi_writer.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kFrames = 300;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double Ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const FrameCache& Frames() {
    static const FrameCache cache = [] {
        FrameCache c;
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int n = 0; n < kFrames; ++n) {
            image.fill(qRgb(n % 256, (n * 7) % 256, 200));
            c.Append({platform::EncodeBmp(image, 24), 100, 0, 0});
        }
        return c;
    }();
    return cache;
}

void ExportAvi(benchmark::State& state) {
    const FrameCache& frames = Frames();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.avi"));
    double avi = 0;
    double container = 0;
    double oneWrite = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        AviVideoWriter writer(10, dir.filePath(QStringLiteral("lsml")), QString());
        const ExportResult r = writer.Write(frames, ExportOptions{}, path, {});
        avi += Ms(start);
        if (r.status != ExportResult::Status::Saved) {
            state.SkipWithError("the AVI was not written");
            return;
        }

        start = std::chrono::steady_clock::now();
        {
            platform::AtomicFileWriter file(dir.filePath(QStringLiteral("container.avi")));
            std::string info = frames.Entry(1).Picture.substr(14, 40);
            AviFileWriter riff(file, AviVideoFormat{info, kWidth, kHeight, 10}, std::nullopt);
            bool ok = riff.Begin();
            for (const RenderedFrame& frame : frames) {
                ok = ok && riff.AddVideoFrame(std::string_view(frame.Picture).substr(54));
            }
            if (!ok || !riff.Finish() || !file.Commit()) {
                state.SkipWithError("the container was not written");
                return;
            }
        }
        container += Ms(start);

        const std::string bytes = platform::ReadWholeFile(path);
        const QByteArray copy = QFile::encodeName(dir.filePath(QStringLiteral("copy.avi")));
        start = std::chrono::steady_clock::now();
        const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = fd >= 0 &&
                             ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                             ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        oneWrite += Ms(start);
        if (!written) {
            state.SkipWithError("the copy was not written in one call");
            return;
        }
        ::unlink(copy.constData());
        ::unlink(QFile::encodeName(dir.filePath(QStringLiteral("container.avi"))).constData());
        state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["avi_ms"] = avi / n;
    state.counters["container_ms"] = container / n;
    state.counters["one_write_ms"] = oneWrite / n;
    state.counters["ratio"] = avi / oneWrite;
}

} // namespace

BENCHMARK(ExportAvi)->Unit(benchmark::kMillisecond)->Iterations(3);
