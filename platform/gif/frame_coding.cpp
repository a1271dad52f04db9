/*
 * Turns one frame job into GIF bytes in two steps. QuantiseFrame picks a colour table, either the
 * animation's shared one or the frame's own, and maps the pixels to indices; CodeFrame then writes
 * those indices through giflib into memory. Each pixel's job.state decides its fate: Clear pixels
 * always take the transparent index, Same pixels take it only when the table has room, and Refine
 * pixels are redrawn only where that comes closer than what is shown. MakeTable lays out the
 * visible colours, an optional transparent entry and padding to the power-of-two size a GIF table
 * needs.
 */
#include "platform/gif/internal/frame_coding.h"

#include "platform/gif/internal/giflib_error.h"
#include "platform/gif/internal/giflib_output.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <set>

namespace platform::gif_internal {
namespace {

// A colour that no entry of `used` has.
PaletteColour UnusedColour(const std::vector<PaletteColour>& used) {
    std::set<uint32_t> taken;
    for (const PaletteColour& c : used)
        taken.insert((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
    // Candidates are k times an odd constant modulo 2^24, which visits every colour once as k runs
    // over 0..2^24-1. The loop therefore ends at the first colour not in used; k = 0 tries black
    // first.
    for (uint32_t k = 0;; ++k) {
        // Spread the candidates so that the first free one is found quickly.
        const uint32_t rgb = (k * 0x9E3779u) & 0xFFFFFFu;
        if (!taken.count(rgb))
            return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
    }
}

} // namespace

// The smallest power of two at least colours, never below 2: 1 gives 2, 3 gives 4, 200 gives 256.
int TableSizeFor(int colours) {
    int size = 2;
    while (size < colours)
        size *= 2;
    return size;
}

// Entries are the visible colours, then the transparent entry if asked for, then copies of the
// first visible colour (black when there is none) up to a power of two. The transparent entry gets
// a colour unlike every visible colour and the padding. Example: 5 visible colours with
// transparency use 6 slots, so the table has 8, with transparent at index 5 and two pads.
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
    // A table the caller imposes skips both the small-table test and the error comparison below.
    const bool takeShared = shared && mustShare;
    if (!takeShared && !anyClear && !anyRefine && anySame && job.tableLimit < 256) {
        // A small table keeps its transparent entry only when the frame leaves one unused.
        std::vector<uint8_t> drawOnly(count);
        for (size_t i = 0; i < count; ++i)
            drawOnly[i] = job.state[i] != Draw;
        const std::vector<PaletteColour> few =
            BuildPalette(job.pixels.data(), count, drawOnly.data(), job.tableLimit);
        // Transparency is kept only if the drawn pixels fit in fewer than tableLimit colours,
        // leaving a slot free. With a limit of 16 and 16 or more colours, still pixels are drawn
        // again instead.
        useTransparent = static_cast<int>(few.size()) < job.tableLimit;
    }
    // Clear pixels are always skipped; Same pixels are skipped only when they can be transparent.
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
        // The threshold allows sharedTableMse per drawn pixel: 20 with 1000 drawn pixels accepts a
        // shared error of up to 20000.
        const double closeEnough = sharedTableMse * double(drawn);
        if (sharedError <= closeEnough) {
            useShared = true;
        } else {
            // Slot 255 is left for the transparent entry when it is needed. The shared table is
            // kept while its error is no more than 2% above the own table's error.
            own = MakeTable(BuildPalette(job.pixels.data(), count, skip.data(), useTransparent ? 255 : 256),
                            useTransparent);
            const double ownError = PaletteError(job.pixels.data(), count, skip.data(), own.visible);
            useShared = sharedError <= ownError * 1.02;
        }
    } else {
        // A tableLimit of 1 with transparency leaves no visible colour, so the table holds only
        // the transparent entry and its padding.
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
    // Skipped pixels get the transparent index. All other pixels map onto the visible colours
    // only, never onto padding or the transparent entry.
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
            // Ties leave the pixel transparent, so a Refine pixel is drawn only when the table
            // gives a colour strictly closer than job.shown.
            if (distance(job.pixels[i], q.table.visible[q.indices[i]]) >= distance(job.pixels[i], now))
                q.indices[i] = transparentIndex;
        }
    }
    return q;
}

// Writes a screen descriptor first, because giflib requires one before a frame, but returns only
// the bytes after it: the graphics control extension, the image descriptor and the coded rows. The
// table goes into the screen descriptor as the global map when q.globalTable is set, otherwise
// into the image descriptor as a local map.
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
    // Selects GIF89, the version that carries the graphics control extension written below.
    EGifSetGifVersion(file.get(), true);
    if (EGifPutScreenDesc(file.get(), settings.width, settings.height, 8, 0,
                          globalTable ? map.get() : nullptr) == GIF_ERROR) {
        chunk.error = GiflibError("cannot write the screen descriptor", file->Error);
        return chunk;
    }
    // Everything before this offset, namely the signature, the screen descriptor and any global
    // map, is left out of the chunk.
    const size_t start = out.bytes.size();
    GraphicsControlBlock gcb;
    gcb.DisposalMode = q.disposal;
    gcb.UserInputFlag = false;
    gcb.DelayTime = q.delay;
    // Without transparency the extension names no transparent colour, and the table's transparent
    // entry, if it has one, is simply never referenced by it.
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
        // GIF interlace order: rows 0, 8, 16 and so on, then 4, 12 and so on, then 2, 6, 10 and so
        // on, then the odd rows. For example, 5 rows go out as 0, 4, 2, 1, 3.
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
    // The chunk is taken while the coder is still open; EncoderCloser runs only when file goes out
    // of scope on return.
    chunk.bytes = out.bytes.substr(start);
    chunk.ok = true;
    return chunk;
}

} // namespace platform::gif_internal
