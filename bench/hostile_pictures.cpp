// Pictures that declare far more than they hold: what refusing (or decoding) them costs. A GIF of
// 32 bytes declaring one 65535 x 4096 frame with no picture data, read by both GIF decoders; a
// draft of a few hundred bytes holding such GIFs and GIFs of 31 tiny frames on a 4096 x 4096
// screen, opened as the designer opens a file (default budget, pictures decoded); and, for
// comparison, an honest 4096 x 4096 GIF of one colour. Then PNGs of a few hundred bytes whose
// text chunk declares 1.9 GB, or whose header declares 16384 x 16384 over ten bytes of data, a
// 38-byte GIF whose one frame lies 19,778 pixels right of a 0 x 4096 screen, an icon holding that
// PNG, JPEGs of 632 (baseline) and 521 (progressive) bytes declaring 16384 x 16384, a 2 KB GIF of
// 64 one-pixel frames on a 4096 x 2048 screen, a flat arithmetic-coded JPEG of 16384 x 16384 in
// about a hundred bytes, a 4 KB progressive JPEG of 2048 x 2048 in 126 scans, and the costliest
// small JPEGs taken: a 1 KB one of 1024 x 1024 in 31 scans that each walk every coefficient (the
// most a small JPEG may walk) and a flat arithmetic-coded one of 2048 x 2048 (the most one of a
// hundred bytes may declare), on each way outside pictures come in: decoded, in a draft (elements
// and background), pasted, in a player's payload. Counters: "file_bytes", "peak_MB" (the
// process's peak resident memory) and "growth_MB" (that peak less what the process held before;
// run one benchmark per process, with --benchmark_filter, for a peak that belongs to it alone).
#include "tests/support/hostile_pictures.h"
#include "bench/support/gif_kinds.h"
#include "bench/support/open_draft.h"
#include "bench/support/picture_draft.h"
#include "bench/support/process_memory.h"
#include "document/designer_state.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/pictures/clipboard_paste.h"
#include "document/timeline/frame_table.h"
#include "platform/gif/gif_reader.h"
#include "platform/packed/packed_block.h"
#include "platform/pictures/image_decode.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "tests/document/hostile_drafts.h"
#include "tests/support/gif_maker.h"
#include "tests/support/jpeg_by_hand.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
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

// The small hostile pictures, by name.
std::string Hostile(int kind) {
    switch (kind) {
    case 0:
        return hostile::PngWithHugeTextChunk();
    case 1:
        return hostile::PngWithHugeTextChunk(1900000000u, true);
    case 2:
        return hostile::PngOfHugeHeader(16384);
    case 3:
        return hostile::GifFrameOffEmptyScreen();
    case 4:
        return hostile::IconOf({hostile::PngOfHugeHeader(16384)});
    case 5:
        return hostile::JpegDeclaring(16384);
    case 6:
        return hostile::JpegDeclaring(16384, true);
    case 7:
        return bench::TinyFramesOnLargeScreenGif();
    case 8:
        return jpeg_by_hand::ArithmeticJpeg(16384, 16384, 8, [](int, int) { return jpeg_by_hand::Block{}; });
    case 9:
        return jpeg_by_hand::ProgressiveJpegOfManyScans(2048, 126, true);
    case 10:
        return jpeg_by_hand::ProgressiveJpegOfManyScans(1024, 31, true);
    default:
        return jpeg_by_hand::ArithmeticJpeg(2048, 2048, 8, [](int, int) { return jpeg_by_hand::Block{}; });
    }
}
constexpr const char* kHostileNames[] = {"png_text_after_data",
                                         "png_text_before_data",
                                         "png_huge_header",
                                         "gif_frame_off_empty_screen",
                                         "ico_png_huge_header",
                                         "jpeg_declaring_16384",
                                         "jpeg_progressive_declaring_16384",
                                         "gif_64_pixels_on_4096x2048",
                                         "jpeg_arithmetic_declaring_16384",
                                         "jpeg_progressive_126_scans",
                                         "jpeg_31_whole_band_scans_of_1024",
                                         "jpeg_arithmetic_flat_2048"};

void NameKinds(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < static_cast<int>(std::size(kHostileNames)); ++kind)
        b->Arg(kind);
}

void BM_DecodeHostilePicture(benchmark::State& state) {
    const std::string bytes = Hostile(static_cast<int>(state.range(0)));
    state.SetLabel(kHostileNames[state.range(0)]);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        platform::DecodedPicture picture;
        benchmark::DoNotOptimize(platform::DecodePicture(bytes, picture));
    }
    Report(state, bytes.size(), before);
}
BENCHMARK(BM_DecodeHostilePicture)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

void BM_OpenDraftOfFourHostilePictures(benchmark::State& state) {
    const std::string file =
        platform::PackBlock(bench::DraftOfFourPictures(Hostile(static_cast<int>(state.range(0)))));
    state.SetLabel(kHostileNames[state.range(0)]);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::OpenDraftAsDesigner(file));
    Report(state, file.size(), before);
}
BENCHMARK(BM_OpenDraftOfFourHostilePictures)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

// Offered as another program offers a picture file on the X11 clipboard.
class OfferedPictureFile : public QMimeData {
public:
    explicit OfferedPictureFile(std::string bytes) : bytes_(std::move(bytes)) {}
    QStringList formats() const override {
        return {QStringLiteral("image/png"), QStringLiteral("image/gif"),
                QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        const bool png = bytes_.rfind("\x89PNG", 0) == 0; // anything else is offered as a GIF
        if (format == (png ? QLatin1String("image/png") : QLatin1String("image/gif")))
            return QByteArray(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
        if (format == QLatin1String("application/x-qt-image")) // the clipboard's own conversion
            return QImage::fromData(QByteArray(bytes_.data(), static_cast<qsizetype>(bytes_.size())));
        return {};
    }

private:
    std::string bytes_;
};

void BM_PasteHostilePicture(benchmark::State& state) {
    const std::string bytes = Hostile(static_cast<int>(state.range(0)));
    state.SetLabel(kHostileNames[state.range(0)]);
    QGuiApplication::clipboard()->setMimeData(new OfferedPictureFile(bytes));
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        DesignerState document;
        document.CurrentFrame = 1;
        document.ElementSerial = 1;
        document.LayerCount = 1;
        PasteClipboardPicture(document);
        benchmark::DoNotOptimize(document.ElementList.size());
    }
    Report(state, bytes.size(), before);
    QGuiApplication::clipboard()->clear();
}
BENCHMARK(BM_PasteHostilePicture)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

void BM_PlayerPayloadOfFourHostilePictures(benchmark::State& state) {
    std::string text = bench::DraftOfFourPictures(Hostile(static_cast<int>(state.range(0))));
    text += "$#@*&$";
    const std::string payload = platform::PackBlock(text);
    state.SetLabel(kHostileNames[state.range(0)]);
    const double before = bench::ResidentMegabytes();
    for (auto _ : state) {
        PlayerState player;
        platform::FakeSoundService sound;
        platform::FakeUiServices ui;
        const PlayerDraftResult result = ParsePlayerPayload(payload, player, sound, ui);
        PlayerStage stage(player, result.SavedCurrentFrame); // decodes what was kept
    }
    Report(state, payload.size(), before);
}
BENCHMARK(BM_PlayerPayloadOfFourHostilePictures)->Apply(NameKinds)->Unit(benchmark::kMillisecond);

} // namespace
