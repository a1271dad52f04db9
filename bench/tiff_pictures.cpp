// TIFFs on the ways pictures come in, and what decoding a picture takes against what it is
// charged. TIFFs (the label): a 640 x 480 photo as Qt writes it with LZW, a 640 x 480 page packed
// with deflate, the program's own TIFF of a 320 x 240 photo (保存图片 to a .tiff name), a blank
// uncompressed page of 16 KB, files of at most 1.2 KB declaring one 16384 x 16384 page over a few
// bytes of LZW, deflate, PackBits or JPEG, or over one deflate stream that all its strips (or
// tiles) share, files of 5,000 pages, each of one pixel or all of one shared strip (and of 1,000
// pages of one pixel, to show what a page costs), and blank black-and-white pages whose strips
// share one stream: a 270-byte page of 2048 x 2048 over one deflate strip, 8 pages of 8192 x 560
// over one LZW strip, pages of 8192 x 6000 and 16384 x 10600 over one LZW stream; each decoded as a picture
// element decodes it, its first frame alone (a new element, the file chooser, a paste), four of them and the
// background in a draft opened as the designer opens one, and in a player's payload. Then
// pictures decoded whole whose decoder holds more than their 32-bit pixels: palette PNGs of
// 8192 x 8192 and TIFFs of 4096 x 4096 in one strip. Counters: "file_bytes", "charged_MB" (what
// the measure charges), "growth_MB" (the peak resident memory while the benchmark ran, less what
// the process held before it; run one benchmark per process, with --benchmark_filter).
#include "bench/support/open_draft.h"
#include "bench/support/picture_draft.h"
#include "bench/support/process_memory.h"
#include "document/draft/draft_writer.h"
#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_loading.h"
#include "platform/packed/packed_block.h"
#include "platform/pictures/image_decode.h"
#include "platform/pictures/picture_bounds.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "tests/support/hostile_pictures.h"
#include "tests/support/tiff_maker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The peak resident memory counts from here (the kernel's high-water mark, set back to now).
double StartPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    return bench::ResidentMegabytes();
}

double PeakMegabytes() {
    double peak = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peak = std::atof(line + 6) / 1024.0;
        std::fclose(f);
    }
    return peak;
}

void Report(benchmark::State& state, const std::string& bytes, double before) {
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["charged_MB"] =
        static_cast<double>(platform::MeasurePicture(bytes).DecodedBytes()) / (1024.0 * 1024.0);
    state.counters["growth_MB"] = std::max(0.0, PeakMegabytes() - before);
}

QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 7 + y) % 256, (y * 3) % 256, (x * y) % 256);
    }
    return image;
}

MadeTiffPage Declaring16384(uint16_t compression, std::string stored) {
    MadeTiffPage page;
    page.width = page.height = 16384;
    page.compression = compression;
    page.stored = std::move(stored);
    return page;
}

constexpr const char* kTiffNames[] = {"lzw_640x480",
                                      "deflate_640x480",
                                      "own_320x240",
                                      "blank_16kb",
                                      "lzw_declaring_16384",
                                      "deflate_declaring_16384",
                                      "packbits_declaring_16384",
                                      "jpeg_declaring_16384",
                                      "strips_sharing_deflate_16384",
                                      "tiles_sharing_deflate_16384",
                                      "pages_5000_of_1px",
                                      "pages_5000_sharing_a_strip",
                                      "pages_1000_of_1px",
                                      "blank_2048_sharing_deflate",
                                      "pages_8_sharing_lzw",
                                      "lzw_sharing_8192x6000",
                                      "lzw_sharing_16384x10600"};

// A 16384 x 16384 page of black and white whose 64 strips of 256 rows (or tiles of 2048 x 2048)
// are all one deflate stream of 531 bytes.
std::string SharingDeflate16384(bool tiles) {
    MadeTiffPage page;
    page.width = page.height = 16384;
    page.bitsPerSample = 1;
    page.samplesPerPixel = 1;
    page.photometric = 0;
    page.compression = 8;
    page.stored = tiff_maker::Deflated(std::string(256 * 16384 / 8, '\0'));
    if (tiles) {
        page.tileWidth = page.tileLength = 2048;
    } else {
        page.rowsPerStrip = 256;
        page.sharedStrips = 64;
    }
    return MadeTiff({page});
}

// `count` pages, each of one pixel with its own strip, or of 256 x 256 over one deflate stream.
std::string Pages(size_t count, bool sharing) {
    MadeTiffPage page =
        sharing ? SolidRgbTiffPage(256, 256, qRgb(10, 20, 30)) : SolidRgbTiffPage(1, 1, qRgb(10, 20, 30));
    if (sharing) {
        page.compression = 8;
        page.stored = tiff_maker::Deflated(page.samples);
        page.reuseStored = true;
    }
    return MadeTiff(std::vector<MadeTiffPage>(count, page));
}

// A blank black-and-white page of `width` x `height` whose strips of `rows` rows all point at one
// stream of blank rows: deflate, or LZW as tight as it goes; `pages` such pages share the stream.
std::string BlankSharing(uint32_t width, uint32_t height, uint32_t rows, uint16_t compression,
                         size_t pages = 1) {
    MadeTiffPage page;
    page.width = width;
    page.height = height;
    page.bitsPerSample = 1;
    page.samplesPerPixel = 1;
    page.photometric = 0;
    page.compression = compression;
    page.rowsPerStrip = rows;
    page.sharedStrips = (height + rows - 1) / rows;
    const uint64_t strip = uint64_t{rows} * width / 8;
    page.stored =
        compression == 5 ? tiff_maker::LzwOfZeros(strip) : tiff_maker::Deflated(std::string(strip, '\0'));
    page.reuseStored = true;
    return MadeTiff(std::vector<MadeTiffPage>(pages, page));
}

std::string Tiff(int kind) {
    switch (kind) {
    case 0:
        return QtTiffBytes(Photo(640, 480), 1);
    case 1:
        return MadeTiff({SolidRgbTiffPage(640, 480, qRgb(10, 20, 30), 8)});
    case 2: {
        std::string own;
        if (!ConvertImageBytes(PictureFileBytes(Photo(320, 240)), PictureFormatTiff, own))
            std::abort();
        return own;
    }
    case 3:
        return MadeTiff({SolidRgbTiffPage(74, 74, qRgb(255, 255, 255))});
    case 4:
        return MadeTiff({Declaring16384(5, std::string("\x80\x00\x20\x20", 4))});
    case 5:
        return MadeTiff({Declaring16384(8, tiff_maker::Deflated(std::string(1 << 20, '\0')))});
    case 6:
        return MadeTiff({Declaring16384(32773, std::string("\x81\x00", 2))});
    case 8:
        return SharingDeflate16384(false);
    case 9:
        return SharingDeflate16384(true);
    case 10:
        return Pages(5000, false);
    case 11:
        return Pages(5000, true);
    case 12:
        return Pages(1000, false);
    case 13:
        return BlankSharing(2048, 2048, 256, 8);
    case 14:
        return BlankSharing(8192, 560, 560, 5, 8);
    case 15:
        return BlankSharing(8192, 6000, 680, 5);
    case 16:
        return BlankSharing(16384, 10600, 3456, 5);
    default: {
        QImage photo(16, 16, QImage::Format_RGB32);
        photo.fill(qRgb(100, 150, 200));
        MadeTiffPage page = Declaring16384(7, PictureFileBytes(photo, "JPEG"));
        page.photometric = 6;
        return MadeTiff({page});
    }
    }
}

void NameTiffs(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < static_cast<int>(std::size(kTiffNames)); ++kind)
        b->Arg(kind);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

void BM_DecodeTiff(benchmark::State& state) {
    const std::string bytes = Tiff(static_cast<int>(state.range(0)));
    state.SetLabel(kTiffNames[state.range(0)]);
    const double before = StartPeak();
    for (auto _ : state) {
        platform::DecodedPicture picture;
        benchmark::DoNotOptimize(platform::DecodePicture(bytes, picture));
    }
    Report(state, bytes, before);
}
BENCHMARK(BM_DecodeTiff)->Apply(NameTiffs);

void BM_TiffFirstFrame(benchmark::State& state) {
    const std::string bytes = Tiff(static_cast<int>(state.range(0)));
    state.SetLabel(kTiffNames[state.range(0)]);
    const double before = StartPeak();
    for (auto _ : state) {
        DecodeBudget budget(std::uint64_t{4} << 30);
        benchmark::DoNotOptimize(DecodeOutsidePicture(bytes, budget, "图片"));
    }
    Report(state, bytes, before);
}
BENCHMARK(BM_TiffFirstFrame)->Apply(NameTiffs);

void BM_OpenDraftOfTiffs(benchmark::State& state) {
    const std::string bytes = Tiff(static_cast<int>(state.range(0)));
    const std::string file = platform::PackBlock(bench::DraftOfFourPictures(bytes));
    state.SetLabel(kTiffNames[state.range(0)]);
    const double before = StartPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::OpenDraftAsDesigner(file));
    Report(state, bytes, before);
}
BENCHMARK(BM_OpenDraftOfTiffs)->Apply(NameTiffs);

void BM_PlayerPayloadOfTiffs(benchmark::State& state) {
    const std::string bytes = Tiff(static_cast<int>(state.range(0)));
    const std::string payload = platform::PackBlock(bench::DraftOfFourPictures(bytes) + "$#@*&$");
    state.SetLabel(kTiffNames[state.range(0)]);
    const double before = StartPeak();
    for (auto _ : state) {
        PlayerState player;
        platform::FakeSoundService sound;
        platform::FakeUiServices ui;
        const PlayerDraftResult result = ParsePlayerPayload(payload, player, sound, ui);
        PlayerStage stage(player, result.SavedCurrentFrame); // decodes what was kept
    }
    Report(state, bytes, before);
}
BENCHMARK(BM_PlayerPayloadOfTiffs)->Apply(NameTiffs);

// A PNG of `side` x `side` whose samples are all zero, with a palette of its bit depth.
std::string PalettePng(uint32_t side, int bits) {
    const std::string rows(side * ((side * static_cast<uint32_t>(bits) + 7) / 8 + 1), '\0');
    return hostile::PngHeader(side, side, bits, 3) +
           hostile::PngChunk("PLTE", std::string(3 * (size_t{1} << bits), '\x40')) +
           hostile::PngChunk("IDAT", tiff_maker::Deflated(rows)) + hostile::PngChunk("IEND", "");
}

MadeTiffPage Page4096(uint16_t bits, uint16_t samples, int extraSample) {
    MadeTiffPage page;
    page.width = page.height = 4096;
    page.bitsPerSample = bits;
    page.samplesPerPixel = samples;
    page.extraSample = extraSample;
    page.compression = 8;
    page.samples = std::string(size_t{4096} * 4096 * bits / 8 * samples, '\x40');
    return page;
}

constexpr const char* kChargedNames[] = {"png_palette_1bit_8192", "png_palette_2bit_8192", "tiff_rgb_4096",
                                         "tiff_rgba_premultiplied_4096", "tiff_rgb16_4096"};

std::string Charged(int kind) {
    switch (kind) {
    case 0:
        return PalettePng(8192, 1);
    case 1:
        return PalettePng(8192, 2);
    case 2:
        return MadeTiff({Page4096(8, 3, -1)});
    case 3:
        return MadeTiff({Page4096(8, 4, 1)});
    default:
        return MadeTiff({Page4096(16, 3, -1)});
    }
}

void BM_DecodeChargedPicture(benchmark::State& state) {
    const std::string bytes = Charged(static_cast<int>(state.range(0)));
    state.SetLabel(kChargedNames[state.range(0)]);
    const double before = StartPeak();
    for (auto _ : state) {
        platform::DecodedPicture picture;
        if (!platform::DecodePicture(bytes, picture))
            std::abort();
    }
    Report(state, bytes, before);
    state.counters["ratio"] = state.counters["growth_MB"] / state.counters["charged_MB"];
}
BENCHMARK(BM_DecodeChargedPicture)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
