#pragma once
// GIFs the picture benchmarks decode, written with giflib when first asked for: kinds 0 an
// ordinary 480 x 270 scene of 100 frames, 1 a 320 x 320 sticker of 200 frames, 2 64 one-pixel
// frames on a 4096 x 2048 screen (about 2 KB), 3 a 4096 x 2304 scene of 31 frames.

#include "tests/support/gif_maker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline constexpr int kGifKinds = 4;
inline constexpr const char* kGifKindNames[kGifKinds] = {"480x270x100", "sticker_320x320x200",
                                                         "64_pixels_on_4096x2048", "4096x2304x31"};

// A moving scene: a band of colours drifting across a still background, every frame whole.
// `phase` shifts it, so that pictures made with different phases differ.
inline std::string OrdinaryGif(int width, int height, int frames, int phase = 0) {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < frames; ++k) {
        MadeGifFrame f;
        f.width = width;
        f.height = height;
        f.delay = 4;
        f.disposal = 1;
        f.pixel = [k, phase](int x, int y) {
            const int band = (x + 3 * k + phase) / 24 + y / 40;
            return std::uint8_t((x - 2 * k + y + phase) % 97 < 30 ? band % 64 + 100 : (x / 30 + y / 30) % 50);
        };
        made.push_back(f);
    }
    return MakeGif(width, height, made);
}

// A sticker: a figure moving over a see-through background, each frame restoring it.
inline std::string StickerGif() {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < 200; ++k) {
        MadeGifFrame f;
        f.width = 320;
        f.height = 320;
        f.delay = 3;
        f.disposal = 2;
        f.transparent = 0;
        f.pixel = [k](int x, int y) {
            const int dx = x - 160 - (k % 40) * 2 + 40;
            const int dy = y - 160;
            return std::uint8_t(dx * dx + dy * dy < 90 * 90 ? 20 + (x / 10 + y / 10 + k) % 40 : 0);
        };
        made.push_back(f);
    }
    return MakeGif(320, 320, made);
}

// A large screen as a screen recording shows it: flat areas, and a band crossing them.
inline std::string LargeScreenGif(int width, int height, int frames) {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < frames; ++k) {
        MadeGifFrame f;
        f.width = width;
        f.height = height;
        f.delay = 10;
        f.disposal = 1;
        f.pixel = [k](int x, int y) {
            const int band = x - 120 * k;
            return std::uint8_t(band >= 0 && band < 400 ? 200 + (y / 64 + k) % 50 : (x / 512 + y / 256) % 16);
        };
        made.push_back(f);
    }
    return MakeGif(width, height, made);
}

// A few bytes declaring a large screen: 64 frames of one pixel, every disposal method.
inline std::string TinyFramesOnLargeScreenGif() {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < 64; ++k) {
        MadeGifFrame f;
        f.left = (k * 977) % 4096;
        f.top = (k * 331) % 2048;
        f.disposal = k % 4;
        made.push_back(f);
    }
    return MakeGif(4096, 2048, made);
}

// A palette index of noise for pixel (x, y) of frame `frame`: every frame differs everywhere, so
// that nothing packs or repeats.
inline std::uint8_t NoiseIndex(int x, int y, int frame) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                      static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(frame) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<std::uint8_t>(h);
}

// `frames` whole frames of noise on a `width` x `height` screen, `delay` hundredths of a second
// each.
inline std::string NoiseGif(int width, int height, int frames, int delay) {
    std::vector<MadeGifFrame> made;
    for (int k = 0; k < frames; ++k) {
        MadeGifFrame f;
        f.width = width;
        f.height = height;
        f.delay = delay;
        f.pixel = [k](int x, int y) {
            return NoiseIndex(x, y, k);
        };
        made.push_back(std::move(f));
    }
    return MakeGif(width, height, made);
}

inline const std::string& GifOfKind(int kind) {
    switch (kind) {
    case 0: {
        static const std::string gif = OrdinaryGif(480, 270, 100);
        return gif;
    }
    case 1: {
        static const std::string gif = StickerGif();
        return gif;
    }
    case 2: {
        static const std::string gif = TinyFramesOnLargeScreenGif();
        return gif;
    }
    default: {
        static const std::string gif = LargeScreenGif(4096, 2304, 31);
        return gif;
    }
    }
}

} // namespace bench
