#pragma once
// Cutting an object out of a picture by comparing it with a picture of the same background: every
// pixel of the foreground whose colour lies within the tolerance of the background pixel at the
// same place takes the fill colour.

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace background_remover {

// Paints the pixels of `foreground` that match `background` within `tolerance` (ColorDistance)
// with `fill` (0x00BBGGRR). Pixels beyond the background's size stay. Returns false, leaving the
// picture partly done, when `stop` is set meanwhile.
bool RemoveBackground(const QImage& background, QImage& foreground, int tolerance, int fill,
                      const std::atomic<bool>* stop = nullptr);

// The file names "保存所有图片" writes for `count` pictures under the chosen `path`: the folder and
// title of the path with the picture's number (from 1) and the path's extension
// ("/a/clip.BMP" gives "/a/clip1.BMP", "/a/clip2.BMP").
std::vector<QString> NumberedPaths(const QString& path, int count);

// The picture encoded in the format the file name's extension asks for (bmp, gif, jpg/jpeg, png;
// BMP for any other); empty when it cannot be encoded.
std::string EncodeForName(const QImage& picture, const QString& path);

// The picture in RGB32, converted in place: a picture nothing else holds keeps its buffer, so
// that no second full-size copy is made.
QImage InRgb32(QImage picture);

// A picture file's bytes as the canvases take them: the first frame through the picture door,
// charged against `memoryLimit` (named `what` in a refusal), in RGB32 (InRgb32). Null when
// refused, `refusal` then saying why, or when `stop` was asked.
QImage CanvasPicture(std::string_view bytes, std::uint64_t memoryLimit, const std::string& what,
                     QString* refusal = nullptr, const std::stop_token& stop = {});

// BMP bytes of a picture.
std::string BmpBytes(const QImage& picture);

} // namespace background_remover
