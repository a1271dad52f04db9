#pragma once
// A PNG file of a picture with its rows unfiltered and its zlib data stored, not compressed: for
// scratch files that are read back at once, where compressing would cost more than it saves.

#include <QImage>

#include <string>

// The PNG bytes of `picture`: 8-bit RGB, or RGBA when the picture has an alpha channel. Empty
// for a null picture.
std::string StoredPngBytes(const QImage& picture);
