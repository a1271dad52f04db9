/*
 * Blurs a rectangle of an image with a separable Gaussian done in two passes. GaussianBlur
 * converts the image to premultiplied ARGB and copies the readable window into a float buffer with
 * four channels a pixel. That window is the target, or with expandEdge the target grown by the
 * kernel reach and clipped to the image. It runs Pass along rows into a second buffer, then along
 * columns back into the first, and writes only the target pixels before converting to the original
 * format. Both passes share the normalised weights from Kernel; samples outside the window add
 * nothing, so they act as transparent.
 */
#include "platform/gdiplus/effect_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Builds 2 * ceil(radius) + 1 weights exp(-i² / 2σ²) with σ = radius / 3, then divides each by
// their sum so they total 1. Example: radius 1.5 gives reach 2, five weights and σ 0.5.
std::vector<float> Kernel(float radius) {
    const int reach = static_cast<int>(std::ceil(radius));
    // The floor of 0.3 keeps a tiny radius from dividing by a σ near zero, which would give a
    // weight of almost 0 everywhere but the centre.
    const float sigma = std::max(radius / 3.0f, 0.3f);
    std::vector<float> kernel(static_cast<size_t>(2 * reach + 1));
    float total = 0;
    for (int i = -reach; i <= reach; ++i) {
        const float w = std::exp(-(static_cast<float>(i * i)) / (2 * sigma * sigma));
        kernel[static_cast<size_t>(i + reach)] = w;
        total += w;
    }
    // Normalising keeps each channel's total whenever every sample lies inside the readable
    // window.
    for (float& w : kernel) {
        w /= total;
    }
    return kernel;
}

// One pass along rows (horizontal) or columns over the source window `src` (the pixels that may
// be read), writing the result for `dst` (the pixels that change). Works in floats, four
// channels per pixel, laid out row by row over the whole image.
void Pass(const std::vector<float>& in, std::vector<float>& out, int imageWidth, const QRect& src,
          const QRect& dst, const std::vector<float>& kernel, bool horizontal) {
    // The kernel's size is always odd (2 * reach + 1), so halving it with integer division gives
    // the reach back.
    const int reach = static_cast<int>(kernel.size() / 2);
    for (int y = dst.top(); y <= dst.bottom(); ++y) {
        for (int x = dst.left(); x <= dst.right(); ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -reach; k <= reach; ++k) {
                const int sx = horizontal ? x + k : x;
                const int sy = horizontal ? y : y + k;
                // A skipped sample's weight is dropped, not spread over the others, so pixels near
                // the window's edge lose part of their total and fade toward transparent.
                if (!src.contains(sx, sy)) {
                    continue; // transparent beyond the readable window
                }
                const float w = kernel[static_cast<size_t>(k + reach)];
                // Buffers are laid out over the whole image, so image coordinates index them
                // directly: pixel (x, y) starts at (y * imageWidth + x) * 4.
                const float* p = &in[(static_cast<size_t>(sy) * static_cast<size_t>(imageWidth) +
                                      static_cast<size_t>(sx)) *
                                     4];
                for (int c = 0; c < 4; ++c) {
                    acc[c] += w * p[c];
                }
            }
            float* q =
                &out[(static_cast<size_t>(y) * static_cast<size_t>(imageWidth) + static_cast<size_t>(x)) * 4];
            for (int c = 0; c < 4; ++c) {
                // Every pixel of dst is written outright, so the output buffer needs no clearing
                // between passes.
                q[c] = acc[c];
            }
        }
    }
}

} // namespace

bool GaussianBlur(QImage& image, const QRect& area, float radius, bool expandEdge) {
    // Written as a negated range test so that a NaN radius also fails, since every comparison with
    // NaN is false.
    if (image.isNull() || !(radius >= 0 && radius <= 255)) {
        return false;
    }
    const QRect whole = image.rect();
    const QRect target = area.intersected(whole);
    if (target.isEmpty()) {
        return false;
    }
    // Checked after the area, so radius 0 succeeds only for an area that overlaps the image, and
    // then leaves the image as it was.
    if (radius == 0) {
        return true;
    }
    const QImage::Format original = image.format();
    // The blur runs on a converted copy; the caller's image is replaced only at the end.
    QImage work = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = work.width();
    const std::vector<float> kernel = Kernel(radius);
    const int reach = static_cast<int>(kernel.size() / 2);

    // The readable window: the area itself, or the area with a margin of the bitmap around it.
    const QRect readable =
        expandEdge ? target.adjusted(-reach, -reach, reach, reach).intersected(whole) : target;

    // Pixels outside the readable window stay zero and are never read, because Pass skips any
    // sample outside its source rectangle. The float channels are stored as alpha, red, green,
    // blue.
    std::vector<float> a(static_cast<size_t>(width) * static_cast<size_t>(work.height()) * 4, 0.0f);
    for (int y = readable.top(); y <= readable.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(work.constScanLine(y));
        for (int x = readable.left(); x <= readable.right(); ++x) {
            float* p = &a[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<float>(qAlpha(line[x]));
            p[1] = static_cast<float>(qRed(line[x]));
            p[2] = static_cast<float>(qGreen(line[x]));
            p[3] = static_cast<float>(qBlue(line[x]));
        }
    }
    // The horizontal pass must also produce the rows of the margin that the vertical pass reads.
    std::vector<float> b(a.size(), 0.0f);
    // Target columns but readable rows: the vertical pass then reads margin rows already blurred
    // along x. Example: target rows 10 to 19, reach 3 and a large image give readable rows 7 to
    // 22.
    const QRect firstDst(target.left(), readable.top(), target.width(), readable.height());
    Pass(a, b, width, readable, firstDst, kernel, true);
    // The vertical pass may read only what the first pass wrote; other columns of b were never
    // filled.
    const QRect secondSrc = firstDst;
    Pass(b, a, width, secondSrc, target, kernel, false);

    for (int y = target.top(); y <= target.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = target.left(); x <= target.right(); ++x) {
            const float* p =
                &a[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Rounds to the nearest integer and clamps to 0..255.
            auto channel = [](float v) {
                return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
            };
            const int alpha = channel(p[0]);
            // Colour channels are capped at alpha so that rounding cannot leave an invalid
            // premultiplied pixel with colour above its alpha.
            line[x] = qRgba(std::min(channel(p[1]), alpha), std::min(channel(p[2]), alpha),
                            std::min(channel(p[3]), alpha), alpha);
        }
    }
    image = work.convertToFormat(original);
    return true;
}

} // namespace platform
