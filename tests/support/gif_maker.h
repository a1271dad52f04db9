#pragma once
// GIF animations written with giflib at test time: a logical screen with a 256-colour global
// table and frames of any rectangle (none without pixels too), disposal, transparent index, delay,
// interlacing and a colour table of their own.

#include <gif_lib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct MadeGifFrame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    int disposal = 0;     // 0 to 3
    int transparent = -1; // index, or -1 for none
    int delay = 0;        // hundredths of a second
    bool interlaced = false;
    // A colour table of its own of this many colours (2, 4, ... 256: global index 255 - i for i),
    // or 0 to use the global one.
    int localColours = 0;
    // The index of each pixel of the frame's rectangle, (x, y) from its top left corner.
    std::function<std::uint8_t(int x, int y)> pixel = [](int, int) {
        return std::uint8_t(1);
    };
};

// The colour of global index i: distinct for every index.
inline GifColorType MadeGifColour(int i) {
    return GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>((i * 97) & 0xFF),
                        static_cast<GifByteType>(255 - i)};
}

inline std::string MakeGif(int screenWidth, int screenHeight, const std::vector<MadeGifFrame>& frames) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* file, const GifByteType* data, int length) {
            static_cast<std::string*>(file->UserData)
                ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
            return length;
        },
        &error);
    if (gif == nullptr)
        return out;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = MadeGifColour(i);
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map);
    std::vector<GifPixelType> row;
    for (const MadeGifFrame& f : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = f.transparent >= 0 ? f.transparent : NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
        if (f.width == 0 || f.height == 0) {
            // giflib writes no frame without pixels: its descriptor and an empty code stream
            // (clear, end) go straight into the output, which giflib does not buffer.
            const auto le16 = [&out](int v) {
                out += static_cast<char>(v & 0xFF);
                out += static_cast<char>((v >> 8) & 0xFF);
            };
            out += ',';
            le16(f.left);
            le16(f.top);
            le16(f.width);
            le16(f.height);
            out += std::string("\0\x02\x01\x2C\0", 5);
            continue;
        }
        ColorMapObject* local = nullptr;
        if (f.localColours > 0) {
            std::vector<GifColorType> own;
            for (int i = 0; i < f.localColours; ++i)
                own.push_back(MadeGifColour(255 - i));
            local = GifMakeMapObject(f.localColours, own.data());
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local);
        GifFreeMapObject(local); // giflib keeps a copy
        row.resize(static_cast<size_t>(f.width));
        // giflib writes rows in the order given: an interlaced frame's four passes.
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        std::vector<int> order;
        for (int pass = 0; pass < (f.interlaced ? 4 : 1); ++pass) {
            for (int y = f.interlaced ? kStart[pass] : 0; y < f.height; y += f.interlaced ? kStep[pass] : 1)
                order.push_back(y);
        }
        for (const int y : order) {
            for (int x = 0; x < f.width; ++x)
                row[static_cast<size_t>(x)] = f.pixel(x, y);
            EGifPutLine(gif, row.data(), f.width);
        }
        if (f.localColours > 0) {
            // giflib lets go of its copy unfreed when the next frame has no table of its own.
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// A frame over the whole of a `width` x `height` screen, shown for `delay` hundredths of a second,
// its pixels from `pixel`.
inline MadeGifFrame WholeScreenFrame(int width, int height, std::function<std::uint8_t(int x, int y)> pixel,
                                     int delay = 0) {
    MadeGifFrame f;
    f.width = width;
    f.height = height;
    f.delay = delay;
    f.pixel = std::move(pixel);
    return f;
}

// An animation of `count` frames, each over the whole `width` x `height` screen and shown for a
// tenth of a second, frame k's pixels from pixel(k, x, y).
inline std::string GifOfWholeFrames(int count, int width, int height,
                                    const std::function<std::uint8_t(int k, int x, int y)>& pixel) {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < count; ++k) {
        frames.push_back(WholeScreenFrame(
            width, height, [pixel, k](int x, int y) { return pixel(k, x, y); }, 10));
    }
    return MakeGif(width, height, frames);
}

// Three 32 x 32 frames on a 2100 x 2100 screen, some 1.8 KB: small pictures on a screen larger
// than their data could fill, declaring 17 MB a frame.
inline std::string SmallFramesOnALargeScreen() {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < 3; ++k) {
        MadeGifFrame f;
        f.left = 1000 * k;
        f.top = 1000 * k;
        f.width = 32;
        f.height = 32;
        f.delay = 10;
        f.pixel = [k](int x, int y) {
            return static_cast<std::uint8_t>(1 + k + (x / 8 + y / 8) % 2);
        };
        frames.push_back(f);
    }
    return MakeGif(2100, 2100, frames);
}

// The index of pixel (x, y) of frame k of CutInItsLastFrame: every frame differs from the one
// before it at every pixel.
inline std::uint8_t CutGifIndex(int k, int x, int y) {
    return static_cast<std::uint8_t>((x * 7 + y * 13 + (x * y) % 5 + k * 50) & 0xFF);
}

// The three 64 x 64 frames of CutInItsLastFrame, whole.
inline std::vector<MadeGifFrame> CutGifFrames() {
    std::vector<MadeGifFrame> frames;
    for (int k = 0; k < 3; ++k) {
        MadeGifFrame f;
        f.width = 64;
        f.height = 64;
        f.delay = 10 * (k + 1);
        f.pixel = [k](int x, int y) {
            return CutGifIndex(k, x, y);
        };
        frames.push_back(f);
    }
    return frames;
}

// Three 64 x 64 frames, the file cut off (as an interrupted download) in the middle of the third
// frame's picture data.
inline std::string CutInItsLastFrame() {
    std::vector<MadeGifFrame> frames = CutGifFrames();
    const std::string whole = MakeGif(64, 64, frames);
    frames.pop_back();
    const size_t third = MakeGif(64, 64, frames).size() - 1; // where the third frame begins
    return whole.substr(0, third + (whole.size() - 1 - third) / 2);
}
