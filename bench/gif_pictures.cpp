// GIFs as pictures: decoding one as a picture element decodes it, decoding its first frame only (the
// clipboard copy, the SWF export, the new-element list and its preview), and playing it (each
// frame made the active one in turn, as the renderer steps a picture element); and a draft of 40
// pictures, 20 of them GIFs, opened as the designer opens a file. Kinds (the label): see
// bench/support/gif_kinds.h. Counters: "file_bytes", "peak_MB" (the process's peak resident
// memory) and "growth_MB" (that peak less what the process held before; run one benchmark per
// process, with --benchmark_filter, for a peak that belongs to it alone).
#include "bench/support/gif_kinds.h"
#include "bench/support/open_draft.h"
#include "bench/support/picture_draft.h"
#include "bench/support/process_memory.h"
#include "document/draft/draft_writer.h"
#include "document/pictures/picture_loading.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/image_internal.h"
#include "platform/packed/packed_block.h"
#include "platform/pictures/image_decode.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

void NameKinds(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < bench::kGifKinds; ++kind)
        b->Arg(kind);
}

// The GIF of the state's kind, made before `before` is taken, so its making is not counted; what
// the making freed goes back to the system, so that the peak counts what is decoded.
const std::string& Gif(benchmark::State& state) {
    state.SetLabel(bench::kGifKindNames[state.range(0)]);
    const std::string& gif = bench::GifOfKind(static_cast<int>(state.range(0)));
    malloc_trim(0);
    return gif;
}

void Report(benchmark::State& state, size_t bytes, double before) {
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MB"] = bench::PeakMegabytes();
    state.counters["growth_MB"] = std::max(0.0, bench::PeakMegabytes() - before);
}

void BM_DecodeGifPicture(benchmark::State& state) {
    const std::string& gif = Gif(state);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        platform::DecodedPicture picture;
        if (!platform::DecodePicture(gif, picture))
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(picture.frames.data());
    }
    Report(state, gif.size(), before);
}
BENCHMARK(BM_DecodeGifPicture)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

void BM_GifFirstFrame(benchmark::State& state) {
    const std::string& gif = Gif(state);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        const QImage image = PictureBytesToImage(gif);
        if (image.isNull())
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(image.constBits());
    }
    Report(state, gif.size(), before);
}
BENCHMARK(BM_GifFirstFrame)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

// Every frame made the active one in turn, twice over, and a pixel of it read.
void BM_PlayGifPicture(benchmark::State& state) {
    const std::string& gif = Gif(state);
    const double before = bench::ResidentMegabytes();
    GpStatus status = Ok;
    GpBitmap* bitmap = platform::gdiplus::Register(platform::gdiplus::BitmapFromBytes(gif, status));
    if (bitmap == nullptr) {
        state.SkipWithError("not decoded");
        return;
    }
    UINT count = 0;
    GdipImageGetFrameCount(bitmap, &FrameDimensionTime, &count);
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            for (UINT k = 0; k < count; ++k) {
                GdipImageSelectActiveFrame(bitmap, &FrameDimensionTime, k);
                ARGB colour = 0;
                GdipBitmapGetPixel(bitmap, 1, 1, &colour);
                benchmark::DoNotOptimize(colour);
            }
        }
    }
    state.counters["frames"] = static_cast<double>(count);
    GdipDisposeImage(bitmap);
    Report(state, gif.size(), before);
}
BENCHMARK(BM_PlayGifPicture)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

// A picture element of one frame showing `bytes`, as a draft holds it.
ElementRecord PictureElement(const std::string& bytes) {
    ElementRecord e;
    e.Kind = KindPicture;
    e.FirstFrame = e.LastFrame = 1;
    e.States[0].Width = 160;
    e.States[0].Height = 120;
    e.States[0].Transparency = 100;
    e.TransparentColour = -1;
    e.PictureBytes = bytes;
    return e;
}

std::string Png(int phase) {
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + phase) & 0xFF, (y * 3 + phase) & 0xFF, (x ^ y) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes.toStdString();
}

// 40 pictures, every other one a GIF of 160 x 120 and 24 frames, the others PNGs of 320 x 240;
// no two alike.
std::string DraftOfFortyPictures() {
    const DraftHeader header = bench::PictureDraftHeader();
    std::vector<ElementRecord> elements;
    for (int i = 0; i < 40; ++i)
        elements.push_back(PictureElement(i % 2 == 0 ? bench::OrdinaryGif(160, 120, 24, i) : Png(i)));
    return platform::PackBlock(WriteDraftText(header, {}, elements));
}

void BM_OpenDraftOfGifPictures(benchmark::State& state) {
    const std::string file = DraftOfFortyPictures();
    malloc_trim(0);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::OpenDraftAsDesigner(file));
    Report(state, file.size(), before);
}
BENCHMARK(BM_OpenDraftOfGifPictures)->Unit(benchmark::kMillisecond);

} // namespace
