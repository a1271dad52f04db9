#include "platform/gif/gif_reader.h"

#include "platform/bytes/saturating.h"
#include "platform/gif/gif_layout.h"
#include "platform/gif/internal/giflib_error.h"
#include "platform/threads/stop_steps.h"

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

GifReadResult Stopped() {
    GifReadResult stopped = Fail("the reading was stopped");
    stopped.stopped = true;
    return stopped;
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

// What the last graphic control block said, for the frame after it.
struct PendingControl {
    int delay = 0;
    int disposal = 0;
    int transparentIndex = -1;
};

// A frame's delay with that of a frame passed over added: tens of thousands of them at the
// format's longest delay would pass any int.
int AddedDelay(int delay, int passedOver) {
    return std::min(SaturatingAddInt(delay, passedOver), kMaxGifFrameDelay);
}

PendingControl ControlFromBlock(const GifByteType* block) {
    PendingControl c;
    c.disposal = (block[1] >> 2) & 7;
    if (c.disposal > 3)
        c.disposal = 0; // reserved values: nothing defined to do
    c.delay = block[2] | (block[3] << 8);
    c.transparentIndex = (block[1] & 1) ? block[4] : -1;
    return c;
}

bool IsLoopApplication(const GifByteType* block) {
    return block[0] == 11 &&
           (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
}

// Reads the rows of the frame just described into its indices, the part of each on the screen,
// in the order its data holds them. Returns the rows on the screen that were read; `broken` is
// set when the data failed before the last row, `stopped` when a stop was asked between rows.
// Each row is decoded whole (the data holds every declared row at the declared width) and the
// columns past the screen dropped.
int ReadFrameRows(GifFileType* file, GifFrame& frame, bool& broken, bool& stopped,
                  const std::stop_token& stop) {
    const GifImageDesc& desc = file->Image;
    frame.indices.resize(size_t(frame.width) * size_t(frame.height)); // every row read is written
    std::vector<uint8_t> line(size_t(desc.Width));
    // The screen keeps the top rows, so in data order (interlaced too) those held come before
    // those missing.
    int decoded = 0;
    for (const int row : RowsInDataOrder(desc.Height, frame.interlaced)) {
        if (StopAsked(stop, StopStep::Row)) {
            stopped = true;
            break;
        }
        if (DGifGetLine(file, line.data(), desc.Width) == GIF_ERROR) {
            broken = true;
            break;
        }
        if (row < frame.height) {
            std::memcpy(frame.indices.data() + size_t(row) * frame.width, line.data(), size_t(frame.width));
            ++decoded;
        }
    }
    return decoded;
}

// The records of a GIF read in the order the file holds them, into the frames its plan allows.
// Damage after a whole frame ends the animation there (a cut download); before one, nothing can
// be shown.
class AnimationReader {
public:
    AnimationReader(GifFileType* file, const GifDecodePlan& plan, const GifReadLimits& limits,
                    const GifFrameSink& sink, const std::stop_token& stop)
        : file_(file), plan_(plan), limits_(limits), sink_(sink),
          stop_(stop), screen_{plan.screenWidth, plan.screenHeight} {
        // The screen shown, grown where the declared one does not hold the first frame.
        animation_.width = plan.screenWidth;
        animation_.height = plan.screenHeight;
        animation_.globalPalette = ToPalette(file->SColorMap);
        animation_.backgroundIndex = file->SBackGroundColor;
    }

    // Reads records up to the trailer, the first damage, the last frame wanted or a refusal.
    void ReadRecords() {
        while (damage_.empty() && refusal_.empty()) {
            if (StopAsked(stop_, StopStep::Frame)) {
                stopped_ = true;
                return;
            }
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(file_, &record) == GIF_ERROR) {
                Damaged("truncated or broken GIF data");
                return;
            }
            if (record == TERMINATE_RECORD_TYPE)
                return;
            if (record == EXTENSION_RECORD_TYPE) {
                ReadExtension();
            } else if (record != IMAGE_DESC_RECORD_TYPE) {
                damage_ = "unknown record in GIF data";
            } else if (!ReadImage()) {
                return;
            }
        }
    }

    GifReadResult Result() {
        if (stopped_)
            return Stopped();
        if (!refusal_.empty())
            return Fail(refusal_);
        // A file that simply ends after whole frames lacks only its trailer.
        if (animation_.frames.empty())
            return Fail(damage_.empty() ? "the file holds no frames" : damage_);
        GifReadResult result;
        result.ok = true;
        result.plan = plan_;
        result.animation = std::move(animation_);
        result.clearColour = GifClearColour(result.animation);
        const bool keptNamesOne = std::any_of(result.animation.frames.begin(), result.animation.frames.end(),
                                              [](const GifFrame& f) { return f.transparentIndex >= 0; });
        if (!keptNamesOne && laterClear_)
            result.clearColour = qRgba(qRed(*laterClear_), qGreen(*laterClear_), qBlue(*laterClear_), 0);
        return result;
    }

private:
    void Damaged(const char* what) { damage_ = GiflibError(what, file_->Error); }

    // giflib keeps a copy of every descriptor it reads; they are not needed here.
    void ForgetDescriptors() {
        GifFreeSavedImages(file_);
        file_->ImageCount = 0;
    }

    // A graphic control block (for the next frame) or a loop block; others are passed over.
    void ReadExtension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(file_, &code, &block) == GIF_ERROR) {
            Damaged("broken extension block");
            return;
        }
        if (block && code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
            control_ = ControlFromBlock(block);
            haveControl_ = true;
        }
        const bool loop = block && code == APPLICATION_EXT_FUNC_CODE && IsLoopApplication(block);
        while (block) {
            if (DGifGetExtensionNext(file_, &block) == GIF_ERROR) {
                Damaged("broken extension block");
                return;
            }
            if (loop && block && block[0] >= 3 && block[1] == 1) {
                animation_.looping = true;
                animation_.loopCount = block[2] | (block[3] << 8);
            }
        }
    }

    // An image descriptor and its data; false when reading ends here.
    bool ReadImage() {
        if (DGifGetImageDesc(file_) == GIF_ERROR) {
            Damaged("broken image descriptor");
            return false;
        }
        const GifImageDesc& desc = file_->Image;
        const PendingControl control = haveControl_ ? control_ : PendingControl{};
        haveControl_ = false;
        // A frame reaching past the screen is clipped to it, as other readers clip it.
        const GifVisibleRect shown = VisibleGifRect(desc.Left, desc.Top, desc.Width, desc.Height, screen_);
        if (shown.Empty())
            return PassOverUnseen(control);
        // Frames past those the layout allowed are left out (as a picture keeps its first ones).
        if (static_cast<int>(animation_.frames.size()) + skipped_ >= plan_.frames)
            return false;
        if (sinkStopped_)
            return PassOverUnwanted(control);
        return ReadFrame(shown, control);
    }

    // A frame without pixels on the screen: its time is spent on the frame shown before it.
    bool PassOverUnseen(const PendingControl& control) {
        if (!SkipPictureData(file_)) {
            Damaged("broken picture data");
            return false;
        }
        int& spent = animation_.frames.empty() ? delayBeforeFirst_ : animation_.frames.back().delay;
        spent = AddedDelay(spent, control.delay);
        ForgetDescriptors();
        return true;
    }

    // Past the frames a sink asked for, only what see-through pixels hold is still wanted (see
    // GifClearColour): the first transparent index a frame names.
    bool PassOverUnwanted(const PendingControl& control) {
        if (control.transparentIndex >= 0) {
            const ColorMapObject* own = file_->Image.ColorMap;
            laterClear_ =
                GifPaletteColour(own ? ToPalette(own) : animation_.globalPalette, control.transparentIndex);
            return false;
        }
        if (!SkipPictureData(file_))
            return false;
        ++skipped_;
        ForgetDescriptors();
        return true;
    }

    // A frame with pixels on the screen, read as far as its data goes and kept when any of it
    // shows.
    bool ReadFrame(const GifVisibleRect& shown, const PendingControl& control) {
        const GifImageDesc& desc = file_->Image;
        GifFrame frame;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = shown.width;
        frame.height = shown.height;
        frame.interlaced = desc.Interlace;
        totalPixels_ += int64_t(desc.Width) * desc.Height; // all of it is decoded
        if (totalPixels_ > limits_.maxTotalPixels) {
            refusal_ = "the frames hold too many pixels";
            return false;
        }
        frame.localPalette = desc.ColorMap != nullptr;
        frame.palette = frame.localPalette ? ToPalette(desc.ColorMap) : animation_.globalPalette;
        if (frame.palette.empty()) {
            refusal_ = "a frame has no colour table";
            return false;
        }
        frame.delay = control.delay;
        frame.disposal = control.disposal;
        frame.transparentIndex = control.transparentIndex;

        // A frame its data cannot fill is cut short: its rows are read until the data fails.
        // Only the part on the screen is kept, and the screen has been allowed, so it costs no
        // more.
        bool broken = false;
        const int decoded = ReadFrameRows(file_, frame, broken, stopped_, stop_);
        if (stopped_)
            return false;
        if (broken)
            Damaged("broken or truncated picture data");
        if (static_cast<int>(animation_.frames.size()) >= plan_.wholeFrames && damage_.empty())
            damage_ = "a frame's picture data is too short for its size";
        frame.missingRows = frame.height - decoded;
        // Rows of a damaged frame show only after a whole frame.
        if (decoded > 0 && (frame.missingRows == 0 || !animation_.frames.empty()))
            Keep(std::move(frame));
        ForgetDescriptors();
        return damage_.empty();
    }

    void Keep(GifFrame frame) {
        if (animation_.frames.empty())
            frame.delay = AddedDelay(frame.delay, delayBeforeFirst_);
        animation_.frames.push_back(std::move(frame));
        // A sink that keeps nothing leaves the indices with the frames, as a whole animation has
        // them.
        if (sink_) {
            GifFrame& kept = animation_.frames.back();
            sinkStopped_ = !sink_(kept);
            kept.indices = GifIndices();
        }
    }

    GifFileType* file_;
    const GifDecodePlan& plan_;
    const GifReadLimits& limits_;
    const GifFrameSink& sink_;
    const std::stop_token& stop_;
    const GifScreen screen_;
    GifAnimation animation_;
    std::string damage_;  // what ended the animation early
    std::string refusal_; // why the file gives no animation at all
    PendingControl control_;
    bool haveControl_ = false;
    int delayBeforeFirst_ = 0; // of frames without pixels before the first shown
    int64_t totalPixels_ = 0;
    bool sinkStopped_ = false;       // the frames after are not decoded
    bool stopped_ = false;           // a stop was asked: nothing is kept
    int skipped_ = 0;                // frames passed over undecoded
    std::optional<QRgb> laterClear_; // the first transparent colour of those
};

// The bytes as giflib may read them: a sub-block cut short loses none of the data it holds, its
// length made what is present, so the decoder reads it (and, past the end, a made-up terminator)
// instead of failing on it. `repaired` holds the changed copy when one is needed.
std::string_view RepairedCut(std::string_view bytes, const GifLayout& layout, std::string& repaired) {
    if (layout.cutBlockAt == 0)
        return bytes;
    repaired.assign(bytes);
    repaired[layout.cutBlockAt] = static_cast<char>(layout.cutBlockPresent);
    return repaired;
}

} // namespace

GifReadResult ReadGifAnimation(std::string_view bytes, const GifReadLimits& limits,
                               const std::stop_token& stop) {
    return ReadGifAnimation(bytes, limits, GifFrameSink{}, stop);
}

GifReadResult ReadGifAnimation(std::string_view bytes, const GifReadLimits& limits, const GifFrameSink& sink,
                               const std::stop_token& stop) {
    if (stop.stop_requested())
        return Stopped();
    // Sizes, frames and their data are checked from the layout before anything is allocated.
    const GifLayout layout = ReadGifLayout(bytes);
    const GifDecodePlan plan = PlanGifDecode(layout, limits);
    if (plan.refusal != GifRefusal::kNone) {
        GifReadResult refused = Fail(RefusalDetail(plan.refusal));
        refused.plan = plan;
        return refused;
    }
    std::string repaired;
    Source source{RepairedCut(bytes, layout, repaired), 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> file(DGifOpen(&source, ReadFromSource, &error));
    if (!file)
        return Fail(GiflibError("not a GIF file", error));
    if (file->SWidth != layout.screenWidth || file->SHeight != layout.screenHeight)
        return Fail("the logical screen is not what the layout read");
    AnimationReader reader(file.get(), plan, limits, sink, stop);
    reader.ReadRecords();
    return reader.Result();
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
    Draw(frame, {});
    ++next_;
    return canvas_;
}

QImage GifCompositor::Next(const std::stop_token& stop) {
    if (AtEnd())
        return {};
    UndoPending();
    if (!Draw(animation_->frames[next_], stop))
        return {};
    ++next_;
    return canvas_;
}

bool GifCompositor::Draw(const GifFrame& frame, const std::stop_token& stop) {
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
    // A large frame takes a while to draw: a stop that can be asked is looked at between its rows.
    const auto stopped = [&] {
        if (!stop.stop_possible() || !StopAsked(stop, StopStep::Row))
            return false;
        pendingDisposal_ = 0;
        return true;
    };
    if (frame.missingRows > 0) {
        const std::vector<int> rows = RowsInDataOrder(frame.height, frame.interlaced);
        for (int k = 0; k < frame.height - frame.missingRows; ++k) {
            if (stopped())
                return false;
            paintRow(rows[size_t(k)]);
        }
    } else {
        for (int y = 0; y < frame.height; ++y) {
            if (stopped())
                return false;
            paintRow(y);
        }
    }
    pendingDisposal_ = frame.disposal;
    pending_ = area;
    return true;
}

std::vector<QImage> ComposeGifFrames(const GifAnimation& animation) {
    std::vector<QImage> frames;
    GifCompositor compositor(animation);
    while (!compositor.AtEnd())
        frames.push_back(compositor.Next());
    return frames;
}

} // namespace platform
