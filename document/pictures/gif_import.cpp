#include "document/pictures/gif_import.h"

#include "document/elements/element_slots.h"
#include "document/pictures/decode_budget.h"
#include "document/pictures/gif_frame_packing.h"
#include "document/pictures/picture_file.h"
#include "document/pictures/picture_loading.h"
#include "platform/file_reasons/file_reasons.h"
#include "platform/files/named_file.h"
#include "platform/gif/gif_reader.h"
#include "platform/gif/gif_refusal_text.h"
#include "platform/ui/dialog_services.h"

#include <algorithm>
#include <stop_token>

namespace {

// Reading the frames is the first share of the work; composing and packing them the rest.
constexpr double kReadShare = 0.2;

// What 打开GIF动画 gives back from its work aside: the import prepared, or why the file was not
// read.
struct ChosenGif {
    bool Read = false;
    QString Reason;
    GifImportResult Gif;
};

// The frames' indices a reader keeps, one byte a pixel of each frame's part on the screen.
std::uint64_t GifIndexBytes(const platform::GifLayout& layout) {
    const platform::GifScreen screen = platform::ShownGifScreen(layout);
    std::uint64_t total = 0;
    for (const platform::GifFrameLayout& f : layout.frames) {
        const platform::GifVisibleRect shown =
            platform::VisibleGifRect(f.left, f.top, f.width, f.height, screen);
        if (!shown.Empty())
            total += static_cast<std::uint64_t>(shown.width) * static_cast<std::uint64_t>(shown.height);
    }
    return total;
}

} // namespace

std::optional<platform::GifReadResult> ReadGifAnimationFrames(std::string_view bytes,
                                                              const std::function<bool(size_t read)>& goOn,
                                                              const std::stop_token& stop) {
    // The sink keeps each frame's indices, which the reader would free, and they go back to their
    // frames once all are read.
    std::vector<platform::GifIndices> indices;
    bool stopped = false;
    platform::GifReadResult read = platform::ReadGifAnimation(
        bytes, platform::GifReadLimits{},
        [&](platform::GifFrame& frame) {
            indices.push_back(std::move(frame.indices));
            stopped = !goOn(indices.size());
            return !stopped;
        },
        stop);
    if (stopped || read.stopped)
        return std::nullopt;
    // The reader hands every frame it keeps to the sink once, in order.
    std::vector<platform::GifFrame>& frames = read.animation.frames;
    for (size_t i = 0; i < std::min(frames.size(), indices.size()); ++i)
        frames[i].indices = std::move(indices[i]);
    return read;
}

GifImportResult PrepareGifImport(std::string_view bytes, std::uint64_t budget,
                                 const platform::WorkProgress& progress, const std::stop_token& stop) {
    GifImportResult result;
    // Every frame becomes a whole screen: refuse what cannot fit before decoding any of it, and
    // say what is beyond a limit rather than calling a valid file damaged.
    const platform::GifLayout layout = platform::ReadGifLayout(bytes);
    const platform::GifDecodePlan plan = platform::PlanGifDecode(layout, {});
    const std::string refusal = platform::GifRefusalText(plan, "GIF动画");
    if (!refusal.empty()) {
        result.Outcome =
            platform::GifRefusedForALimit(plan) ? GifImportOutcome::TooLarge : GifImportOutcome::Unreadable;
        result.Message = refusal;
        return result;
    }
    // What the work holds: every frame's screen, which the elements keep; the frames' indices and
    // the file's bytes while it composes. The packed frames are charged as they are made.
    DecodeBudget charge(budget);
    const std::string what = "GIF动画（" + std::to_string(plan.screenWidth) + "×" +
                             std::to_string(plan.screenHeight) + "，" + std::to_string(plan.frames) + " 帧）";
    if (plan.refusal == platform::GifRefusal::kNone) {
        const std::uint64_t decoded = std::uint64_t{4} * static_cast<std::uint64_t>(plan.screenWidth) *
                                          static_cast<std::uint64_t>(plan.screenHeight) *
                                          static_cast<std::uint64_t>(plan.frames) +
                                      GifIndexBytes(layout) + bytes.size();
        if (!charge.Take(decoded)) {
            result.Outcome = GifImportOutcome::TooLarge;
            result.Message = TooLargeText(what, decoded, budget);
            return result;
        }
    }
    if (!platform::ReportWork(progress, 0.0)) {
        result.Outcome = GifImportOutcome::Cancelled;
        return result;
    }
    // Frame by frame, so that a cancel stops between frames.
    const double frames = std::max(1.0, double(plan.frames));
    std::optional<platform::GifReadResult> frameRead = ReadGifAnimationFrames(
        bytes,
        [&](size_t done) {
            return platform::ReportWork(progress, kReadShare * std::min(1.0, double(done) / frames));
        },
        stop);
    if (!frameRead) {
        result.Outcome = GifImportOutcome::Cancelled;
        return result;
    }
    const platform::GifReadResult& read = *frameRead;
    if (!read.ok || read.animation.frames.empty()) {
        // What the layout allowed failed in its data before one whole frame.
        if (plan.refusal == platform::GifRefusal::kNone)
            result.Message = "GIF动画的数据已损坏，没有一帧完整的画面。";
        return result;
    }
    const platform::GifAnimation& gif = read.animation;
    GifImport& out = result.Import;
    out.Width = gif.width;
    out.Height = gif.height;
    // The transparent colour is the colour of a frame's transparent index: the background
    // index says which colour fills the screen, not which one is see-through.
    for (const platform::GifFrame& f : gif.frames) {
        if (f.transparentIndex >= 0) {
            const QRgb c = platform::GifPaletteColour(f.palette, f.transparentIndex);
            out.TransparentColour = qRed(c) | qGreen(c) << 8 | qBlue(c) << 16;
            break;
        }
    }
    const size_t count = gif.frames.size();
    if (!platform::ReportWork(progress, kReadShare)) {
        result.Outcome = GifImportOutcome::Cancelled;
        return result;
    }
    out.Pictures.reserve(count);
    out.Delays.reserve(count);
    // Where nothing shows, the transparent colour (still see-through), as a picture shows it.
    platform::GifCompositor compositor(gif, platform::GifClearColour(gif));
    for (size_t i = 0; i < count; ++i) {
        const double share = kReadShare + (1.0 - kReadShare) * double(i) / double(count);
        // A large frame takes a while to compose and seconds to pack: the stop is looked at
        // between its rows, and with 取消 between its blocks.
        QImage composed = compositor.Next(stop);
        if (composed.isNull()) {
            result.Outcome = GifImportOutcome::Cancelled;
            result.Import = {};
            return result;
        }
        bool cancelled = false;
        ElementPicture picture = PackComposedFrame(std::move(composed), [&] {
            cancelled = stop.stop_requested() || !platform::ReportWork(progress, share);
            return !cancelled;
        });
        if (cancelled || stop.stop_requested()) {
            result.Outcome = GifImportOutcome::Cancelled;
            result.Import = {};
            return result;
        }
        if (picture.Bytes.empty()) {
            result.Import = {};
            return result;
        }
        if (!charge.Take(picture.Bytes.size())) {
            const std::uint64_t used = charge.Used();
            result.Outcome = GifImportOutcome::TooLarge;
            result.Message = TooLargeText(what, used + picture.Bytes.size(), budget);
            result.Import = {};
            return result;
        }
        out.Pictures.push_back(std::move(picture));
        out.Delays.push_back(gif.frames[i].delay * 10); // at most kMaxGifFrameDelay: fits in ms
        if (!platform::ReportWork(progress,
                                  kReadShare + (1.0 - kReadShare) * double(i + 1) / double(count))) {
            result.Outcome = GifImportOutcome::Cancelled;
            result.Import = {};
            return result;
        }
    }
    out.Charged = charge.Used();
    result.Outcome = GifImportOutcome::Ready;
    return result;
}

std::string UnreadableGifReason(const GifImportResult& result) {
    return result.Message.empty() ? std::string(kUnreadableGifReason) : result.Message;
}

std::optional<GifImport> PrepareGifImport(std::string_view bytes) {
    GifImportResult result = PrepareGifImport(bytes, DefaultDecodeBudget());
    if (result.Outcome != GifImportOutcome::Ready) {
        return std::nullopt;
    }
    return std::move(result.Import);
}

void CreateGifElements(DesignerState& state, GifImport&& gif, bool asSegment) {
    CreateElementOptions options;
    options.delays = gif.Delays;
    options.width = gif.Width;
    options.height = gif.Height;
    options.asSegment = asSegment ? 1 : 0;
    options.transparentColour = gif.TransparentColour;
    CreateElementFromDecoded(state, std::move(gif.Pictures), options);
}

void ImportGifAnimation(DesignerState& state, platform::UiServices& ui,
                        const platform::WorkProgress& progress) {
    platform::FileDialogState& dialog = ui.FileDialog();
    dialog.kind = 0;
    dialog.title = QStringLiteral("打开");
    dialog.filter = QStringLiteral("GIF动画(*.gif)|*.gif");
    if (!ui.ShowFileDialog()) {
        return;
    }
    const std::uint64_t budget = DecodeBudgetSetting(state.IniPath);
    // Read, decoded, composed and packed aside in one piece of work, the window answering and
    // showing how far it got; 取消 stops it between blocks and frames and imports nothing. The
    // window's thread only makes the elements.
    std::optional<ChosenGif> chosen = ReadChosenFileAside(
        dialog.fileName, budget, ChosenFileKind::Gif,
        [budget](platform::NamedFileRead&& file, std::stop_token stop, const platform::WorkProgress& aside) {
            ChosenGif gif;
            gif.Read = file.Ok();
            gif.Reason = file.Reason;
            if (gif.Read) {
                gif.Gif = PrepareGifImport(*file.Bytes, budget, aside, stop);
            }
            return gif;
        },
        progress);
    if (!chosen)
        return;
    GifImportResult& gif = chosen->Gif;
    switch (gif.Outcome) {
    case GifImportOutcome::Ready:
        CreateGifElements(state, std::move(gif.Import), false);
        return;
    case GifImportOutcome::Cancelled:
        return;
    case GifImportOutcome::TooLarge:
        ui.MessageBox(QStringLiteral("打开失败！\n") + QString::fromStdString(gif.Message), 0, QString());
        return;
    case GifImportOutcome::Unreadable:
        ui.MessageBox(QStringLiteral("打开失败！"), 0, QString(),
                      platform::FileProblemDetail(
                          dialog.fileName,
                          !chosen->Read ? chosen->Reason : QString::fromStdString(UnreadableGifReason(gif))));
        return;
    }
}
