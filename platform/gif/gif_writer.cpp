#include "platform/gif/gif_writer.h"

#include "platform/files/whole_file.h"
#include "platform/gif/colour_quantiser.h"
#include "platform/gif/internal/giflib_error.h"
#include "platform/threads/parallel_work.h"

#include <gif_lib.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

namespace platform {
namespace {

// What a pixel of a frame's rectangle does.
enum PixelState : uint8_t {
    Draw = 0,   // shows a new colour
    Same = 1,   // would show the colour already on the canvas
    Clear = 2,  // transparent in the picture: the canvas shows through
    Refine = 3, // unchanged, but shown off its colour: drawn again where this frame's table is closer
};

struct FrameJob {
    int index = 0;
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = 0;
    int delay = 0;
    bool dither = false;
    int ditherStrength = kDefaultDitherStrength;
    int tableLimit = 256;
    std::vector<uint32_t> pixels; // width x height, ARGB
    std::vector<uint8_t> state;   // PixelState per pixel
    std::vector<uint32_t> shown;  // for Refine pixels, the colour the screen shows (0xRRGGBB)
};

struct FrameChunk {
    bool ok = false;
    std::string error;
    std::string bytes; // graphic control extension, image descriptor, table, data
};

int TableSizeFor(int colours) {
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}

struct MemoryOutput {
    std::string bytes;
};

int WriteToMemory(GifFileType* file, const GifByteType* data, int length) {
    auto* out = static_cast<MemoryOutput*>(file->UserData);
    out->bytes.append(reinterpret_cast<const char*>(data), size_t(length));
    return length;
}

struct EncoderCloser {
    void operator()(GifFileType* file) const {
        int error = 0;
        EGifCloseFile(file, &error);
    }
};

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

std::unique_ptr<ColorMapObject, MapFree> MakeMap(const std::vector<PaletteColour>& table) {
    std::vector<GifColorType> colours(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        colours[i] = {table[i].r, table[i].g, table[i].b};
    return std::unique_ptr<ColorMapObject, MapFree>(GifMakeMapObject(int(colours.size()), colours.data()));
}

using platform::gif_internal::GiflibError;

// A colour that no entry of `used` has.
PaletteColour UnusedColour(const std::vector<PaletteColour>& used) {
    std::set<uint32_t> taken;
    for (const PaletteColour& c : used)
        taken.insert((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
    for (uint32_t k = 0;; ++k) {
        // Spread the candidates so that the first free one is found quickly.
        const uint32_t rgb = (k * 0x9E3779u) & 0xFFFFFFu;
        if (!taken.count(rgb))
            return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
    }
}

// How much of the shared table's mean squared error a pixel may drift before it is drawn again.
constexpr double kUnchangedShareOfError = 3.0;
// However poorly the table serves, a change of more than about 8 levels per channel is drawn.
constexpr double kMostUnchangedTolerance = 3 * 8 * 8;
constexpr double kExactEnoughError = 2;

// Mean neighbour differences (per channel) between which dithering fades out.
constexpr double kSmoothRoughness = 3;
constexpr double kGrainyRoughness = 9;
// The table's error (root mean square, levels per channel) from which diffusion is at full
// strength: bands that far apart are plainly seen.
constexpr double kFullDiffusionError = 8;

// Mean squared error per pixel (sum over R, G, B) below which a frame keeps the shared table.
constexpr double kSharedTableMse = 12.0;

// How many frames after the first may draw still pixels again with colours of their own tables;
// each costs a table and the pixels it redraws, and a further one gains little.
constexpr int kRedrawingFrames = 4;
// A redrawing frame pays for its table and pixels only over the frames that go on showing what it
// brought closer: it needs at least this many frames from itself to the end.
constexpr int kRedrawPayback = 16;

// A colour table with a transparent entry of its own after the visible colours, padded to a
// power-of-two size.
struct ColourTable {
    std::vector<PaletteColour> visible;
    std::vector<PaletteColour> entries;
    int transparentIndex = -1;
};

ColourTable MakeTable(std::vector<PaletteColour> visible, bool withTransparent) {
    ColourTable t;
    t.visible = std::move(visible);
    t.entries = t.visible;
    const int used = int(t.visible.size()) + (withTransparent ? 1 : 0);
    const int size = TableSizeFor(std::max(used, 1));
    const PaletteColour pad = t.visible.empty() ? PaletteColour{0, 0, 0} : t.visible.front();
    if (withTransparent) {
        std::vector<PaletteColour> taken = t.visible;
        taken.push_back(pad);
        t.transparentIndex = static_cast<int>(t.entries.size());
        t.entries.push_back(UnusedColour(taken));
    }
    while (static_cast<int>(t.entries.size()) < size)
        t.entries.push_back(pad);
    return t;
}

// A frame after colour reduction: its rectangle, table and palette indices.
struct QuantisedFrame {
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = 0;
    int delay = 0;
    bool useTransparent = false;
    bool globalTable = false;
    ColourTable table;
    std::vector<uint8_t> indices;
};

// Palette and pixel indices of one frame. Runs on a worker thread. `shared` is the file's
// global table when there is one; with `mustShare` every frame takes it (a reduced colour depth
// keeps its few colours for the whole animation), otherwise a frame uses it unless a table of
// its own shows the frame's colours clearly better.
QuantisedFrame QuantiseFrame(const FrameJob& job, const ColourTable* shared, bool mustShare,
                             double sharedTableMse) {
    const size_t count = size_t(job.width) * job.height;
    bool anyClear = false, anySame = false, anyRefine = false;
    for (uint8_t s : job.state) {
        anyClear |= s == Clear;
        anySame |= s == Same;
        anyRefine |= s == Refine;
    }
    // Unchanged pixels become transparent only where the table has room for a transparent entry
    // at no or negligible cost; otherwise they are drawn again with their colour.
    bool useTransparent = anyClear || anySame || anyRefine;
    const bool takeShared = shared && mustShare;
    if (!takeShared && !anyClear && !anyRefine && anySame && job.tableLimit < 256) {
        // A small table keeps its transparent entry only when the frame leaves one unused.
        std::vector<uint8_t> drawOnly(count);
        for (size_t i = 0; i < count; ++i)
            drawOnly[i] = job.state[i] != Draw;
        const std::vector<PaletteColour> few =
            BuildPalette(job.pixels.data(), count, drawOnly.data(), job.tableLimit);
        useTransparent = static_cast<int>(few.size()) < job.tableLimit;
    }
    std::vector<uint8_t> skip(count, 0);
    for (size_t i = 0; i < count; ++i)
        skip[i] = job.state[i] == Clear || (useTransparent && job.state[i] == Same);

    // A frame that redraws still pixels does so for colours the shared table lacks.
    const bool mayShare = shared && job.tableLimit >= 256 && !anyRefine;
    bool useShared = takeShared;
    ColourTable own;
    if (takeShared) {
        // The animation's colours, whatever this frame's own would be.
    } else if (mayShare) {
        const double sharedError = PaletteError(job.pixels.data(), count, skip.data(), shared->visible);
        // A table of its own costs bytes on every frame; it pays only where the shared colours
        // are clearly worse, not where they are already close to the picture.
        size_t drawn = 0;
        for (uint8_t k : skip)
            drawn += k == 0;
        const double closeEnough = sharedTableMse * double(drawn);
        if (sharedError <= closeEnough) {
            useShared = true;
        } else {
            own = MakeTable(BuildPalette(job.pixels.data(), count, skip.data(), useTransparent ? 255 : 256),
                            useTransparent);
            const double ownError = PaletteError(job.pixels.data(), count, skip.data(), own.visible);
            useShared = sharedError <= ownError * 1.02;
        }
    } else {
        const int visibleMax = useTransparent ? job.tableLimit - 1 : job.tableLimit;
        own = MakeTable(visibleMax > 0 ? BuildPalette(job.pixels.data(), count, skip.data(), visibleMax)
                                       : std::vector<PaletteColour>{},
                        useTransparent);
    }
    QuantisedFrame q;
    q.left = job.left;
    q.top = job.top;
    q.width = job.width;
    q.height = job.height;
    q.disposal = job.disposal;
    q.delay = job.delay;
    q.useTransparent = useTransparent;
    q.globalTable = useShared;
    q.table = useShared ? *shared : std::move(own);
    const uint8_t transparentIndex = static_cast<uint8_t>(std::max(q.table.transparentIndex, 0));
    q.indices.resize(count);
    MapToPalette(job.pixels.data(), job.width, job.height, job.width, skip.data(), transparentIndex,
                 q.table.visible, job.dither, q.indices.data(), job.ditherStrength);
    if (anyRefine) {
        // A still pixel is drawn again only where it comes out closer than it is shown now.
        auto distance = [](uint32_t a, const PaletteColour& c) {
            const int dr = int((a >> 16) & 0xFF) - c.r, dg = int((a >> 8) & 0xFF) - c.g,
                      db = int(a & 0xFF) - c.b;
            return dr * dr + dg * dg + db * db;
        };
        for (size_t i = 0; i < count; ++i) {
            if (job.state[i] != Refine)
                continue;
            const uint32_t s = job.shown[i];
            const PaletteColour now{uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)};
            if (distance(job.pixels[i], q.table.visible[q.indices[i]]) >= distance(job.pixels[i], now))
                q.indices[i] = transparentIndex;
        }
    }
    return q;
}

// The LZW data of one frame with its control block and descriptor. Runs on a worker thread.
FrameChunk CodeFrame(QuantisedFrame& q, const GifAnimationSettings& settings) {
    FrameChunk chunk;
    std::vector<uint8_t>& indices = q.indices;
    const std::vector<PaletteColour>& table = q.table.entries;
    const bool globalTable = q.globalTable;
    auto map = MakeMap(table);
    if (!map) {
        chunk.error = "no colour table could be made";
        return chunk;
    }
    MemoryOutput out;
    int error = 0;
    std::unique_ptr<GifFileType, EncoderCloser> file(EGifOpen(&out, WriteToMemory, &error));
    if (!file) {
        chunk.error = GiflibError("cannot start the GIF coder", error);
        return chunk;
    }
    EGifSetGifVersion(file.get(), true);
    if (EGifPutScreenDesc(file.get(), settings.width, settings.height, 8, 0,
                          globalTable ? map.get() : nullptr) == GIF_ERROR) {
        chunk.error = GiflibError("cannot write the screen descriptor", file->Error);
        return chunk;
    }
    const size_t start = out.bytes.size();
    GraphicsControlBlock gcb;
    gcb.DisposalMode = q.disposal;
    gcb.UserInputFlag = false;
    gcb.DelayTime = q.delay;
    gcb.TransparentColor = q.useTransparent ? q.table.transparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType gcbBytes[4];
    const size_t gcbLength = EGifGCBToExtension(&gcb, gcbBytes);
    if (EGifPutExtension(file.get(), GRAPHICS_EXT_FUNC_CODE, int(gcbLength), gcbBytes) == GIF_ERROR ||
        EGifPutImageDesc(file.get(), q.left, q.top, q.width, q.height, settings.interlaced,
                         globalTable ? nullptr : map.get()) == GIF_ERROR) {
        chunk.error = GiflibError("cannot write a frame header", file->Error);
        return chunk;
    }
    auto putRow = [&](int row) {
        return EGifPutLine(file.get(), indices.data() + size_t(row) * q.width, q.width) != GIF_ERROR;
    };
    bool ok = true;
    if (settings.interlaced) {
        static constexpr int first[4] = {0, 4, 2, 1};
        static constexpr int step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && ok; ++pass)
            for (int row = first[pass]; row < q.height && ok; row += step[pass])
                ok = putRow(row);
    } else {
        for (int row = 0; row < q.height && ok; ++row)
            ok = putRow(row);
    }
    if (!ok) {
        chunk.error = GiflibError("cannot code a frame", file->Error);
        return chunk;
    }
    chunk.bytes = out.bytes.substr(start);
    chunk.ok = true;
    return chunk;
}

// Runs fn(i) for i in [0, n) on up to the machine's number of cores.
template <typename Fn> void ParallelFor(int n, const Fn& fn) {
    RunInParallel(size_t(std::max(n, 0)), [&fn](size_t i) { fn(int(i)); });
}

// An indexed picture keeps to its table's size (a picture reduced to 4 bits gives 16 entries).
int TableLimitOf(const QImage& picture) {
    if (picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono ||
        picture.format() == QImage::Format_MonoLSB)
        return std::min(256, TableSizeFor(std::max<int>(int(picture.colorCount()), 2)));
    return 256;
}

// The picture in 32 bits per pixel, alpha in the top byte; RGB32 (alpha always 0xFF) as it is.
QImage Argb(const QImage& picture) {
    if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
        return picture;
    return picture.convertToFormat(QImage::Format_ARGB32);
}

// Keeps track of what the screen shows, in source colours, so that unchanged pixels are found.
class CanvasModel {
public:
    CanvasModel(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

    // Works out the frame's rectangle and pixel states, then applies the frame and its disposal.
    // `tolerance`: the squared RGB distance within which a pixel counts as unchanged.
    FrameJob Plan(int index, const GifFrameSettings& s, const QImage& picture, bool optimize, int tolerance) {
        FrameJob job;
        job.index = index;
        job.disposal = s.disposal;
        job.delay = s.delay;
        job.dither = s.dither;
        job.tableLimit = TableLimitOf(picture);
        const QImage src = Argb(picture);

        // The picture's part that lies on the screen.
        const int x0 = std::max<int>(s.xOffset, 0), y0 = std::max<int>(s.yOffset, 0);
        const int x1 = std::min(int(s.xOffset) + src.width(), width_);
        const int y1 = std::min(int(s.yOffset) + src.height(), height_);
        if (x1 <= x0 || y1 <= y0) {
            // Nothing of it is visible: one transparent pixel keeps the frame and its delay.
            job.left = job.top = 0;
            job.width = job.height = 1;
            job.pixels.assign(1, 0);
            job.state.assign(1, Clear);
            if (s.disposal == 3 || s.disposal == 2)
                job.disposal = 1; // one transparent pixel: restoring it changes nothing
            return job;
        }
        const int w = x1 - x0, h = y1 - y0;
        auto sourceLine = [&](int y) {
            return reinterpret_cast<const QRgb*>(src.constScanLine(y0 - s.yOffset + y)) + (x0 - s.xOffset);
        };
        std::vector<uint8_t> state(size_t(w) * h);
        int bx0 = w, by0 = h, bx1 = -1, by1 = -1;
        for (int y = 0; y < h; ++y) {
            const QRgb* line = sourceLine(y);
            const uint32_t* canvas = &pixels_[size_t(y0 + y) * width_ + x0];
            uint8_t* st = &state[size_t(y) * w];
            int rowFirst = w, rowLast = -1;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = line[x];
                if (s.transparent && qAlpha(p) < 128) {
                    st[x] = Clear;
                } else if (optimize && Unchanged(canvas[x], p | 0xFF000000u, tolerance)) {
                    st[x] = Same;
                } else {
                    st[x] = Draw;
                    rowFirst = std::min(rowFirst, x);
                    rowLast = x;
                }
            }
            if (rowLast >= 0) {
                bx0 = std::min(bx0, rowFirst);
                bx1 = std::max(bx1, rowLast);
                by0 = std::min(by0, y);
                by1 = y;
            }
        }
        // Restoring the background clears the whole rectangle afterwards, so only frames that
        // stay on the canvas (or restore exactly what was there) may shrink.
        int fx = 0, fy = 0, fw = w, fh = h;
        if (optimize && s.disposal != 2) {
            if (bx1 < 0) {
                fx = fy = 0;
                fw = fh = 1;
            } else {
                fx = bx0;
                fy = by0;
                fw = bx1 - bx0 + 1;
                fh = by1 - by0 + 1;
            }
        }
        job.left = x0 + fx;
        job.top = y0 + fy;
        job.width = fw;
        job.height = fh;
        job.pixels.resize(size_t(fw) * fh);
        job.state.resize(size_t(fw) * fh);
        for (int y = 0; y < fh; ++y) {
            const QRgb* line = sourceLine(fy + y) + fx;
            uint32_t* to = &job.pixels[size_t(y) * fw];
            for (int x = 0; x < fw; ++x)
                to[x] = line[x] | 0xFF000000u;
            std::memcpy(&job.state[size_t(y) * fw], &state[size_t(fy + y) * w + fx], size_t(fw));
        }

        if (job.disposal == 3)
            return job; // the canvas goes back to what it was
        for (int y = 0; y < job.height; ++y) {
            uint32_t* canvas = &pixels_[size_t(job.top + y) * width_ + job.left];
            for (int x = 0; x < job.width; ++x) {
                const size_t o = size_t(y) * job.width + x;
                if (job.disposal == 2)
                    canvas[x] = 0;
                else if (job.state[o] == Draw)
                    canvas[x] = job.pixels[o];
            }
        }
        return job;
    }

private:
    static bool Unchanged(uint32_t shown, uint32_t p, int tolerance) {
        if (shown == p)
            return true;
        if (tolerance <= 0 || (shown >> 24) != 0xFF)
            return false;
        const int dr = int((shown >> 16) & 0xFF) - int((p >> 16) & 0xFF);
        const int dg = int((shown >> 8) & 0xFF) - int((p >> 8) & 0xFF);
        const int db = int(shown & 0xFF) - int(p & 0xFF);
        return dr * dr + dg * dg + db * db <= tolerance;
    }
    int width_, height_;
    // What the screen shows, as the source colours last drawn there (0: nothing). A pixel left
    // alone within the tolerance keeps the colour it was drawn with, so errors cannot add up.
    std::vector<uint32_t> pixels_;
};

} // namespace

namespace {

// What the screen shows while the first frames are worked on one after another, so that the
// frames that follow can draw the still pixels which the first one showed off their colours
// again, with colours of their own tables. A still picture of more colours than one table holds
// is shown ever closer that way, at the cost of the few frames' tables.
class ShownScreen {
public:
    ShownScreen(int width, int height)
        : width_(width), height_(height), shown_(size_t(width) * height, 0),
          wanted_(size_t(width) * height, 0), known_(size_t(width) * height, 0) {}

    // The screen after a frame (its disposal leaving it as drawn).
    void Apply(const FrameJob& job, const QuantisedFrame& q) {
        for (int y = 0; y < q.height; ++y) {
            for (int x = 0; x < q.width; ++x) {
                const size_t o = size_t(y) * q.width + x;
                const int index = q.indices[o];
                if (q.useTransparent && index == q.table.transparentIndex)
                    continue;
                const size_t at = size_t(q.top + y) * width_ + size_t(q.left + x);
                const PaletteColour& c = q.table.entries[size_t(index)];
                shown_[at] = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
                wanted_[at] = job.pixels[o] & 0xFFFFFFu;
                known_[at] = 1;
            }
        }
    }

    // Turns the still pixels of the frame that are shown off their colour into Refine pixels of
    // its job, growing its rectangle to hold them. False, leaving the job alone, where the frame
    // does not cover the screen as it is or fewer than `minimum` pixels would be redrawn.
    bool Extend(FrameJob& job, const GifFrameSettings& s, const QImage& picture, size_t minimum) const {
        const QImage src = Argb(picture);
        if (job.disposal == 2 || job.disposal == 3 || s.xOffset != 0 || s.yOffset != 0 ||
            src.width() != width_ || src.height() != height_)
            return false;
        auto inJob = [&](int x, int y) {
            return x >= job.left && x < job.left + job.width && y >= job.top && y < job.top + job.height;
        };
        std::vector<uint8_t> refine(size_t(width_) * height_, 0);
        size_t count = 0;
        int bx0 = job.left, by0 = job.top, bx1 = job.left + job.width - 1, by1 = job.top + job.height - 1;
        for (int y = 0; y < height_; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int x = 0; x < width_; ++x) {
                if (inJob(x, y) && job.state[size_t(y - job.top) * job.width + (x - job.left)] != Same)
                    continue;
                const uint32_t p = line[x];
                const size_t at = size_t(y) * width_ + x;
                if ((s.transparent && qAlpha(p) < 128) || !known_[at] || wanted_[at] != (p & 0xFFFFFFu) ||
                    shown_[at] == wanted_[at])
                    continue;
                refine[at] = 1;
                ++count;
                bx0 = std::min(bx0, x);
                bx1 = std::max(bx1, x);
                by0 = std::min(by0, y);
                by1 = std::max(by1, y);
            }
        }
        if (count < minimum)
            return false;
        FrameJob grown;
        grown.index = job.index;
        grown.disposal = job.disposal;
        grown.delay = job.delay;
        grown.dither = job.dither;
        grown.ditherStrength = job.ditherStrength;
        grown.tableLimit = job.tableLimit;
        grown.left = bx0;
        grown.top = by0;
        grown.width = bx1 - bx0 + 1;
        grown.height = by1 - by0 + 1;
        const size_t area = size_t(grown.width) * grown.height;
        grown.pixels.resize(area);
        grown.state.resize(area);
        grown.shown.assign(area, 0);
        for (int y = 0; y < grown.height; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(grown.top + y));
            for (int x = 0; x < grown.width; ++x) {
                const int sx = grown.left + x, sy = grown.top + y;
                const size_t o = size_t(y) * grown.width + x, at = size_t(sy) * width_ + sx;
                if (inJob(sx, sy)) {
                    const size_t from = size_t(sy - job.top) * job.width + (sx - job.left);
                    grown.pixels[o] = job.pixels[from];
                    grown.state[o] = job.state[from];
                } else {
                    grown.pixels[o] = line[sx] | 0xFF000000u;
                    grown.state[o] = s.transparent && qAlpha(line[sx]) < 128 ? Clear : Same;
                }
                if (refine[at]) {
                    grown.pixels[o] = wanted_[at] | 0xFF000000u;
                    grown.state[o] = Refine;
                    grown.shown[o] = shown_[at];
                }
            }
        }
        job = std::move(grown);
        return true;
    }

private:
    int width_, height_;
    std::vector<uint32_t> shown_;  // the colour on the screen
    std::vector<uint32_t> wanted_; // the source colour it stands for
    std::vector<uint8_t> known_;
};

// The colours of every pixel a frame shows, counted into `histogram`.
void CountShownColours(const QImage& picture, bool transparent, ColourHistogram& histogram) {
    const QImage argb = Argb(picture);
    const size_t count = size_t(argb.width()) * argb.height();
    const bool opaque = !transparent || argb.format() == QImage::Format_RGB32;
    if (opaque && argb.bytesPerLine() == qsizetype(argb.width()) * 4) {
        histogram.Add(reinterpret_cast<const uint32_t*>(argb.constBits()), count, nullptr);
        return;
    }
    std::vector<uint32_t> shown;
    shown.reserve(count);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (opaque || qAlpha(line[x]) >= 128)
                shown.push_back(line[x]);
        }
    }
    histogram.Add(shown.data(), shown.size(), nullptr);
}

// The pixels of the first picture that every picture compared with it shows alike.
class StillPixels {
public:
    StillPixels(const GifFrameSettings& frame, const QImage& argb)
        : first_(argb), x_(frame.xOffset), y_(frame.yOffset),
          changed_(size_t(argb.width()) * argb.height(), 0) {}

    void Compare(const GifFrameSettings& frame, const QImage& picture) {
        if (allChanged_)
            return;
        const QImage argb = Argb(picture);
        if (frame.xOffset != x_ || frame.yOffset != y_ || argb.size() != first_.size()) {
            allChanged_ = true;
            return;
        }
        const int w = first_.width();
        for (int y = 0; y < first_.height(); ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(first_.constScanLine(y));
            const auto* b = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
            uint8_t* changed = &changed_[size_t(y) * w];
            for (int x = 0; x < w; ++x)
                changed[x] |= a[x] != b[x];
        }
    }
    void Merge(const StillPixels& other) {
        allChanged_ |= other.allChanged_;
        for (size_t i = 0; i < changed_.size(); ++i)
            changed_[i] |= other.changed_[i];
    }
    // The colours of the still pixels that are shown, `weight` times each, into `histogram`.
    void Count(bool transparent, uint32_t weight, ColourHistogram& histogram) const {
        if (allChanged_)
            return;
        std::vector<uint32_t> pixels;
        const int w = first_.width();
        for (int y = 0; y < first_.height(); ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(first_.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (!changed_[size_t(y) * w + x] && (!transparent || qAlpha(line[x]) >= 128))
                    pixels.push_back(line[x]);
            }
        }
        histogram.Add(pixels.data(), pixels.size(), nullptr, weight);
    }

private:
    QImage first_;
    int x_, y_;
    std::vector<uint8_t> changed_;
    bool allChanged_ = false;
};

// The first error of frames fetched on several threads.
class FirstError {
public:
    void Set(std::string error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_) {
            failed_ = true;
            error_ = std::move(error);
        }
    }
    bool Failed() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return failed_;
    }
    std::string Error() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_;
    }

private:
    mutable std::mutex mutex_;
    bool failed_ = false;
    std::string error_;
};

// How well the colour tables suit the pictures, measured on the first frame, which the coder's
// choices of tolerance and dithering follow.
struct FirstFrameFit {
    double sharedError = 0; // mean squared error per pixel (sum over R, G, B) of the shared table
    double usedError = 0;   // the same of the table the frame is shown with: the better one
    double roughness = 0;
};

FirstFrameFit MeasureFirstFrame(const QImage& first, const ColourTable* shared, bool mustShare) {
    FirstFrameFit fit;
    fit.roughness = Roughness(first);
    const QImage argb = Argb(first);
    const size_t count = size_t(argb.width()) * argb.height();
    if (count == 0 || argb.bytesPerLine() != qsizetype(argb.width()) * 4)
        return fit;
    const auto* pixels = reinterpret_cast<const uint32_t*>(argb.constBits());
    fit.sharedError = shared ? PaletteError(pixels, count, nullptr, shared->visible) / double(count) : 0;
    fit.usedError = fit.sharedError;
    // Frames whose colours the shared table serves badly get tables of their own (a moving
    // colour field spreads the animation's colours far wider than any one frame's).
    if (!mustShare && (!shared || fit.sharedError >= kExactEnoughError)) {
        const std::vector<PaletteColour> own = BuildPalette(pixels, count, nullptr, 255);
        const double ownError = PaletteError(pixels, count, nullptr, own) / double(count);
        fit.usedError = shared ? std::min(fit.sharedError, ownError) : ownError;
    }
    return fit;
}

// A change smaller than the shared table's own error on the first frame is not worth drawing on
// grainy pictures: the table could not show it faithfully anyway, and the grain hides that it
// stayed. On a smooth picture a pixel left behind while its neighbours move shows as a blotch,
// and the holes it leaves in a dithered frame cost the LZW coder more than they save. Pictures
// the table shows exactly (flat artwork) get no tolerance either, so their changes are always
// drawn.
int UnchangedTolerance(const GifAnimationSettings& settings, bool haveShared, const FirstFrameFit& fit) {
    if (settings.unchangedTolerance >= 0)
        return int(settings.unchangedTolerance);
    // The few colours of a reduced depth are far apart: their error says nothing of what a
    // viewer would miss.
    if (!haveShared || (settings.colourBits != 0 && settings.colourBits != 8))
        return 0;
    if (fit.sharedError < kExactEnoughError || fit.roughness <= kSmoothRoughness)
        return 0;
    return int(std::min(fit.sharedError * kUnchangedShareOfError, kMostUnchangedTolerance));
}

// Diffusion breaks up the bands between neighbouring table colours. Grainy pictures
// (photographs, noise) hide banding by themselves, and a table whose colours lie within a few
// levels of every pixel leaves bands too faint to see: there the diffused error only adds noise,
// which costs bytes and fidelity. Smooth pictures served coarsely get the full default strength.
int DitherStrengthFor(const FirstFrameFit& fit) {
    double grain = 1;
    if (fit.roughness >= kGrainyRoughness)
        grain = 0;
    else if (fit.roughness > kSmoothRoughness)
        grain = (kGrainyRoughness - fit.roughness) / (kGrainyRoughness - kSmoothRoughness);
    const double levels = std::sqrt(fit.usedError / 3);
    const double coarseness = std::min(1.0, levels / kFullDiffusionError);
    return int(kDefaultDitherStrength * grain * coarseness + 0.5);
}

int Workers(int n) {
    return int(ParallelWorkers(size_t(std::max(n, 1))));
}

} // namespace

GifEncodeResult EncodeGifAnimation(const GifAnimationSettings& settings, const GifFrameSource& source,
                                   const std::function<void(int done, int total)>& progress) {
    GifEncodeResult result;
    if (settings.width == 0 || settings.height == 0) {
        result.error = "the animation has zero size";
        return result;
    }
    const int total = source.Count();
    if (total <= 0) {
        result.error = "the animation has no frames";
        return result;
    }
    const int colourBits = settings.colourBits == 1 || settings.colourBits == 4 || settings.colourBits == 8
                               ? settings.colourBits
                               : 0;
    const int workers = Workers(total);
    // Frames go through in groups: a group is decoded and worked on side by side, and the
    // source's stop request is heard between groups.
    const int group = std::max(2, workers * 2);
    auto cancelled = [&] {
        result = {};
        result.cancelled = true;
        result.error = "cancelled";
        return result;
    };
    FirstError failure;
    auto fetch = [&](int index, GifFrameSettings& frame, QImage& picture) {
        std::string error;
        if (!source.Frame(index, frame, picture, error)) {
            failure.Set(error.empty() ? "frame " + std::to_string(index + 1) + " cannot be read" : error);
            return false;
        }
        if (picture.isNull()) {
            failure.Set("a frame has no picture");
            return false;
        }
        return true;
    };

    // One global table: it keeps colours steady from frame to frame and saves a table per frame.
    // It is built from every picture as shown, so that what stays on the screen for long counts
    // for as much as it is seen. Black and white needs no statistics.
    std::optional<ColourTable> shared;
    if (colourBits == 1) {
        shared = MakeTable({{0, 0, 0}, {255, 255, 255}}, true);
    } else {
        std::vector<ColourHistogram> parts(workers);
        // Each worker's picture memory is handed back to the source for the next frame.
        std::vector<QImage> reused(workers);
        std::atomic<bool> allFullTables{true};
        // The first picture is read on its own: the others are compared with it to find the
        // pixels that never change.
        GifFrameSettings firstFrame;
        QImage firstPicture;
        if (!fetch(0, firstFrame, firstPicture)) {
            result.error = failure.Error();
            return result;
        }
        if (TableLimitOf(firstPicture) < 256)
            allFullTables = false;
        firstPicture = Argb(firstPicture);
        CountShownColours(firstPicture, firstFrame.transparent, parts[0]);
        std::vector<StillPixels> still(workers, StillPixels(firstFrame, firstPicture));
        for (int first = 1; first < total; first += group) {
            if (source.Stopped())
                return cancelled();
            const int n = std::min(group, total - first);
            std::atomic<int> next{0};
            ParallelFor(workers, [&](int w) {
                for (int k = next++; k < n && !failure.Failed(); k = next++) {
                    GifFrameSettings frame;
                    QImage& picture = reused[w];
                    if (!fetch(first + k, frame, picture))
                        return;
                    if (TableLimitOf(picture) < 256)
                        allFullTables = false;
                    CountShownColours(picture, frame.transparent, parts[w]);
                    still[w].Compare(frame, picture);
                }
            });
            if (failure.Failed()) {
                result.error = failure.Error();
                return result;
            }
            if (progress)
                progress(first + n, 2 * total);
        }
        for (int w = 1; w < workers; ++w) {
            parts[0].Merge(parts[w]);
            still[0].Merge(still[w]);
        }
        // A pixel that never changes is drawn once and shown in every frame, while the colours
        // of moving pixels cost bytes in every frame that draws them: the still pixels count
        // twice over, so that the table spends its colours where they are cheap.
        if (total > 1)
            still[0].Count(firstFrame.transparent, uint32_t(total), parts[0]);
        firstPicture = QImage();
        still.clear();
        // A reduced depth shares its table whatever the pictures are; full depth only when no
        // picture brings a smaller table of its own.
        if (colourBits != 0 || allFullTables) {
            std::vector<PaletteColour> palette = parts[0].Palette((1 << (colourBits ? colourBits : 8)) - 1);
            if (!palette.empty())
                shared = MakeTable(std::move(palette), true);
        }
    }
    const bool mustShare = colourBits != 0;
    const double sharedTableMse =
        settings.sharedTableError >= 0 ? settings.sharedTableError : kSharedTableMse;

    MemoryOutput out;
    int error = 0;
    std::unique_ptr<GifFileType, EncoderCloser> file(EGifOpen(&out, WriteToMemory, &error));
    if (!file) {
        result.error = GiflibError("cannot start the GIF coder", error);
        return result;
    }
    EGifSetGifVersion(file.get(), true);
    std::unique_ptr<ColorMapObject, MapFree> global;
    if (shared)
        global = MakeMap(shared->entries);
    if ((shared && !global) ||
        EGifPutScreenDesc(file.get(), settings.width, settings.height, 8, 0, global.get()) == GIF_ERROR) {
        result.error = GiflibError("cannot write the screen descriptor", file->Error);
        return result;
    }
    if (settings.looping == 1) {
        const GifByteType loop[3] = {1, GifByteType(settings.loopCount & 0xFF),
                                     GifByteType(settings.loopCount >> 8)};
        if (EGifPutExtensionLeader(file.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(file.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(file.get(), 3, loop) == GIF_ERROR ||
            EGifPutExtensionTrailer(file.get()) == GIF_ERROR) {
            result.error = GiflibError("cannot write the loop block", file->Error);
            return result;
        }
    }

    // What each frame changes follows from the frames before it, so planning goes in order; the
    // frames of a group are fetched, reduced and coded side by side, and their bytes follow the
    // header as they are.
    CanvasModel canvas(settings.width, settings.height);
    int tolerance = 0;
    int ditherStrength = kDefaultDitherStrength;
    // The group's pictures; their memory is handed back to the source for the next group.
    std::vector<QImage> pictures(std::min(group, total));
    for (int first = 0; first < total; first += group) {
        if (source.Stopped())
            return cancelled();
        const int n = std::min(group, total - first);
        std::vector<GifFrameSettings> frames(n);
        ParallelFor(n, [&](int k) {
            if (!failure.Failed())
                fetch(first + k, frames[k], pictures[k]);
        });
        if (failure.Failed()) {
            result.error = failure.Error();
            return result;
        }
        if (first == 0 && (colourBits == 0 || colourBits == 8)) {
            const FirstFrameFit fit = MeasureFirstFrame(pictures[0], shared ? &*shared : nullptr, mustShare);
            if (settings.optimize)
                tolerance = UnchangedTolerance(settings, shared.has_value(), fit);
            // A few colours far apart (1 and 4 bits) need the diffusion whatever the picture.
            ditherStrength = DitherStrengthFor(fit);
        } else if (first == 0 && settings.optimize && settings.unchangedTolerance >= 0) {
            tolerance = int(settings.unchangedTolerance);
        }
        std::vector<FrameJob> jobs;
        jobs.reserve(n);
        for (int k = 0; k < n; ++k) {
            jobs.push_back(canvas.Plan(first + k, frames[k], pictures[k], settings.optimize, tolerance));
            jobs.back().ditherStrength = ditherStrength;
        }
        std::vector<FrameChunk> chunks(n);
        // The first frames go one after another while their tables can still bring the still
        // pixels closer to their colours; the rest side by side.
        int serial = 0;
        if (first == 0 && shared && !mustShare && settings.optimize) {
            ShownScreen screen(settings.width, settings.height);
            const size_t screenArea = size_t(settings.width) * settings.height;
            for (int k = 0; k < n && k <= kRedrawingFrames; ++k) {
                // Redrawing starts where the first frame left a sizeable part of the screen off
                // its colours (a smooth sky of more shades than a table holds), not a few
                // scattered edge pixels, and stops once few pixels are left to bring closer.
                const size_t minimum = k == 1 ? screenArea / 100 : screenArea / 1000;
                if (k > 0 &&
                    (total - k < kRedrawPayback || !screen.Extend(jobs[k], frames[k], pictures[k], minimum)))
                    break;
                QuantisedFrame quantised = QuantiseFrame(jobs[k], &*shared, mustShare, sharedTableMse);
                if (jobs[k].disposal == 2 || jobs[k].disposal == 3) {
                    chunks[k] = CodeFrame(quantised, settings);
                    serial = k + 1;
                    break;
                }
                screen.Apply(jobs[k], quantised);
                jobs[k] = FrameJob();
                chunks[k] = CodeFrame(quantised, settings);
                serial = k + 1;
            }
        }
        ParallelFor(n - serial, [&](int i) {
            const int k = i + serial;
            QuantisedFrame quantised =
                QuantiseFrame(jobs[k], shared ? &*shared : nullptr, mustShare, sharedTableMse);
            jobs[k] = FrameJob();
            chunks[k] = CodeFrame(quantised, settings);
        });
        for (FrameChunk& chunk : chunks) {
            if (!chunk.ok) {
                result.error = chunk.error;
                return result;
            }
            out.bytes += chunk.bytes;
            chunk.bytes = std::string();
        }
        if (progress)
            progress(total + first + n, 2 * total);
    }
    int closeError = 0;
    if (EGifCloseFile(file.release(), &closeError) == GIF_ERROR) {
        result.error = GiflibError("cannot finish the GIF file", closeError);
        return result;
    }
    result.bytes = std::move(out.bytes);
    result.ok = true;
    return result;
}

namespace {

// The frames an encoder was given, as a source.
class HeldFrames : public GifFrameSource {
public:
    HeldFrames(const std::vector<GifFrameSettings>& settings, const std::vector<QImage>& pictures)
        : settings_(settings), pictures_(pictures) {}
    int Count() const override { return static_cast<int>(pictures_.size()); }
    bool Frame(int index, GifFrameSettings& settings, QImage& picture, std::string&) const override {
        settings = settings_[size_t(index)];
        picture = pictures_[size_t(index)];
        return true;
    }

private:
    const std::vector<GifFrameSettings>& settings_;
    const std::vector<QImage>& pictures_;
};

} // namespace

GifEncoder::GifEncoder(const GifAnimationSettings& settings) : settings_(settings) {}

void GifEncoder::AddFrame(const GifFrameSettings& settings, const QImage& picture) {
    frameSettings_.push_back(settings);
    pictures_.push_back(picture);
}

bool GifEncoder::AddFrameBytes(const GifFrameSettings& settings, std::string_view pictureBytes) {
    QImage picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(pictureBytes.data()), int(pictureBytes.size())))
        return false;
    AddFrame(settings, picture);
    return true;
}

GifEncodeResult GifEncoder::Encode(const std::function<void(int done, int total)>& progress) const {
    return EncodeGifAnimation(settings_, HeldFrames(frameSettings_, pictures_), progress);
}

bool GifEncoder::Save(const QString& path, std::string* error) const {
    GifEncodeResult encoded = Encode();
    if (!encoded.ok) {
        if (error)
            *error = encoded.error;
        return false;
    }
    if (std::string reason; !WriteWholeFile(path, encoded.bytes, reason)) {
        if (error)
            *error = "the file cannot be written: " + reason;
        return false;
    }
    return true;
}

std::string EncodeGifPicture(const QImage& picture, bool dither) {
    if (picture.isNull() || picture.width() > 65535 || picture.height() > 65535)
        return {};
    GifAnimationSettings settings;
    settings.width = static_cast<uint16_t>(picture.width());
    settings.height = static_cast<uint16_t>(picture.height());
    settings.frameCount = 1;
    settings.optimize = false;
    GifEncoder encoder(settings);
    GifFrameSettings frame;
    frame.transparent = true;
    frame.dither = dither;
    encoder.AddFrame(frame, picture);
    GifEncodeResult result = encoder.Encode();
    return result.ok ? std::move(result.bytes) : std::string();
}

} // namespace platform
