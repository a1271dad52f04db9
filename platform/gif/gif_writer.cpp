#include "platform/gif/gif_writer.h"

#include "platform/files/whole_file.h"
#include "platform/gif/colour_quantiser.h"
#include "platform/gif/internal/canvas_model.h"
#include "platform/gif/internal/coder_choices.h"
#include "platform/gif/internal/frame_coding.h"
#include "platform/gif/internal/giflib_error.h"
#include "platform/gif/internal/giflib_output.h"
#include "platform/gif/internal/still_background.h"
#include "platform/threads/parallel_work.h"

#include <gif_lib.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace gif_internal;

// Runs fn(i) for i in [0, n) on up to the machine's number of cores.
template <typename Fn> void ParallelFor(int n, const Fn& fn) {
    RunInParallel(size_t(std::max(n, 0)), [&fn](size_t i) { fn(int(i)); });
}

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
    const int redrawingFrames = settings.redrawingFrames >= 0 ? settings.redrawingFrames : kRedrawingFrames;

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
            // A few colours far apart (1 and 4 bits) need the diffusion whatever the picture.
            ditherStrength = DitherStrengthFor(fit);
        }
        if (first == 0 && settings.optimize)
            tolerance = UnchangedTolerance(settings);
        if (first == 0 && settings.ditherStrength >= 0)
            ditherStrength = settings.ditherStrength;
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
            for (int k = 0; k < n && k <= redrawingFrames; ++k) {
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
