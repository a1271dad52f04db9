// Saving and opening a draft that holds about 50 MB of pictures, against packing and unpacking
// the same draft text with zlib alone. BM_DraftAgainstZlib runs both in one run and reports the
// ratio ((save + open) / zlib) as the counter "ratio".
#include "document/draft/draft_files.h"
#include "document/timeline/frame_table.h"

#include "platform/files/whole_file.h"
#include "platform/packed/packed_block.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

// A 24-bit BMP of `width` x `height` whose pixels are smooth with some noise, so that it packs
// about as well as a real picture stored as BMP.
std::string MakeBmp(int width, int height, uint32_t seed) {
    const int row = (width * 3 + 3) & ~3;
    const uint32_t size = 54u + static_cast<uint32_t>(row * height);
    std::string file(size, '\0');
    auto put32 = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + static_cast<size_t>(y * row + x * 3);
            const int noise = static_cast<int>(random() % 16);
            file[at] = static_cast<char>((x + noise) & 0xFF);
            file[at + 1] = static_cast<char>((y + noise) & 0xFF);
            file[at + 2] = static_cast<char>((x + y + static_cast<int>(seed)) & 0xFF);
        }
    return file;
}

class NoWindow : public DraftWindow {
public:
    DraftWindowValues WindowValues() const override { return {180, 250, 518, 422, "12"}; }
    void ApplyDraftHeader(const DraftHeader&) override {}
    void LayOutStage() override {}
};

void StartUp(DesignerState& state) {
    state.TimelineCellWidth = 10;
    state.TimelineCellHeight = 20;
    SetUpTimeline(state, 956);
    AppendFrameCell(state);
    state.CurrentFrame = 1;
    state.ElementSerial = 1;
    state.LayerCount = 1;
    state.CanvasSettings.Width = 550;
    state.CanvasSettings.Height = 400;
}

// 56 pictures of 640 x 480 (about 0.9 MB each, 50 MB in all): 40 picture elements and two
// segments of 8 pictures.
std::unique_ptr<DesignerState> PictureDocument() {
    auto state = std::make_unique<DesignerState>();
    StartUp(*state);
    DraftReadResult read = ReadDraftText(WriteDraftText(
        [] {
            DraftHeader h;
            h.Width = 550;
            h.Height = 400;
            h.FrameCount = 1;
            h.CurrentFrame = 1;
            h.FrameRateText = "12";
            return h;
        }(),
        "", {}));
    ApplyDraftDocument(*state, std::move(read.Document), nullptr);
    uint32_t seed = 1;
    for (int i = 0; i < 42; ++i) {
        ElementRecord e;
        e.Kind = i < 40 ? KindPicture : KindSegment;
        e.FirstFrame = e.LastFrame = 1;
        e.States[0].Width = 640;
        e.States[0].Height = 480;
        e.States[0].Transparency = 100;
        e.TransparentColour = -1;
        if (e.Kind == KindPicture) {
            e.PictureBytes = MakeBmp(640, 480, seed++);
        } else {
            e.SegmentFrames.clear();
            e.SegmentFrames.resize(8);
            for (auto& f : e.SegmentFrames) {
                f.PictureBytes = MakeBmp(640, 480, seed++);
                f.Delay = 100;
            }
            e.SegmentFrameCount = 8;
            e.SegmentDuration = 800;
        }
        state->ElementList.push_back(std::move(e));
        state->LayerTable[0].Elements.push_back(static_cast<int>(state->ElementList.size()));
    }
    return state;
}

const DesignerState& Document() {
    static const std::unique_ptr<DesignerState> document = PictureDocument();
    return *document;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Where the time of one save and open goes, in seconds, and the size of the file.
struct SaveOpenTimes {
    double save = 0;  // the text written, packed and written to the file
    double write = 0; // of save: the draft text written from the document
    double pack = 0;
    double file = 0; // of save: the packed bytes written to the file, synced and put in place
    double open = 0; // the file read, unpacked, read as a draft and made the document
    double read = 0; // of open: the file's bytes read
    double unpack = 0;
    double parse = 0; // of open: the draft text read into a document
    double apply = 0; // of open: the read document made the open one, its pictures decoded
    size_t fileBytes = 0;
};

// Save to a file and open it into a second document, as the two commands do.
void SaveAndOpen(const DesignerState& document, const QString& file, SaveOpenTimes& times) {
    using Clock = std::chrono::steady_clock;
    NoWindow window;
    const auto start = Clock::now();
    const std::string text = DraftWriter(document, window.WindowValues());
    const auto packStart = Clock::now();
    times.write += Seconds(packStart - start);
    const std::string packed = platform::PackBlock(text);
    const auto fileStart = Clock::now();
    times.pack += Seconds(fileStart - packStart);
    if (packed.empty() || !platform::WriteWholeFile(file, packed))
        std::abort();
    const auto saved = Clock::now();
    times.file += Seconds(saved - fileStart);
    times.save += Seconds(saved - start);
    times.fileBytes = packed.size();

    const std::optional<std::string> bytes = platform::TryReadWholeFile(file);
    const auto unpackStart = Clock::now();
    times.read += Seconds(unpackStart - saved);
    const std::string unpacked = platform::UnpackBlock(*bytes);
    const auto parseStart = Clock::now();
    times.unpack += Seconds(parseStart - unpackStart);
    DraftReadResult read = ReadDraftText(unpacked);
    if (!read.Ok())
        std::abort();
    DesignerState opened;
    StartUp(opened);
    const auto applyStart = Clock::now();
    times.parse += Seconds(applyStart - parseStart);
    ApplyDraftDocument(opened, std::move(read.Document), &window);
    benchmark::DoNotOptimize(opened.ElementList.size());
    const auto end = Clock::now();
    times.apply += Seconds(end - applyStart);
    times.open += Seconds(end - saved);
}

// zlib alone on the same bytes, at its default level: compress and uncompress. Returns the
// size of the packed bytes.
size_t ZlibAlone(const std::string& text) {
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size())) != Z_OK)
        std::abort();
    uLongf unpackedSize = static_cast<uLongf>(text.size());
    std::string unpacked(unpackedSize, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize,
                   reinterpret_cast<const Bytef*>(packed.data()), packedSize) != Z_OK)
        std::abort();
    benchmark::DoNotOptimize(unpacked.data());
    return packedSize;
}

// Saving and opening against zlib alone, in one run: "ratio" is (save + open) / zlib. The
// counters beside it say where the draft's time goes and how large the file is against what
// zlib's default level makes of the same text.
void BM_DraftAgainstZlib(benchmark::State& state) {
    const DesignerState& document = Document();
    const std::string text = DraftWriter(document, NoWindow().WindowValues());
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.dcg");
    SaveOpenTimes times;
    double zlib = 0.0;
    size_t zlibBytes = 0;
    for (auto _ : state) {
        SaveAndOpen(document, file, times);
        const auto start = std::chrono::steady_clock::now();
        zlibBytes = ZlibAlone(text);
        zlib += Seconds(std::chrono::steady_clock::now() - start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["draft_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["file_MB"] = static_cast<double>(times.fileBytes) / 1e6;
    state.counters["zlib_MB"] = static_cast<double>(zlibBytes) / 1e6;
    state.counters["save_s"] = times.save / n;
    state.counters["open_s"] = times.open / n;
    state.counters["write_s"] = times.write / n;
    state.counters["pack_s"] = times.pack / n;
    state.counters["file_s"] = times.file / n;
    state.counters["read_s"] = times.read / n;
    state.counters["unpack_s"] = times.unpack / n;
    state.counters["parse_s"] = times.parse / n;
    state.counters["apply_s"] = times.apply / n;
    state.counters["zlib_s"] = zlib / n;
    state.counters["ratio"] = zlib > 0.0 ? (times.save + times.open) / zlib : 0.0;
}
BENCHMARK(BM_DraftAgainstZlib)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteDraftText(benchmark::State& state) {
    const DesignerState& document = Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(DraftWriter(document, NoWindow().WindowValues()).size());
}
BENCHMARK(BM_WriteDraftText)->Unit(benchmark::kMillisecond);

void BM_ReadDraftText(benchmark::State& state) {
    const std::string text = DraftWriter(Document(), NoWindow().WindowValues());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDraftText(text).Document.Elements.size());
}
BENCHMARK(BM_ReadDraftText)->Unit(benchmark::kMillisecond);

} // namespace
