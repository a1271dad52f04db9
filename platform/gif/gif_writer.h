#pragma once
// Writing GIF89a animations: our own palettes (median cut refined by k-means, one table per
// frame), optional error diffusion, and frame-difference optimisation, with giflib's LZW coder.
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
    std::string error; // for the log
    std::string bytes; // the GIF file
};

class GifEncoder {
public:
    explicit GifEncoder(const GifAnimationSettings& settings);

    void AddFrame(const GifFrameSettings& settings, const QImage& picture);
    // Decodes picture file bytes (BMP, PNG, GIF, JPEG...); false when they are no picture.
    bool AddFrameBytes(const GifFrameSettings& settings, std::string_view pictureBytes);
    int FrameCount() const { return static_cast<int>(frames_.size()); }

    // Quantises, dithers and codes the frames (spread over the machine's cores) into a file.
    // `progress` (optional) gets the number of frames done, from the calling thread.
    GifEncodeResult Encode(const std::function<void(int done, int total)>& progress = {}) const;
    // Encodes and replaces the file atomically; the old file stays when anything fails.
    bool Save(const QString& path, std::string* error = nullptr) const;

private:
    struct Frame {
        GifFrameSettings settings;
        QImage picture;
    };
    GifAnimationSettings settings_;
    std::vector<Frame> frames_;
};

// One picture as a single-frame GIF (no loop block): up to 256 colours of its own, pixels with
// alpha below 128 transparent. Empty bytes for a null picture or one larger than 65535 pixels on
// a side.
std::string EncodeGifPicture(const QImage& picture, bool dither = true);

} // namespace platform
