// A large picture on each way it is taken in whole: pasted, made an element by 新建元素's 确定, chosen
// as the pattern tool's picture and stamped once, and set as the background; where it is shown, its
// first drawing on the stage is counted too. Kinds (the label): 0 an 8000 x 6000 BMP of 24 bits
// (144 MB), 1 an 8000 x 6000 TIFF of noise packed with LZW, 2 an 8000 x 8000 BMP of 24 bits (the
// background only). The file's bytes are in memory before the peak is counted, as the file's reader
// leaves them.
// Counters: "file_MB", "charged_MB" (what the way took from the decoding budget: the door charges
// the decoded picture and the file's bytes held beside it; the pattern tool charges its choice and
// the copy a click makes), "growth_MB" (the peak resident memory from the start, less what the
// process held before), "ratio" (growth over charge) and "copied_to_draw_MB" (pixels the drawing
// copied or converted to draw from). One benchmark per process.
#include "bench/support/process_memory.h"
#include "document/draft/draft_files.h"
#include "document/draft/draft_writer.h"
#include "document/pictures/clipboard_paste.h"
#include "document/render/render_frame.h"
#include "document/stage/stage_view.h"
#include "mainwindow/dialogs/background_picture_window.h"
#include "mainwindow/stage/pattern_tool.h"
#include "platform/files/whole_file.h"
#include "platform/gdiplus/surface_painter.h"
#include "platform/packed/packed_block.h"
#include "platform/pictures/picture_bounds.h"
#include "platform/settings/ini_file.h"
#include "platform/sound/fake_sound_service.h"
#include "platform/text/gbk.h"
#include "platform/ui/fake_ui_services.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "player/player_state.h"
#include "tests/document/doc_fixture.h"
#include "tests/support/hostile_pictures.h"
#include "tools/new_element/new_element_build.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <random>
#include <string>

namespace {

constexpr int kKinds = 3;
constexpr const char* kKindNames[kKinds] = {"8000x6000_bmp24", "8000x6000_lzw_tiff", "8000x8000_bmp24"};
constexpr double kMB = 1024.0 * 1024.0;

std::string Encoded(const QImage& image, const char* format, int compression = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (compression >= 0)
        writer.setCompression(compression);
    writer.write(image);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QImage Noise() {
    QImage image(8000, 6000, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return image;
}

std::string PictureOfKind(int kind) {
    if (kind != 1) {
        QImage image(8000, kind == 0 ? 6000 : 8000, QImage::Format_RGB32);
        image.fill(qRgb(40, 120, 200));
        return Encoded(image, "bmp");
    }
    // Noise: LZW packs it hardly at all.
    return Encoded(Noise(), "tiff", 1);
}

// The kind's picture, made (and written to a file) before the peak is reset.
struct Made {
    std::string bytes;
    QString path;
};
Made& PictureFile(benchmark::State& state) {
    static QTemporaryDir dir;
    static Made made[kKinds];
    const int kind = static_cast<int>(state.range(0));
    state.SetLabel(kKindNames[kind]);
    Made& m = made[kind];
    if (m.bytes.empty()) {
        m.bytes = PictureOfKind(kind);
        m.path = dir.filePath(QStringLiteral("picture%1").arg(kind));
        if (!platform::WriteWholeFile(m.path, m.bytes))
            state.SkipWithError("picture file not written");
    }
    return m;
}

// What the door charges for taking the picture whole.
double DoorCharge(const std::string& bytes) {
    return static_cast<double>(platform::MeasurePicture(bytes).DecodedBytes() + bytes.size());
}

// Runs `take` once with the peak counted from just before it.
template <class Take> void Measure(benchmark::State& state, const Made& made, double charged, Take take) {
    malloc_trim(0);
    if (!bench::ResetPeak())
        state.SkipWithError("the peak memory cannot be reset here");
    const double before = bench::ResidentMegabytes();
    const std::uint64_t copiedBefore = platform::gdiplus::PixelsCopiedForDrawing();
    for (auto _ : state)
        take();
    state.counters["copied_to_draw_MB"] =
        static_cast<double>(platform::gdiplus::PixelsCopiedForDrawing() - copiedBefore) / kMB;
    const double growth = std::max(0.0, bench::PeakSinceReset() - before);
    state.counters["file_MB"] = static_cast<double>(made.bytes.size()) / kMB;
    state.counters["charged_MB"] = charged / kMB;
    state.counters["growth_MB"] = growth;
    state.counters["ratio"] = charged > 0 ? growth / (charged / kMB) : 0;
}

void NameKinds(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < 2; ++kind)
        b->Arg(kind);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

// The designer's stage as a window of 1280 x 800 has it, made before the count (its buffers are
// the window's whatever it shows): the drawing timer's first render of the current frame.
struct Stage {
    explicit Stage(DesignerState& state) : view(state) { view.RecreateBackBuffer(1280, 800); }
    void DrawFirstFrame(DesignerState& state) {
        PlaceCanvasOnStage(state);
        const auto start = std::chrono::steady_clock::now();
        RenderFrame(state, state.CurrentFrame);
        drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    StageView view;
    double drawMs = 0;
};

void BM_PasteLargePicture(benchmark::State& state) {
    Made& made = PictureFile(state);
    auto* offered = new QMimeData;
    offered->setData(state.range(0) == 0 ? QStringLiteral("image/bmp") : QStringLiteral("image/tiff"),
                     QByteArray(made.bytes.data(), static_cast<qsizetype>(made.bytes.size())));
    QGuiApplication::clipboard()->setMimeData(offered);
    DocFixture doc;
    Measure(state, made, DoorCharge(made.bytes), [&] {
        if (!PasteClipboardPicture(doc.state).empty() || doc.state.ElementList.empty())
            state.SkipWithError("not pasted");
    });
}
BENCHMARK(BM_PasteLargePicture)->Apply(NameKinds);

void BM_NewElementOfLargePicture(benchmark::State& state) {
    Made& made = PictureFile(state);
    DocFixture doc;
    NewElementList list;
    NewElementRow row;
    row.Delay = QStringLiteral("100");
    row.Picture = made.bytes;
    list.Rows.push_back(std::move(row));
    // The window's own list: its rows' bytes move into the elements.
    Measure(state, made, DoorCharge(made.bytes), [&] {
        if (!BuildNewElement(doc.state, list, NewElementSettings{}).isEmpty())
            state.SkipWithError("not made");
    });
}
BENCHMARK(BM_NewElementOfLargePicture)->Apply(NameKinds);

void BM_PatternOfLargePicture(benchmark::State& state) {
    Made& made = PictureFile(state);
    DocFixture doc;
    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {made.path};
    PatternSettingsRecord& p = doc.state.PatternSettings;
    p.CountMin = 1;
    p.CountMax = 1;
    // The tool reads the file itself: its bytes are read inside the count, and the ones made above
    // are let go first.
    const std::string bytes = std::move(made.bytes);
    made.bytes.clear();
    Measure(state, made, 2 * DoorCharge(bytes), [&] {
        if (!LoadPatternPicture(doc.state, ui))
            state.SkipWithError("not loaded");
        PatternStamp(doc.state, 10, 10, DefaultPatternRandom());
    });
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / kMB;
}
BENCHMARK(BM_PatternOfLargePicture)->Apply(NameKinds);

// Set at its own size (`fit` 0) or stretched over the canvas (1), then drawn once on the stage.
void BM_BackgroundOfLargePicture(benchmark::State& state) {
    Made& made = PictureFile(state);
    const bool stretched = state.range(1) != 0;
    state.SetLabel(std::string(kKindNames[state.range(0)]) + (stretched ? "/stretched" : "/own_size"));
    DocFixture doc;
    doc.state.CanvasSettings.Width = 550;
    doc.state.CanvasSettings.Height = 400;
    Stage stage(doc.state);
    Measure(state, made, DoorCharge(made.bytes), [&] {
        if (!SetBackgroundPicture(doc.state.CanvasSettings, made.bytes,
                                  stretched ? BackgroundFit::Stretch : BackgroundFit::OwnSize, UINT64_MAX)
                 .Ok())
            state.SkipWithError("not set");
        stage.DrawFirstFrame(doc.state);
    });
    state.counters["draw_ms"] = stage.drawMs;
}
BENCHMARK(BM_BackgroundOfLargePicture)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A draft holding a picture of noise (which packs hardly at all), kind 0 an 8000 x 6000 BMP of 24
// bits, 1 the TIFF of kind 1 above: as an element (`as` 0), as the background (1), and as an element
// under a memory limit of 256 MB, which refuses its pixels but keeps its bytes (2); opened by
// 打开草稿 (OpenDraft) and drawn once on the stage. The charge is what the door charges (the picture
// and its bytes), or the limit for the refused one.
void BM_OpenDraftOfLargePicture(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int as = static_cast<int>(state.range(1));
    static const char* const kAs[] = {"element", "background", "refused_under_256MB"};
    state.SetLabel(std::string(kind == 0 ? "8000x6000_bmp24_noise" : "8000x6000_lzw_tiff") + "/" + kAs[as]);
    static QTemporaryDir dir;
    const QString draft = dir.filePath(QStringLiteral("draft%1_%2.dcg").arg(kind).arg(as));
    const QString ini = dir.filePath(QStringLiteral("dravel%1.ini").arg(as));
    Made made;
    {
        std::string bytes = kind == 0 ? Encoded(Noise(), "bmp") : PictureOfKind(1);
        DocFixture from;
        from.state.CanvasSettings.Width = 550;
        from.state.CanvasSettings.Height = 400;
        if (as == 1) {
            from.state.CanvasSettings.FitMode = 1;
            from.state.CanvasSettings.BackPictureBytes = bytes;
        } else {
            CreateElement(from.state, {bytes});
        }
        if (!platform::WriteWholeFile(draft,
                                      PackDraftFile(from.state, DraftWindowValues{180, 250, 518, 422, "25"})))
            state.SkipWithError("draft not written");
        made.bytes = std::move(bytes);
    }
    if (as == 2)
        platform::WriteIniValue(ini, platform::Utf8ToGbk("设定"), platform::Utf8ToGbk("解码内存上限"), "256");
    const double charged = as == 2 ? 256.0 * kMB : DoorCharge(made.bytes);
    const double fileMB = static_cast<double>(made.bytes.size()) / kMB;
    std::string().swap(made.bytes); // the file is read from disk

    class NoWindow : public DraftWindow {
    public:
        DraftWindowValues WindowValues() const override { return {180, 250, 518, 422, "25"}; }
        void ApplyDraftHeader(const DraftHeader&) override {}
        void LayOutStage() override {}
    } window;
    DocFixture doc;
    doc.state.IniPath = ini;
    Stage stage(doc.state);
    platform::FakeUiServices ui;
    ui.fileDialogAnswers = {draft};
    Measure(state, made, charged, [&] {
        static std::string why;
        if (OpenDraft(doc.state, ui, window) != DraftFileOutcome::Opened) {
            why = ui.messages.empty() ? "not opened" : ui.messages.back().text.toStdString();
            state.SkipWithError(why.c_str());
        }
        stage.DrawFirstFrame(doc.state);
    });
    state.counters["file_MB"] = fileMB;
    state.counters["draw_ms"] = stage.drawMs;
    const bool refusedAsAsked = (as == 2) == !ui.messages.empty();
    if (!refusedAsAsked)
        state.SkipWithError(as == 2 ? "the picture was not refused" : "a picture was refused");
}
BENCHMARK(BM_OpenDraftOfLargePicture)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The player's payload of one picture element (the BMP of kind 0 above, noise), shown at its own
// size (`shown` 0), scaled to the 550 x 400 stage (1), or scaled to the stage at half opacity with a
// transparent colour (2): read as the player reads its payload, its picture decoded by the stage
// and drawn once (its time: "draw_ms"). The charge is the picture's pixels and its bytes.
void BM_PlayerDrawsLargePicture(benchmark::State& state) {
    const int shown = static_cast<int>(state.range(0));
    const bool scaled = shown != 0;
    static const char* const kShown[] = {"own_size", "scaled_to_stage", "scaled_keyed_half_opaque"};
    state.SetLabel(std::string("8000x6000_bmp24_noise/") + kShown[shown]);
    Made made;
    std::string payload;
    {
        std::string bytes = Encoded(Noise(), "bmp");
        DraftHeader header;
        header.Width = 550;
        header.Height = 400;
        header.FrameCount = 1;
        header.CurrentFrame = 1;
        header.FrameRateText = "12";
        ElementRecord e = hostile::PictureElement(bytes);
        e.States[0].Width = scaled ? 550 : 8000;
        e.States[0].Height = scaled ? 400 : 6000;
        e.NaturalWidth = 8000;
        e.NaturalHeight = 6000;
        if (shown == 2) {
            e.TransparentColour = 0x00FF00;
            e.States[0].Transparency = 50;
        }
        std::vector<ElementRecord> elements;
        elements.push_back(std::move(e));
        payload = platform::PackBlock(WriteDraftText(header, "", elements) + "$#@*&$");
        made.bytes = std::move(bytes);
    }
    const double charged = DoorCharge(made.bytes);
    const double fileMB = static_cast<double>(made.bytes.size()) / kMB;
    std::string().swap(made.bytes);
    double drawMs = 0;
    Measure(state, made, charged, [&] {
        PlayerState player;
        platform::FakeSoundService sound;
        platform::FakeUiServices ui;
        const PlayerDraftResult result = ParsePlayerPayload(payload, player, sound, ui);
        if (result.Problem != PlayerDraftProblem::None)
            state.SkipWithError("payload not read");
        PlayerStage stage(player, result.SavedCurrentFrame, result.PictureMeasures);
        const auto start = std::chrono::steady_clock::now();
        stage.Render(player, 1);
        drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(stage.Frame().pixel(5, 5));
    });
    state.counters["file_MB"] = fileMB;
    state.counters["draw_ms"] = drawMs;
}
BENCHMARK(BM_PlayerDrawsLargePicture)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
