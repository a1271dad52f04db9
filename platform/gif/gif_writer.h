#pragma once
// Writing GIF89a animations: our own palettes (median cut refined by k-means), optional error
// diffusion, and frame-difference optimisation, with giflib's LZW coder.
//
// Frames are taken one after the other from a source and written as they come: a first pass
// over the frames gathers colour statistics for one table shared by the whole animation, the
// second quantises and codes them. Only a few decoded frames are held at any time, so memory
// does not grow with the number of frames beyond the file being written.
//
// Frame pictures are placed on the logical screen at their offsets and clipped to it. With
// `transparent` set, pixels whose alpha is below 128 are left transparent (the canvas shows
// through). A picture in an indexed format is kept within its colour table's size (rounded up
// to a power of two), so a picture reduced to 1 or 4 bits gives a table of 2 or 16 entries;
// any other picture gets up to 256 colours. The transparent entry has a colour of its own that
// no visible entry of the frame's table shares.
//
// Frame-difference optimisation (`optimize`): a pixel that would show the colour already on the
// canvas is left transparent when the frame's table has room, and a frame whose disposal keeps
// it on the canvas (0, 1, 3) shrinks to the rectangle that changes. What the animation shows is
// the same as without it.

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct GifAnimationSettings {
    uint16_t width = 0; // logical screen
    uint16_t height = 0;
    int looping = 0;        // 1: write a loop block with `loopCount`
    uint16_t loopCount = 0; // 0: endless
    int frameCount = 0;     // expected number of frames; informative
    bool interlaced = false;
    bool optimize = true; // frame-difference optimisation
    // A reduced colour depth: 8 (up to 256 colours), 4 (up to 16) or 1 (black and white), one
    // table for the whole animation so that what stands still keeps its colours. 0: up to 256
    // colours, and a frame whose colours the shared table serves badly gets a table of its own.
    int colourBits = 0;
    // The squared RGB distance within which a pixel counts as unchanged; below 0 none (every
    // change is drawn). Not a user's choice: for measuring the coder's trade-off between bytes
    // and fidelity.
    double unchangedTolerance = -1;
    // The mean squared error per pixel (sum over R, G, B) of the shared table below which a frame
    // is shown with it rather than with a table of its own; below 0 the coder's own choice. Not a
    // user's choice either: for measuring the trade-off between tables and bytes.
    double sharedTableError = -1;
    // How many frames after the first may draw the still pixels again that the first one showed
    // off their colours, and the strength of error diffusion in sixteenths; below 0 the coder's
    // own choices. Not a user's choice: for measuring what each choice buys.
    int redrawingFrames = -1;
    int ditherStrength = -1;
};

struct GifFrameSettings {
    uint16_t delay = 0; // hundredths of a second
    uint16_t xOffset = 0;
    uint16_t yOffset = 0;
    uint8_t disposal = 0; // 0 unspecified, 1 leave, 2 restore background, 3 restore previous
    bool transparent = false;
    bool dither = false;
};

struct GifEncodeResult {
    bool ok = false;
    bool cancelled = false; // the source asked to stop; no bytes
    std::string error;      // for the log
    std::string bytes;      // the GIF file
};

// The frames of an animation, handed to the coder on demand. The coder asks for every frame
// twice (statistics, then coding), from several threads at once, and keeps none of them.
class GifFrameSource {
public:
    virtual ~GifFrameSource() = default;
    virtual int Count() const = 0;
    // Frame `index` (from 0) with its settings; false, with `error` for the log, when it cannot
    // be had. `picture` comes in holding an earlier frame of the worker asking (or nothing), which
    // the coder no longer refers to: a source that decodes its frames can draw the next one into
    // that memory (platform::DecodeBmpInto does) rather than allocate a picture for each.
    virtual bool Frame(int index, GifFrameSettings& settings, QImage& picture, std::string& error) const = 0;
    // Asked between groups of frames: true ends the work with a cancelled result.
    virtual bool Stopped() const { return false; }
};

// Codes the source's frames into one GIF file. `progress` (optional) gets the steps done out of
// twice the frame count, from the calling thread.
GifEncodeResult EncodeGifAnimation(const GifAnimationSettings& settings, const GifFrameSource& source,
                                   const std::function<void(int done, int total)>& progress = {});

class GifEncoder {
public:
    explicit GifEncoder(const GifAnimationSettings& settings);

    void AddFrame(const GifFrameSettings& settings, const QImage& picture);
    int FrameCount() const { return static_cast<int>(pictures_.size()); }

    // Quantises, dithers and codes the frames (spread over the machine's cores) into a file, as
    // EncodeGifAnimation does.
    GifEncodeResult Encode(const std::function<void(int done, int total)>& progress = {}) const;
    // Encodes and replaces the file atomically; the old file stays when anything fails.
    bool Save(const QString& path, std::string* error = nullptr) const;

private:
    GifAnimationSettings settings_;
    std::vector<GifFrameSettings> frameSettings_;
    std::vector<QImage> pictures_;
};

// One picture as a single-frame GIF (no loop block): up to 256 colours of its own, pixels with
// alpha below 128 transparent. Empty bytes for a null picture or one larger than 65535 pixels on
// a side.
std::string EncodeGifPicture(const QImage& picture, bool dither = true);

} // namespace platform
