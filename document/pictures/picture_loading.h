#pragma once
// Picture bytes in and out: measuring, re-encoding, reading one pixel of a BMP file, and
// turning an area of a device context into BMP file bytes. None of these shows a message:
// unreadable input gives 0 x 0, false or -1, and callers carry on.

#include "platform/gdi/gdi_types.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>

// Format codes of ConvertImageBytes.
enum PictureFormatCode : int {
    PictureFormatBmp = 1,
    PictureFormatJpeg = 2,
    PictureFormatGif = 3,
    PictureFormatTiff = 4,
    PictureFormatPng = 5,
};

// The picture's width and height in pixels; 0 and 0 when the bytes cannot be read.
void LoadPictureFromBytes(std::string_view bytes, int& width, int& height);

// The decoded picture (a null image when the bytes cannot be read), optionally scaled to
// width x height (0 for either keeps the picture's own size).
QImage PictureBytesToImage(std::string_view bytes, int width = 0, int height = 0);

// Re-encodes picture bytes to the format of `format` (PictureFormatCode). True when output
// bytes were produced; `output` is then replaced by them, otherwise it is left unchanged.
bool ConvertImageBytes(std::string_view bytes, int format, std::string& output);

// The GDI colour (red + green * 256 + blue * 65536) of pixel (x, y), counted from the top-left
// corner, of a BMP file; -1 when the bytes are not a BMP file this can read or the pixel lies
// outside the picture or outside the bytes.
int32_t DecodeBmp(std::string_view bytes, int x, int y);

// The text after the last "." of a file name, case kept; the whole name when it has none.
std::string FileExtension(std::string_view name);

// BMP file bytes (24 bits per pixel, bottom-up) of an image: the form in which captured
// areas become picture bytes.
std::string ImageToBmpBytes(const QImage& image);

// A new bitmap (owned by the caller, DeleteObject) holding the decoded picture, scaled to
// width x height when either is above 0; null when the bytes cannot be read.
HBITMAP PictureBytesToBitmap(std::string_view bytes, int width = 0, int height = 0);

// A new bitmap (owned by the caller) holding a copy of the width x height area at (x, y) of the
// device context; parts outside the context's pixels are black. Null for an empty area or a
// dead context.
HBITMAP DcAreaToBitmap(HDC dc, int x, int y, int width, int height);

// BMP file bytes of a bitmap; empty bytes for a dead handle.
std::string BitmapToPictureBytes(HBITMAP bitmap);

// BMP file bytes of the width x height area at (x, y) of the device context.
std::string GrabDcPicture(HDC dc, int x, int y, int width, int height);
