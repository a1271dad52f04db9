#include "platform/pictures/bmp_run_length.h"

#include "platform/threads/stop_steps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {
namespace {

// Commands drawn between looks at the stop within one row: a row of the largest width takes a
// few thousand, and codes that never end their row may hold a billion.
constexpr uint32_t kCommandsBetweenLooks = 1u << 16;

// The picture drawn into, its rows counted in the file's order. Rows are filled with index 0 as
// the codes reach them, and the rest at the end, so that no pixel keeps what the memory held and
// the filling, a gigabyte at the largest, stops between rows like the drawing.
class RunLengthCanvas {
public:
    RunLengthCanvas(QImage& image, QRgb background, bool topDown, const std::stop_token& stop)
        : pixels_(image.bits()), rowBytes_(static_cast<size_t>(image.bytesPerLine())), width_(image.width()),
          height_(image.height()), background_(background), topDown_(topDown), stop_(stop) {}

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Fills every row up to `row` (in the file's order) not filled yet; false when stopped.
    bool FillTo(int row) {
        for (; filled_ <= std::min(row, height_ - 1); ++filled_) {
            if (StopAsked(stop_, StopStep::Row))
                return false;
            QRgb* line = Line(filled_);
            std::fill(line, line + width_, background_);
        }
        return true;
    }

    QRgb* Line(int row) const {
        const int y = topDown_ ? row : height_ - 1 - row;
        return reinterpret_cast<QRgb*>(pixels_ + static_cast<size_t>(y) * rowBytes_);
    }

private:
    uchar* pixels_;
    size_t rowBytes_;
    int width_;
    int height_;
    QRgb background_;
    bool topDown_;
    const std::stop_token& stop_;
    int filled_ = 0;
};

// Pixel `i` of a run of RLE4 nibbles packed in `pair` (high first), or RLE8's byte.
int IndexInRun(int bits, unsigned pair, int i) {
    if (bits == 8)
        return static_cast<int>(pair);
    return static_cast<int>(i % 2 == 0 ? pair >> 4 : pair & 0xF);
}

} // namespace

RunLengthOutcome DecodeRunLength(std::string_view codes, int bits, const QList<QRgb>& palette, bool topDown,
                                 QImage& image, const std::stop_token& stop) {
    RunLengthCanvas canvas(image, palette.value(0, qRgb(0, 0, 0)), topDown, stop);
    const int width = canvas.Width();
    const int height = canvas.Height();
    const auto byte = [&codes](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(codes[at]));
    };
    const auto colour = [&palette](int index) {
        return palette.value(index, qRgb(0, 0, 0));
    };
    int row = 0;
    int x = 0;
    if (!canvas.FillTo(row))
        return RunLengthOutcome::Stopped;
    QRgb* line = canvas.Line(row);
    size_t at = 0;
    uint32_t commands = 0;
    // Each command: two bytes, and for a literal run its pixels, padded to an even count of bytes.
    while (at + 2 <= codes.size()) {
        if (++commands % kCommandsBetweenLooks == 0 && StopAsked(stop, StopStep::Row))
            return RunLengthOutcome::Stopped;
        const unsigned count = byte(at);
        const unsigned second = byte(at + 1);
        at += 2;
        if (count > 0) { // a run of one index (RLE8) or of two alternating (RLE4)
            const int end = std::min(width, x + static_cast<int>(count));
            for (int i = 0; x + i < end; ++i)
                line[x + i] = colour(IndexInRun(bits, second, i));
            x = end;
            continue;
        }
        if (second == 0) { // end of the row
            x = 0;
            if (++row >= height)
                break;
            if (!canvas.FillTo(row))
                return RunLengthOutcome::Stopped;
            line = canvas.Line(row);
        } else if (second == 1) { // end of the picture
            break;
        } else if (second == 2) { // a move right and up
            if (at + 2 > codes.size())
                break;
            x = std::min(width, x + static_cast<int>(byte(at)));
            const int up = static_cast<int>(byte(at + 1));
            at += 2;
            if (up > 0) {
                row += up;
                if (row >= height)
                    break;
                if (!canvas.FillTo(row))
                    return RunLengthOutcome::Stopped;
                line = canvas.Line(row);
            }
        } else { // `second` pixels given one by one, cut short where the codes end
            const size_t length = bits == 8 ? second : (second + 1) / 2;
            const size_t present = std::min(length, codes.size() - at);
            const int pixels = static_cast<int>(bits == 8 ? present : std::min<size_t>(second, present * 2));
            const int end = std::min(width, x + pixels);
            for (int i = 0; x + i < end; ++i)
                line[x + i] =
                    colour(IndexInRun(bits, byte(at + static_cast<size_t>(bits == 8 ? i : i / 2)), i));
            x = std::min(width, x + static_cast<int>(second));
            if (present < length)
                break;
            at = std::min(codes.size(), at + length + length % 2);
        }
    }
    return canvas.FillTo(height - 1) ? RunLengthOutcome::Decoded : RunLengthOutcome::Stopped;
}

} // namespace platform
