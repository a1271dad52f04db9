#pragma once
// Reading GIF animations (GIF87a and GIF89a) over giflib: the logical screen, the palettes, every
// frame with its rectangle, delay, disposal, transparent index and interlacing, the loop count,
// and the frames composed onto the screen as their disposal methods define.
//
// Outside bytes are checked before anything is allocated for them: a zero or oversized screen,
// more pixels than the limits allow and a missing colour table give an error and no animation.
// Frames reaching past the screen are clipped to it, and a screen that does not hold the first
// frame grows to hold it (see ShownGifScreen), as other readers show such files. A frame without
// pixels on the screen is skipped, its delay added to the frame shown before it (or, before the
// first, to the first). Data that is cut short or broken ends
// the animation at the last whole frame, with every row of the damaged frame that its data holds
// (as an interrupted download shows); a file without one whole frame gives an error.

#include "platform/gif/colour_quantiser.h"
#include "platform/gif/gif_indices.h"
#include "platform/gif/gif_layout.h"

#include <QImage>
#include <QRect>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest a frame is shown, in hundredths of a second (some 24.8 days): the delays of frames
// passed over add up to at most this, so that a frame's time in milliseconds still fits an int.
inline constexpr int kMaxGifFrameDelay = INT_MAX / 10;

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0; // the part on the screen: a frame reaching past it is clipped
    int height = 0;
    int delay = 0;             // hundredths of a second, at most kMaxGifFrameDelay
    int disposal = 0;          // 0 unspecified, 1 leave, 2 restore background, 3 restore previous
    int transparentIndex = -1; // -1: none
    bool interlaced = false;
    bool localPalette = false;
    std::vector<PaletteColour> palette; // the table the frame uses: its own or the global one
    GifIndices indices;                 // width x height, row-major, top row first
    // Rows at the end of the data (in interlaced order for an interlaced frame) that its damaged
    // data did not hold: they show what the frame before left there.
    int missingRows = 0;
};

struct GifAnimation {
    int width = 0; // logical screen, as shown (ShownGifScreen)
    int height = 0;
    std::vector<PaletteColour> globalPalette; // empty when the file has none
    int backgroundIndex = 0;
    bool looping = false; // a NETSCAPE2.0 loop block is present
    int loopCount = 0;    // from that block; 0 = endless
    std::vector<GifFrame> frames;
};

struct GifReadResult {
    bool ok = false;
    std::string error;    // what was wrong, for the log; empty on success
    bool stopped = false; // the reading was asked to stop: not ok, and nothing kept
    // What the file's layout allowed; when it refused the file, why (for the user's message).
    GifDecodePlan plan;
    GifAnimation animation;
    // What see-through pixels hold (GifClearColour), also when a sink stopped the reading early.
    QRgb clearColour = 0;
};

// A stop asked of `stop` ends the reading between frames and between a frame's rows: the result
// is then not ok, `stopped`, and holds no frame (work aside hands its token here).
GifReadResult ReadGifAnimation(std::string_view bytes, const GifReadLimits& limits = {},
                               const std::stop_token& stop = {});
// Hands each frame to `sink` as soon as it is read, with its indices, and frees them afterwards
// unless the sink takes them: the animation comes back with every frame but without indices.
// The sink sees a frame's delay before the delays of the empty frames after it are added (the
// result has them). The sink returns false to stop reading: the frames after are left unread.
// A stop asked of `stop` ends the reading as above, whatever the sink was handed.
using GifFrameSink = std::function<bool(GifFrame& frame)>;
GifReadResult ReadGifAnimation(std::string_view bytes, const GifReadLimits& limits, const GifFrameSink& sink,
                               const std::stop_token& stop = {});

// The colour of a palette index as a QRgb (opaque); black for an index the palette lacks.
QRgb GifPaletteColour(const std::vector<PaletteColour>& palette, int index);

// Composes the frames one after the other onto a screen-sized ARGB32 canvas that starts fully
// transparent. Disposal 2 clears the frame's rectangle to transparent (as browsers and players
// do, rather than painting the background colour); disposal 3 restores what was there before.
// Only each frame's own rectangle is touched, so a large screen with small frames costs what the
// frames cost. `clear` is what a see-through pixel holds (its alpha should be 0).
// The compositor only points at the animation, which must outlive it; copies go on independently.
class GifCompositor {
public:
    explicit GifCompositor(const GifAnimation& animation, QRgb clear = 0);

    bool AtEnd() const { return next_ >= animation_->frames.size(); }
    size_t NextIndex() const { return next_; }
    // The screen as shown while the next frame is displayed; a null image past the end. The
    // image shares the canvas's pixels until either is changed: a caller that lets it go before
    // the next call costs no copy.
    QImage Next();
    // Draws `frame` (which must carry its indices) as the next one: for a reader that composes
    // each frame as it is read. The compositor's animation is then only counted, not read.
    QImage Next(const GifFrame& frame);
    // Next(), looking at `stop` between the frame's rows: a stop asked part-way gives a null image
    // and leaves the screen half-drawn, to be started again (Restart, Resume) before going on.
    QImage Next(const std::stop_token& stop);
    // The screen the next frame is drawn on: the last one with its disposal done.
    QImage Base();
    // Goes on from a screen Base() gave before frame `next`.
    void Resume(size_t next, QImage base);
    // Starts again from the first frame, on the same screen.
    void Restart();
    // The screen as the last frame left it.
    QImage Current() const { return canvas_; }
    // Makes see-through pixels hold `clear` from now on, also those already composed.
    void SetClear(QRgb clear);

private:
    void Fill(const QRect& area, QRgb colour);
    void UndoPending();
    bool Draw(const GifFrame& frame, const std::stop_token& stop);

    const GifAnimation* animation_;
    size_t next_ = 0;
    QRgb clear_;
    QImage canvas_;
    QImage saved_;  // the frame's rectangle before a frame with disposal 3
    QRect pending_; // the last frame's rectangle, undone as its disposal says before the next
    int pendingDisposal_ = 0;
};

// What see-through pixels hold when an animation is shown: the colour of the first transparent
// index a frame names, with alpha 0 (so a picture drawn through that colour key and one drawn
// with its alpha look the same); 0 when no frame has one.
QRgb GifClearColour(const GifAnimation& animation);

// Replaces the see-through colour `from` (alpha 0, so no frame's colour) by `to`.
void RecolourClear(QImage& image, QRgb from, QRgb to);

// Every frame composed (see GifCompositor). Holds frame count x screen pixels in memory.
std::vector<QImage> ComposeGifFrames(const GifAnimation& animation);

} // namespace platform
