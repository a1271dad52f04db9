#pragma once
// The run-length codes of a BMP's pixels (RLE8 and RLE4), decoded by us so that every command is
// checked against the bytes and the picture, a stop ends the work between rows, and pixels no run
// reaches take the first palette colour (index 0) whatever the memory held before.

#include <QImage>
#include <QList>

#include <stop_token>
#include <string_view>

namespace platform {

enum class RunLengthOutcome { Decoded, Stopped };

// Draws the codes in `codes` (bits 8: RLE8, 4: RLE4) into `image`, RGB32 of the picture's size,
// with the colours `palette` (256 entries for RLE8, 16 for RLE4). Rows run bottom-up unless
// `topDown`. Pixels a run would put past its row's end are dropped; a move past the picture,
// the end of the codes or codes cut short end the drawing, and what is left takes index 0, as
// does every pixel no run reaches. Nothing is read or written outside `codes` and `image`.
RunLengthOutcome DecodeRunLength(std::string_view codes, int bits, const QList<QRgb>& palette, bool topDown,
                                 QImage& image, const std::stop_token& stop);

} // namespace platform
