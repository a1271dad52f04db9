/*
 * Models the screen a GIF viewer builds frame by frame and uses that model to widen a frame's
 * coding job, and feeds colour histograms. After each quantised frame, Apply records for every
 * pixel it writes both the palette colour now shown and the source colour wanted there. For a
 * later job, Extend adds pixels the new picture leaves as they were but whose shown colour still
 * differs from the wanted one, marking them Refine so they can be coded again. CountShownColours
 * adds a picture's visible colours to a histogram. StillPixels compares every later picture with
 * its first one, and Count adds only the pixels that never changed; Merge combines two such
 * records.
 */
#include "platform/gif/internal/still_background.h"

#include "platform/gif/internal/canvas_model.h"

#include <algorithm>

namespace platform::gif_internal {

// Pixels at the transparent index are skipped, so the cell keeps whatever earlier frames set.
// Every other pixel stores its palette colour as 0xRRGGBB in shown_, the job's colour without
// alpha in wanted_, and marks the cell known.
void ShownScreen::Apply(const FrameJob& job, const QuantisedFrame& q) {
    for (int y = 0; y < q.height; ++y) {
        for (int x = 0; x < q.width; ++x) {
            const size_t o = size_t(y) * q.width + x;
            const int index = q.indices[o];
            if (q.useTransparent && index == q.table.transparentIndex)
                continue;
            // q.left and q.top place the frame on the screen. For example, left 4 and top 2 on a
            // screen 100 wide put frame pixel (0,0) at 2*100+4 = 204.
            const size_t at = size_t(q.top + y) * width_ + size_t(q.left + x);
            const PaletteColour& c = q.table.entries[size_t(index)];
            shown_[at] = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
            wanted_[at] = job.pixels[o] & 0xFFFFFFu;
            known_[at] = 1;
        }
    }
}

// Gives false and leaves job untouched unless the frame keeps the screen (disposal neither 2 nor
// 3), has no offset and covers the whole screen. Only then do picture pixels line up one for one
// with the model.
bool ShownScreen::Extend(FrameJob& job, const GifFrameSettings& s, const QImage& picture,
                         size_t minimum) const {
    const QImage src = Argb(picture);
    if (job.disposal == 2 || job.disposal == 3 || s.xOffset != 0 || s.yOffset != 0 || src.width() != width_ ||
        src.height() != height_)
        return false;
    auto inJob = [&](int x, int y) {
        return x >= job.left && x < job.left + job.width && y >= job.top && y < job.top + job.height;
    };
    std::vector<uint8_t> refine(size_t(width_) * height_, 0);
    size_t count = 0;
    // The box starts as the job's rectangle and only grows, so the grown job always contains the
    // old one.
    int bx0 = job.left, by0 = job.top, bx1 = job.left + job.width - 1, by1 = job.top + job.height - 1;
    for (int y = 0; y < height_; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < width_; ++x) {
            // Pixels inside the job whose state isn't Same are already coded by the job;
            // candidates are the Same pixels inside it and every pixel outside it.
            if (inJob(x, y) && job.state[size_t(y - job.top) * job.width + (x - job.left)] != Same)
                continue;
            const uint32_t p = line[x];
            const size_t at = size_t(y) * width_ + x;
            // A pixel is refined only if it is visible, was written by an earlier frame, still
            // wants the colour recorded then, and was shown in a different colour.
            if ((s.transparent && qAlpha(p) < 128) || !known_[at] || wanted_[at] != (p & 0xFFFFFFu) ||
                shown_[at] == wanted_[at])
                continue;
            refine[at] = 1;
            ++count;
            bx0 = std::min(bx0, x);
            bx1 = std::max(bx1, x);
            by0 = std::min(by0, y);
            by1 = std::max(by1, y);
        }
    }
    // With minimum 0 the job is rebuilt even when count is 0; the box then equals the old job.
    if (count < minimum)
        return false;
    FrameJob grown;
    grown.index = job.index;
    grown.disposal = job.disposal;
    grown.delay = job.delay;
    grown.dither = job.dither;
    grown.ditherStrength = job.ditherStrength;
    grown.tableLimit = job.tableLimit;
    grown.left = bx0;
    grown.top = by0;
    // Example: a job covering x 10..14 plus a refine pixel at x 3 gives bx0 3, bx1 14 and width
    // 12.
    grown.width = bx1 - bx0 + 1;
    grown.height = by1 - by0 + 1;
    const size_t area = size_t(grown.width) * grown.height;
    grown.pixels.resize(area);
    grown.state.resize(area);
    grown.shown.assign(area, 0);
    for (int y = 0; y < grown.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(grown.top + y));
        for (int x = 0; x < grown.width; ++x) {
            const int sx = grown.left + x, sy = grown.top + y;
            const size_t o = size_t(y) * grown.width + x, at = size_t(sy) * width_ + sx;
            // Inside the old job its pixels and states are copied. Outside it the picture's pixel
            // is made opaque, and its state is Clear when transparency is on and alpha is under
            // 128, else Same.
            if (inJob(sx, sy)) {
                const size_t from = size_t(sy - job.top) * job.width + (sx - job.left);
                grown.pixels[o] = job.pixels[from];
                grown.state[o] = job.state[from];
            } else {
                grown.pixels[o] = line[sx] | 0xFF000000u;
                grown.state[o] = s.transparent && qAlpha(line[sx]) < 128 ? Clear : Same;
            }
            // Refine overrides either source: the pixel carries the wanted colour, and grown.shown
            // keeps the colour shown now. grown.shown is zero for every other pixel.
            if (refine[at]) {
                grown.pixels[o] = wanted_[at] | 0xFF000000u;
                grown.state[o] = Refine;
                grown.shown[o] = shown_[at];
            }
        }
    }
    job = std::move(grown);
    return true;
}

// When every pixel counts and rows have no padding, the whole buffer goes to the histogram in one
// call. Otherwise pixels are gathered row by row, and with transparency those under alpha 128 are
// dropped.
void CountShownColours(const QImage& picture, bool transparent, ColourHistogram& histogram) {
    const QImage argb = Argb(picture);
    const size_t count = size_t(argb.width()) * argb.height();
    // An RGB32 image is treated as opaque even when transparent is set.
    const bool opaque = !transparent || argb.format() == QImage::Format_RGB32;
    if (opaque && argb.bytesPerLine() == qsizetype(argb.width()) * 4) {
        histogram.Add(reinterpret_cast<const uint32_t*>(argb.constBits()), count, nullptr);
        return;
    }
    std::vector<uint32_t> shown;
    shown.reserve(count);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (opaque || qAlpha(line[x]) >= 128)
                shown.push_back(line[x]);
        }
    }
    histogram.Add(shown.data(), shown.size(), nullptr);
}

// Once allChanged_ is set, every later call does nothing. A different offset or size sets it,
// because pixels no longer line up with first_.
void StillPixels::Compare(const GifFrameSettings& frame, const QImage& picture) {
    if (allChanged_)
        return;
    const QImage argb = Argb(picture);
    if (frame.xOffset != x_ || frame.yOffset != y_ || argb.size() != first_.size()) {
        allChanged_ = true;
        return;
    }
    const int w = first_.width();
    for (int y = 0; y < first_.height(); ++y) {
        const auto* a = reinterpret_cast<const uint32_t*>(first_.constScanLine(y));
        const auto* b = reinterpret_cast<const uint32_t*>(argb.constScanLine(y));
        uint8_t* changed = &changed_[size_t(y) * w];
        for (int x = 0; x < w; ++x)
            changed[x] |= a[x] != b[x];
    }
}

// other.changed_ must be at least as long as this one's, since the two are combined index by
// index.
void StillPixels::Merge(const StillPixels& other) {
    allChanged_ |= other.allChanged_;
    for (size_t i = 0; i < changed_.size(); ++i)
        changed_[i] |= other.changed_[i];
}

// Adds only the pixels of first_ that matched in every comparison and, with transparency, have
// alpha of at least 128, passing weight to the histogram. Adds nothing once all has changed.
void StillPixels::Count(bool transparent, uint32_t weight, ColourHistogram& histogram) const {
    if (allChanged_)
        return;
    std::vector<uint32_t> pixels;
    const int w = first_.width();
    for (int y = 0; y < first_.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(first_.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!changed_[size_t(y) * w + x] && (!transparent || qAlpha(line[x]) >= 128))
                pixels.push_back(line[x]);
        }
    }
    histogram.Add(pixels.data(), pixels.size(), nullptr, weight);
}

} // namespace platform::gif_internal
