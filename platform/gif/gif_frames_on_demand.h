#pragma once
// The frames of a GIF picture. Composed frames are kept while they fit a small cache; beyond it
// each frame is kept as its own rectangle of indices and composed when asked for, forward from
// the frame shown last or from the nearest screen kept on the way, so that a few bytes of many
// tiny frames on a large screen cost their rectangles and one screen, not the screen times the
// frames.

#include "platform/gif/gif_layout.h"
#include "platform/gif/gif_reader.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

namespace platform {

// Composed screens (32 bits a pixel) a picture keeps: every frame when they all fit, else the
// screens it resumes composing from.
inline constexpr uint64_t kGifComposedCacheBytes = uint64_t{64} << 20;

// True when every frame of an animation of `frames` frames on this screen is kept composed.
bool GifFramesFitCache(int screenWidth, int screenHeight, uint64_t frames);

// What a picture keeps of a GIF that the layout allows, in bytes: every composed frame when they
// fit the cache, else the frames the plan keeps (their parts on the screen, at a byte a pixel,
// with their colour tables), the cache at its fullest and the screen being composed.
uint64_t GifPictureKeptBytes(const GifLayout& layout, const GifDecodePlan& plan);

// The frames as rectangles, shared by every copy of a picture and never changed once made.
struct GifFrameStore {
    GifAnimation animation; // every frame with its indices
    QRgb clear = 0;         // what see-through pixels hold
    // Screens as they stand before a frame is drawn (the frame before undone as its disposal
    // says), by frame number, ascending.
    std::vector<std::pair<size_t, QImage>> bases;

    // Null when a stop was asked of `stop` while the screens to store were composed (between
    // frames).
    static std::shared_ptr<const GifFrameStore> Make(GifAnimation animation, QRgb clear,
                                                     const std::stop_token& stop = {});
    // The frames' indices and colour tables.
    uint64_t FrameBytes() const;
    // Those and the stored screens.
    uint64_t KeptBytes() const;
};

// A picture's view of the stored frames. Copies go on independently.
class GifFramesOnDemand {
public:
    explicit GifFramesOnDemand(std::shared_ptr<const GifFrameStore> store);

    size_t Count() const { return store_->animation.frames.size(); }
    // Frame `index` composed; null past the end. Stepping on from the frame shown last composes
    // one frame; a caller that lets go of the image it was given before asking for the next one
    // spares a copy of the screen.
    QImage Frame(size_t index);
    // Composed screens held: the stored ones and the one being composed.
    size_t KeptScreens() const { return store_->bases.size() + 1; }
    // The frames' own bytes (GifFrameStore::FrameBytes).
    uint64_t KeptFrameBytes() const { return store_->FrameBytes(); }
    // Those, the stored screens and the one being composed.
    uint64_t KeptBytes() const;

private:
    std::shared_ptr<const GifFrameStore> store_;
    GifCompositor compositor_;
    size_t shown_ = SIZE_MAX; // the frame the compositor's screen shows
};

} // namespace platform
