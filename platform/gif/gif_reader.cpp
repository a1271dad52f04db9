#include "platform/gif/gif_reader.h"

#include "platform/files/whole_file.h"
#include "platform/gif/gif_layout.h"
#include "platform/gif/internal/giflib_error.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace platform {
namespace {

struct Source {
    std::string_view bytes;
    size_t pos = 0;
    bool terminatorMadeUp = false;
};

int ReadFromSource(GifFileType* file, GifByteType* buffer, int wanted) {
    auto* source = static_cast<Source*>(file->UserData);
    if (wanted <= 0)
        return 0;
    // Once past the end, one block terminator is made up: giflib reads a frame's terminator
    // before it hands over the last row, so a file cut right after a frame's last data block
    // would otherwise lose a row it holds. Anywhere else it ends, as an error, only data that
    // was not there: it never stands for a pixel.
    if (source->pos >= source->bytes.size() && wanted == 1 && !source->terminatorMadeUp) {
        source->terminatorMadeUp = true;
        buffer[0] = 0;
        return 1;
    }
    const size_t n = std::min(size_t(wanted), source->bytes.size() - source->pos);
    std::memcpy(buffer, source->bytes.data() + source->pos, n);
    source->pos += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* file) const {
        int error = 0;
        DGifCloseFile(file, &error);
    }
};

std::vector<PaletteColour> ToPalette(const ColorMapObject* map) {
    std::vector<PaletteColour> palette;
    if (!map || !map->Colors || map->ColorCount <= 0)
        return palette;
    palette.reserve(map->ColorCount);
    for (int i = 0; i < map->ColorCount; ++i)
        palette.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return palette;
}

using platform::gif_internal::GiflibError;

GifReadResult Fail(std::string message) {
    GifReadResult result;
    result.error = std::move(message);
    return result;
}

// The rows of a frame in the order its data holds them: top to bottom, or an interlaced
// frame's four passes.
std::vector<int> RowsInDataOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(std::max(height, 0)));
    if (!interlaced) {
        for (int row = 0; row < height; ++row)
            rows.push_back(row);
        return rows;
    }
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int row = start[pass]; row < height; row += step[pass])
            rows.push_back(row);
    }
    return rows;
}

// Reads past a frame's picture data undecoded.
bool SkipPictureData(GifFileType* file) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(file, &codeSize, &block) == GIF_ERROR)
        return false;
    while (block) {
        if (DGifGetCodeNext(file, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

const char* RefusalDetail(GifRefusal refusal) {
    switch (refusal) {
    case GifRefusal::kNone:
        return "";
    case GifRefusal::kNotGif:
        return "not a GIF file";
    case GifRefusal::kEmptyScreen:
        return "the logical screen has zero size";
    case GifRefusal::kScreenTooLarge:
        return "the logical screen is too large";
    case GifRefusal::kScreenBeyondData:
        return "the picture data is too short for the screen it declares";
    case GifRefusal::kNoWholeFrame:
        return "the first frame's picture data is too short for its size";
    case GifRefusal::kNoFrame:
        return "the file holds no frame with pixels on the screen";
    case GifRefusal::kNoColourTable:
        return "a frame has no colour table";
    case GifRefusal::kTooManyFrames:
        return "too many frames";
    case GifRefusal::kTooManyPixels:
        return "the frames hold too many pixels";
    }
    return "";
}

struct PendingControl {
    int delay = 0;
    int disposal = 0;
    int transparentIndex = -1;
};

} // namespace

GifReadResult ReadGifAnimation(std::string_view bytes, const GifReadLimits& limits) {
    return ReadGifAnimation(bytes, limits, GifFrameSink{});
}

GifReadResult ReadGifAnimation(std::string_view bytes, const GifReadLimits& limits,
                               const GifFrameSink& sink) {
    // A sink that keeps nothing leaves the indices with the frames, as a whole animation has them.
    const bool keepIndices = !sink;
    // Sizes, frames and their data are checked from the layout before anything is allocated.
    const GifLayout layout = ReadGifLayout(bytes);
    const GifDecodePlan plan = PlanGifDecode(layout, limits);
    if (plan.refusal != GifRefusal::kNone) {
        GifReadResult refused = Fail(RefusalDetail(plan.refusal));
        refused.plan = plan;
        return refused;
    }
    // A sub-block cut short loses none of the data it holds: its length is made what is present,
    // so the decoder reads it (and, past the end, a made-up terminator) instead of failing on it.
    std::string repaired;
    if (layout.cutBlockAt > 0) {
        repaired.assign(bytes);
        repaired[layout.cutBlockAt] = static_cast<char>(layout.cutBlockPresent);
        bytes = repaired;
    }
    Source source{bytes, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> file(DGifOpen(&source, ReadFromSource, &error));
    if (!file)
        return Fail(GiflibError("not a GIF file", error));

    if (file->SWidth != layout.screenWidth || file->SHeight != layout.screenHeight)
        return Fail("the logical screen is not what the layout read");
    GifAnimation animation;
    // The screen shown, grown where the declared one does not hold the first frame.
    animation.width = plan.screenWidth;
    animation.height = plan.screenHeight;
    const GifScreen screen{animation.width, animation.height};
    animation.globalPalette = ToPalette(file->SColorMap);
    animation.backgroundIndex = file->SBackGroundColor;

    // Damage after a whole frame ends the animation there (a cut download); before one, nothing
    // can be shown.
    std::string damage;
    const auto damaged = [&](const char* what) {
        damage = GiflibError(what, file->Error);
    };
    PendingControl control; // from the last graphic control block, for the next frame
    bool haveControl = false;
    int delayBeforeFirst = 0; // of frames without pixels before the first shown
    int64_t totalPixels = 0;
    bool sinkStopped = false;       // the frames after are not decoded
    int skipped = 0;                // frames passed over undecoded
    std::optional<QRgb> laterClear; // the first transparent colour of those
    while (damage.empty()) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file.get(), &record) == GIF_ERROR) {
            damaged("truncated or broken GIF data");
            break;
        }
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file.get(), &code, &block) == GIF_ERROR) {
                damaged("broken extension block");
                break;
            }
            bool netscape = false;
            if (block && code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
                PendingControl c;
                c.disposal = (block[1] >> 2) & 7;
                if (c.disposal > 3)
                    c.disposal = 0; // reserved values: nothing defined to do
                c.delay = block[2] | (block[3] << 8);
                c.transparentIndex = (block[1] & 1) ? block[4] : -1;
                control = c;
                haveControl = true;
            } else if (block && code == APPLICATION_EXT_FUNC_CODE && block[0] == 11 &&
                       (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                        std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0)) {
                netscape = true;
            }
            while (block) {
                if (DGifGetExtensionNext(file.get(), &block) == GIF_ERROR) {
                    damaged("broken extension block");
                    break;
                }
                if (netscape && block && block[0] >= 3 && block[1] == 1) {
                    animation.looping = true;
                    animation.loopCount = block[2] | (block[3] << 8);
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            damage = "unknown record in GIF data";
            break;
        }

        if (DGifGetImageDesc(file.get()) == GIF_ERROR) {
            damaged("broken image descriptor");
            break;
        }
        const GifImageDesc& desc = file->Image;
        const PendingControl frameControl = haveControl ? control : PendingControl{};
        haveControl = false;
        // A frame reaching past the screen is clipped to it, as other readers clip it.
        const GifVisibleRect shown = VisibleGifRect(desc.Left, desc.Top, desc.Width, desc.Height, screen);
        if (shown.Empty()) {
            // Nothing to show: its time is spent on the frame shown before it.
            if (!SkipPictureData(file.get())) {
                damaged("broken picture data");
                break;
            }
            if (animation.frames.empty())
                delayBeforeFirst += frameControl.delay;
            else
                animation.frames.back().delay += frameControl.delay;
            GifFreeSavedImages(file.get());
            file->ImageCount = 0;
            continue;
        }
        // Frames past those the layout allowed are left out (as a picture keeps its first ones).
        if (static_cast<int>(animation.frames.size()) + skipped >= plan.frames)
            break;
        if (sinkStopped) {
            // Past the frames a sink asked for, only what see-through pixels hold is still
            // wanted (see GifClearColour): the first transparent index a frame names.
            if (frameControl.transparentIndex >= 0) {
                laterClear =
                    GifPaletteColour(desc.ColorMap ? ToPalette(desc.ColorMap) : animation.globalPalette,
                                     frameControl.transparentIndex);
                break;
            }
            if (!SkipPictureData(file.get()))
                break;
            ++skipped;
            GifFreeSavedImages(file.get());
            file->ImageCount = 0;
            continue;
        }
        GifFrame frame;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = shown.width;
        frame.height = shown.height;
        frame.interlaced = desc.Interlace;
        const int64_t pixels = int64_t(frame.width) * frame.height;
        totalPixels += int64_t(desc.Width) * desc.Height; // all of it is decoded
        if (totalPixels > limits.maxTotalPixels)
            return Fail("the frames hold too many pixels");
        frame.localPalette = desc.ColorMap != nullptr;
        frame.palette = frame.localPalette ? ToPalette(desc.ColorMap) : animation.globalPalette;
        if (frame.palette.empty())
            return Fail("a frame has no colour table");
        frame.delay = frameControl.delay;
        frame.disposal = frameControl.disposal;
        frame.transparentIndex = frameControl.transparentIndex;

        // A frame its data cannot fill is cut short: its rows are read until the data fails.
        // Only the part on the screen is kept, and the screen has been allowed, so it costs no
        // more. The data holds every declared row at the declared width, so each is decoded whole
        // and the columns past the screen dropped.
        frame.indices.resize(size_t(pixels)); // left uninitialised: every row read is written
        std::vector<uint8_t> line(size_t(desc.Width));
        const std::vector<int> rows = RowsInDataOrder(desc.Height, frame.interlaced);
        // Rows on the screen the data held. The screen keeps the top rows, so in data order
        // (interlaced too) those held come before those missing.
        int decoded = 0;
        for (const int row : rows) {
            if (DGifGetLine(file.get(), line.data(), desc.Width) == GIF_ERROR) {
                damaged("broken or truncated picture data");
                break;
            }
            if (row < frame.height) {
                std::memcpy(frame.indices.data() + size_t(row) * frame.width, line.data(),
                            size_t(frame.width));
                ++decoded;
            }
        }
        if (static_cast<int>(animation.frames.size()) >= plan.wholeFrames && damage.empty())
            damage = "a frame's picture data is too short for its size";
        frame.missingRows = frame.height - decoded;
        // Rows of a damaged frame show only after a whole frame.
        if (decoded > 0 && (frame.missingRows == 0 || !animation.frames.empty())) {
            if (animation.frames.empty())
                frame.delay += delayBeforeFirst;
            animation.frames.push_back(std::move(frame));
            if (!keepIndices) {
                GifFrame& kept = animation.frames.back();
                sinkStopped = !sink(kept);
                GifIndices().swap(kept.indices);
            }
        }
        // giflib keeps a copy of every descriptor it reads; they are not needed here.
        GifFreeSavedImages(file.get());
        file->ImageCount = 0;
    }
    // A file that simply ends after whole frames lacks only its trailer.
    if (animation.frames.empty())
        return Fail(damage.empty() ? "the file holds no frames" : damage);

    GifReadResult result;
    result.ok = true;
    result.plan = plan;
    result.animation = std::move(animation);
    result.clearColour = GifClearColour(result.animation);
    const bool keptNamesOne = std::any_of(result.animation.frames.begin(), result.animation.frames.end(),
                                          [](const GifFrame& f) { return f.transparentIndex >= 0; });
    if (!keptNamesOne && laterClear)
        result.clearColour = qRgba(qRed(*laterClear), qGreen(*laterClear), qBlue(*laterClear), 0);
    return result;
}

GifReadResult ReadGifAnimationFile(const QString& path, const GifReadLimits& limits) {
    const std::optional<std::string> bytes = TryReadWholeFile(path);
    if (!bytes)
        return Fail("the file cannot be read");
    return ReadGifAnimation(*bytes, limits);
}

void RecolourClear(QImage& image, QRgb from, QRgb to) {
    if (from == to || image.isNull())
        return;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(line, line + image.width(), from, to);
    }
}

QRgb GifClearColour(const GifAnimation& animation) {
    for (const GifFrame& f : animation.frames) {
        if (f.transparentIndex >= 0) {
            const QRgb c = GifPaletteColour(f.palette, f.transparentIndex);
            return qRgba(qRed(c), qGreen(c), qBlue(c), 0);
        }
    }
    return 0;
}

QRgb GifPaletteColour(const std::vector<PaletteColour>& palette, int index) {
    if (index < 0 || index >= static_cast<int>(palette.size()))
        return qRgb(0, 0, 0);
    const PaletteColour& c = palette[index];
    return qRgb(c.r, c.g, c.b);
}

namespace {

// A screen of `clear`. A screen of 0 is taken from memory the system hands out zeroed and is not
// written: on a large screen that small frames draw on, only the pages they touch are paid for.
QImage BlankScreen(int width, int height, QRgb clear) {
    if (clear == 0 && width > 0 && height > 0) {
        const qsizetype stride = qsizetype(width) * 4;
        if (void* pixels = std::calloc(size_t(stride) * size_t(height), 1)) {
            return QImage(
                static_cast<uchar*>(pixels), width, height, stride, QImage::Format_ARGB32,
                [](void* p) { std::free(p); }, pixels);
        }
    }
    QImage screen(width, height, QImage::Format_ARGB32);
    screen.fill(clear);
    return screen;
}

} // namespace

GifCompositor::GifCompositor(const GifAnimation& animation, QRgb clear)
    : animation_(&animation), clear_(clear), canvas_(BlankScreen(animation.width, animation.height, clear)) {}

void GifCompositor::Fill(const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(y));
        std::fill(line + area.left(), line + area.left() + area.width(), colour);
    }
}

void GifCompositor::UndoPending() {
    // Only the last frame's rectangle changed.
    if (pendingDisposal_ == 2) {
        Fill(pending_, clear_);
    } else if (pendingDisposal_ == 3 && !saved_.isNull()) {
        for (int y = 0; y < pending_.height(); ++y)
            std::memcpy(canvas_.scanLine(pending_.top() + y) + size_t(pending_.left()) * 4,
                        saved_.constScanLine(y), size_t(pending_.width()) * 4);
    }
    saved_ = QImage();
    pendingDisposal_ = 0;
}

QImage GifCompositor::Base() {
    UndoPending();
    return canvas_;
}

void GifCompositor::Resume(size_t next, QImage base) {
    next_ = next;
    canvas_ = std::move(base);
    saved_ = QImage();
    pendingDisposal_ = 0;
}

void GifCompositor::Restart() {
    next_ = 0;
    saved_ = QImage();
    pendingDisposal_ = 0;
    canvas_.fill(clear_);
}

void GifCompositor::SetClear(QRgb clear) {
    RecolourClear(canvas_, clear_, clear);
    RecolourClear(saved_, clear_, clear);
    clear_ = clear;
}

QImage GifCompositor::Next() {
    if (AtEnd())
        return {};
    return Next(animation_->frames[next_]);
}

QImage GifCompositor::Next(const GifFrame& frame) {
    UndoPending();
    Draw(frame);
    ++next_;
    return canvas_;
}

void GifCompositor::Draw(const GifFrame& frame) {
    const QRect area(frame.left, frame.top, frame.width, frame.height);
    if (frame.disposal == 3)
        saved_ = canvas_.copy(area);
    // Table of the frame's colours; indices beyond the table show black.
    QRgb table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = GifPaletteColour(frame.palette, i);
    const auto paintRow = [&](int y) {
        auto* line = reinterpret_cast<QRgb*>(canvas_.scanLine(frame.top + y)) + frame.left;
        const uint8_t* src = frame.indices.data() + size_t(y) * frame.width;
        for (int x = 0; x < frame.width; ++x) {
            if (src[x] != frame.transparentIndex)
                line[x] = table[src[x]];
        }
    };
    if (frame.missingRows > 0) {
        const std::vector<int> rows = RowsInDataOrder(frame.height, frame.interlaced);
        for (int k = 0; k < frame.height - frame.missingRows; ++k)
            paintRow(rows[size_t(k)]);
    } else {
        for (int y = 0; y < frame.height; ++y)
            paintRow(y);
    }
    pendingDisposal_ = frame.disposal;
    pending_ = area;
}

std::vector<QImage> ComposeGifFrames(const GifAnimation& animation) {
    std::vector<QImage> frames;
    GifCompositor compositor(animation);
    while (!compositor.AtEnd())
        frames.push_back(compositor.Next());
    return frames;
}

} // namespace platform
