/*
 * Plans each GIF frame against a model of the canvas a decoder would show. Plan clips the picture
 * to the screen and marks each pixel as Clear, Same or Draw. When optimizing, it can shrink the
 * frame to the pixels that must be drawn. It then applies the frame's disposal to pixels_. Frames
 * must be planned in display order, since each one is compared with the canvas the earlier frames
 * left.
 */
#include "platform/gif/internal/canvas_model.h"

#include <algorithm>
#include <cstring>

namespace platform::gif_internal {

// Palette pictures cap the table at TableSizeFor their own colour count, taken as at least 2, and
// never above 256; every other format may use 256.
int TableLimitOf(const QImage& picture) {
    if (picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono ||
        picture.format() == QImage::Format_MonoLSB)
        return std::min(256, TableSizeFor(std::max<int>(int(picture.colorCount()), 2)));
    return 256;
}

// Plan and MeasureFirstFrame read pixels as 32-bit QRgb, so other formats are converted while the
// two 32-bit formats are used as they are.
QImage Argb(const QImage& picture) {
    if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
        return picture;
    return picture.convertToFormat(QImage::Format_ARGB32);
}

FrameJob CanvasModel::Plan(int index, const GifFrameSettings& s, const QImage& picture, bool optimize,
                           int tolerance) {
    FrameJob job;
    job.index = index;
    job.disposal = s.disposal;
    job.delay = s.delay;
    job.dither = s.dither;
    job.tableLimit = TableLimitOf(picture);
    const QImage src = Argb(picture);

    // The picture's part that lies on the screen.
    const int x0 = std::max<int>(s.xOffset, 0), y0 = std::max<int>(s.yOffset, 0);
    // Example: xOffset -5, a picture 20 wide and a screen 10 wide give x0 0 and x1 10, so w is 10
    // and sourceLine starts 5 pixels into each source row.
    const int x1 = std::min(int(s.xOffset) + src.width(), width_);
    const int y1 = std::min(int(s.yOffset) + src.height(), height_);
    if (x1 <= x0 || y1 <= y0) {
        // Nothing of it is visible: one transparent pixel keeps the frame and its delay.
        job.left = job.top = 0;
        job.width = job.height = 1;
        job.pixels.assign(1, 0);
        job.state.assign(1, Clear);
        if (s.disposal == 3 || s.disposal == 2)
            job.disposal = 1; // one transparent pixel: restoring it changes nothing
        return job;
    }
    const int w = x1 - x0, h = y1 - y0;
    auto sourceLine = [&](int y) {
        return reinterpret_cast<const QRgb*>(src.constScanLine(y0 - s.yOffset + y)) + (x0 - s.xOffset);
    };
    std::vector<uint8_t> state(size_t(w) * h);
    int bx0 = w, by0 = h, bx1 = -1, by1 = -1;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = sourceLine(y);
        const uint32_t* canvas = &pixels_[size_t(y0 + y) * width_ + x0];
        uint8_t* st = &state[size_t(y) * w];
        int rowFirst = w, rowLast = -1;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = line[x];
            // Mostly transparent pixels become Clear and never widen the changed box. The compared
            // colour is forced opaque, so a canvas pixel cleared to 0 never counts as Same.
            if (s.transparent && qAlpha(p) < 128) {
                st[x] = Clear;
            } else if (optimize && Unchanged(canvas[x], p | 0xFF000000u, tolerance)) {
                st[x] = Same;
            } else {
                st[x] = Draw;
                rowFirst = std::min(rowFirst, x);
                rowLast = x;
            }
        }
        if (rowLast >= 0) {
            bx0 = std::min(bx0, rowFirst);
            bx1 = std::max(bx1, rowLast);
            by0 = std::min(by0, y);
            by1 = y;
        }
    }
    // Restoring the background clears the whole rectangle afterwards, so only frames that
    // stay on the canvas (or restore exactly what was there) may shrink.
    int fx = 0, fy = 0, fw = w, fh = h;
    if (optimize && s.disposal != 2) {
        // No pixel needs drawing, so a 1 by 1 frame at the visible part's corner still carries the
        // delay.
        if (bx1 < 0) {
            fx = fy = 0;
            fw = fh = 1;
        } else {
            fx = bx0;
            fy = by0;
            fw = bx1 - bx0 + 1;
            fh = by1 - by0 + 1;
        }
    }
    job.left = x0 + fx;
    job.top = y0 + fy;
    job.width = fw;
    job.height = fh;
    job.pixels.resize(size_t(fw) * fh);
    job.state.resize(size_t(fw) * fh);
    for (int y = 0; y < fh; ++y) {
        const QRgb* line = sourceLine(fy + y) + fx;
        uint32_t* to = &job.pixels[size_t(y) * fw];
        for (int x = 0; x < fw; ++x)
            to[x] = line[x] | 0xFF000000u;
        // States are copied from the same shrunk window, so job.state lines up with job.pixels
        // entry for entry.
        std::memcpy(&job.state[size_t(y) * fw], &state[size_t(fy + y) * w + fx], size_t(fw));
    }

    if (job.disposal == 3)
        return job; // the canvas goes back to what it was
    for (int y = 0; y < job.height; ++y) {
        uint32_t* canvas = &pixels_[size_t(job.top + y) * width_ + job.left];
        for (int x = 0; x < job.width; ++x) {
            const size_t o = size_t(y) * job.width + x;
            if (job.disposal == 2)
                canvas[x] = 0;
            else if (job.state[o] == Draw)
                canvas[x] = job.pixels[o];
        }
    }
    return job;
}

// An exact match always counts. Otherwise only an opaque canvas pixel within the squared RGB
// distance counts: a difference of 1 in each channel gives 3, accepted from tolerance 3 up. A
// tolerance of 0 or less allows exact matches only.
bool CanvasModel::Unchanged(uint32_t shown, uint32_t p, int tolerance) {
    if (shown == p)
        return true;
    if (tolerance <= 0 || (shown >> 24) != 0xFF)
        return false;
    const int dr = int((shown >> 16) & 0xFF) - int((p >> 16) & 0xFF);
    const int dg = int((shown >> 8) & 0xFF) - int((p >> 8) & 0xFF);
    const int db = int(shown & 0xFF) - int(p & 0xFF);
    return dr * dr + dg * dg + db * db <= tolerance;
}

} // namespace platform::gif_internal
