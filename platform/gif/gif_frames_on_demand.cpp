#include "platform/gif/gif_frames_on_demand.h"

#include "platform/threads/stop_steps.h"

#include <algorithm>

namespace platform {
namespace {

uint64_t ScreenBytes(int width, int height) {
    return uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * 4;
}

// A frame kept as its rectangle: an index a pixel, and the colour table it is drawn with.
uint64_t RectangleBytes(uint64_t width, uint64_t height, uint64_t colours) {
    return width * height + colours * sizeof(PaletteColour);
}

} // namespace

bool GifFramesFitCache(int screenWidth, int screenHeight, uint64_t frames) {
    const uint64_t screen = ScreenBytes(screenWidth, screenHeight);
    return screen == 0 || frames <= kGifComposedCacheBytes / screen;
}

uint64_t GifPictureKeptBytes(const GifLayout& layout, const GifDecodePlan& plan) {
    const uint64_t screen = ScreenBytes(plan.screenWidth, plan.screenHeight);
    if (GifFramesFitCache(plan.screenWidth, plan.screenHeight, uint64_t(std::max(plan.frames, 0))))
        return screen * uint64_t(std::max(plan.frames, 0));
    // The frames the reader keeps are the plan's: the first ones with pixels on the screen, each
    // clipped to it. A frame off the screen is skipped unread, however large it declares itself.
    const GifScreen shown{plan.screenWidth, plan.screenHeight};
    uint64_t frames = 0;
    int counted = 0;
    for (const GifFrameLayout& frame : layout.frames) {
        if (counted >= plan.frames)
            break;
        const GifVisibleRect kept = VisibleGifRect(frame.left, frame.top, frame.width, frame.height, shown);
        if (kept.Empty())
            continue;
        ++counted;
        const int colours = frame.localPalette ? frame.localPaletteEntries : layout.globalPaletteEntries;
        frames += RectangleBytes(uint64_t(kept.width), uint64_t(kept.height), uint64_t(colours));
    }
    return frames + kGifComposedCacheBytes + screen;
}

std::shared_ptr<const GifFrameStore> GifFrameStore::Make(GifAnimation animation, QRgb clear,
                                                         const std::stop_token& stop) {
    auto store = std::make_shared<GifFrameStore>();
    store->animation = std::move(animation);
    store->clear = clear;
    const GifAnimation& a = store->animation;
    const uint64_t screenPixels = uint64_t(a.width) * uint64_t(a.height);
    const uint64_t screen = screenPixels * 4;
    // The cache less the screen being composed. Two screens apart at least: a stored one is
    // copied before it is drawn on, so one nearer than that saves nothing.
    const uint64_t room = screen == 0 ? 0 : kGifComposedCacheBytes / screen;
    if (room < 2)
        return store;
    const size_t count = a.frames.size();
    const size_t interval = std::max<size_t>(2, (count + room - 2) / (room - 1));
    // Where screens are stored follows from the frames' sizes alone; a screen is composed only
    // when one is.
    std::vector<size_t> stored;
    uint64_t work = 0; // pixels drawn since the last stored screen
    for (size_t next = 0; next < count; ++next) {
        // A screen is stored where composing to it again would cost more than copying it.
        if (next > 0 && next % interval == 0 && work >= screenPixels / 2 && stored.size() + 1 < room) {
            stored.push_back(next);
            work = 0;
        }
        const GifFrame& f = a.frames[next];
        work += uint64_t(f.width) * uint64_t(f.height);
    }
    if (stored.empty())
        return store;
    GifCompositor compositor(a, clear);
    for (const size_t at : stored) {
        while (compositor.NextIndex() < at) {
            if (StopAsked(stop, StopStep::Frame))
                return nullptr;
            (void)compositor.Next();
        }
        store->bases.emplace_back(at, compositor.Base().copy());
    }
    return store;
}

uint64_t GifFrameStore::FrameBytes() const {
    uint64_t bytes = 0;
    for (const GifFrame& f : animation.frames)
        bytes += f.indices.size() + f.palette.capacity() * sizeof(PaletteColour);
    return bytes;
}

uint64_t GifFrameStore::KeptBytes() const {
    uint64_t bytes = FrameBytes();
    for (const auto& base : bases)
        bytes += uint64_t(base.second.sizeInBytes());
    return bytes;
}

GifFramesOnDemand::GifFramesOnDemand(std::shared_ptr<const GifFrameStore> store)
    : store_(std::move(store)), compositor_(store_->animation, store_->clear) {}

QImage GifFramesOnDemand::Frame(size_t index) {
    if (index >= Count())
        return {};
    if (index == shown_)
        return compositor_.Current();
    const auto& bases = store_->bases;
    // The nearest stored screen at or before the frame, if it is nearer than the one shown.
    auto base = std::upper_bound(bases.begin(), bases.end(), index,
                                 [](size_t i, const auto& b) { return i < b.first; });
    const bool goOn = shown_ != SIZE_MAX && shown_ < index;
    if (base != bases.begin() && (!goOn || std::prev(base)->first > shown_ + 1)) {
        compositor_.Resume(std::prev(base)->first, std::prev(base)->second);
    } else if (!goOn && compositor_.NextIndex() > 0) {
        compositor_.Restart();
    }
    shown_ = SIZE_MAX;
    // Each screen given back is let go at once, so the next frame draws on it without a copy.
    while (compositor_.NextIndex() < index)
        (void)compositor_.Next();
    shown_ = index;
    return compositor_.Next();
}

uint64_t GifFramesOnDemand::KeptBytes() const {
    const GifAnimation& a = store_->animation;
    return store_->KeptBytes() + ScreenBytes(a.width, a.height);
}

} // namespace platform
