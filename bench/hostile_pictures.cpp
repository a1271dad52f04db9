// Pictures that declare far more than they hold: what refusing (or decoding) them costs. A GIF of
// 32 bytes declaring one 65535 x 4096 frame with no picture data, read by both GIF decoders; a
// draft of a few hundred bytes holding such GIFs and GIFs of 31 tiny frames on a 4096 x 4096
// screen, opened as the designer opens a file (default budget, pictures decoded); and, for
// comparison, an honest 4096 x 4096 GIF of one colour. Counters: "file_bytes", "peak_MB" (the
// process's peak resident memory) and "growth_MB" (that peak less what the process held before;
// run one benchmark per process, with --benchmark_filter, for a peak that belongs to it alone).
#include "bench/support/open_draft.h"
#include "bench/support/process_memory.h"
#include "document/draft/draft_files.h"
#include "document/timeline/frame_table.h"
#include "platform/gdiplus/image_decode.h"
#include "platform/gif/gif_reader.h"
#include "platform/packed/packed_block.h"
#include "tests/document/hostile_drafts.h"
#include "tests/support/gif_maker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// One 65535 x 4096 frame on a screen of that size, with an empty image stream.
std::string EmptyHugeGif() {
    std::string gif = "GIF89a";
    const auto put16 = [&gif](int v) {
        gif += static_cast<char>(v & 0xFF);
        gif += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(65535);
    put16(4096);
    gif += std::string("\x80\0\0", 3);
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
    gif += '\x2C';
    put16(0);
    put16(0);
    put16(65535);
    put16(4096);
    gif += std::string("\0\x02\0\x3B", 4);
    return gif;
}

void Report(benchmark::State& state, size_t bytes, double before) {
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MB"] = bench::PeakMegabytes();
    state.counters["growth_MB"] = std::max(0.0, bench::PeakMegabytes() - before);
}

void BM_DecodeEmptyHugeGif(benchmark::State& state) {
    const std::string gif = EmptyHugeGif();
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        platform::DecodedPicture picture;
        benchmark::DoNotOptimize(platform::DecodePicture(gif, picture));
    }
    Report(state, gif.size(), before);
}
BENCHMARK(BM_DecodeEmptyHugeGif)->Unit(benchmark::kMicrosecond);

void BM_ReadEmptyHugeGifAnimation(benchmark::State& state) {
    const std::string gif = EmptyHugeGif();
    const double before = bench::ResidentMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ReadGifAnimation(gif));
    Report(state, gif.size(), before);
}
BENCHMARK(BM_ReadEmptyHugeGifAnimation)->Unit(benchmark::kMicrosecond);

void BM_OpenDraftOfHostileGifs(benchmark::State& state) {
    const std::string file = platform::PackBlock(draft_test::Draft(
        draft_test::kHeader,
        {hostile::PictureSection(hostile::TinyGifOnHugeScreen(4096, 31)),
         hostile::PictureSection(hostile::TinyGifOnHugeScreen(4096, 31)),
         hostile::PictureSection(EmptyHugeGif()), hostile::PictureSection(EmptyHugeGif())}));
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::OpenDraftAsDesigner(file));
    }
    Report(state, file.size(), before);
}
BENCHMARK(BM_OpenDraftOfHostileGifs)->Unit(benchmark::kMillisecond);

// An honest GIF: one colour over 4096 x 4096 pixels, as giflib writes it.
void BM_DecodeFlat4096Gif(benchmark::State& state) {
    MadeGifFrame flat;
    flat.width = 4096;
    flat.height = 4096;
    const std::string gif = MakeGif(4096, 4096, {flat});
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        platform::DecodedPicture picture;
        if (!platform::DecodePicture(gif, picture) || picture.frames.size() != 1)
            std::abort();
    }
    Report(state, gif.size(), before);
}
BENCHMARK(BM_DecodeFlat4096Gif)->Unit(benchmark::kMillisecond);

} // namespace
