#pragma once
// BMP file bytes (24 bits per pixel, bottom-up) written straight from a picture's pixel rows:
// the form in which captured areas and pasted pictures become picture bytes. A picture of a
// pixel format other than 32 bits is converted a band of rows at a time, so that no whole
// converted copy is held beside the BMP.

#include <QImage>

#include <stop_token>
#include <string>

// The BMP of `image`; empty for a null picture or when `stop` is asked (looked at between rows).
// Throws std::bad_alloc when the memory for the bytes or for a converted band runs out.
std::string WriteBmpFromRows(const QImage& image, const std::stop_token& stop = {});
