#pragma once
// Pictures on the system clipboard: the copy commands of the main window and the transfer of
// frames to a picture editor put pictures there; pasting takes the picture another program
// offers.

#include "graphics/image.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

class QMimeData;

// Decodes the picture file bytes and puts the picture on the system clipboard, where it stays
// after the call. False (and the clipboard untouched) when the bytes are no picture.
bool PutBitmapOnClipboard(std::string_view picture);

struct ClipboardPictureBytes {
    std::string Bytes;    // picture file bytes for an element; empty when none or refused
    GdiplusBitmap Bitmap; // decoded from Bytes, for the element to keep; empty with them
    std::string Refusal;  // why a picture the clipboard holds is not taken (UTF-8, for the user)
    bool Charged = false; // the bytes were made here from a decoded picture, whose charge was taken
    // What the clipboard offers, shared with it (nothing is copied on the window's thread), until
    // it is made into Bytes: a picture file's bytes, or a decoded picture.
    QByteArray File;
    QImage Image;
};

// The clipboard's picture as picture file bytes and decoded, measured and charged (its bytes and
// its pixels) against `memoryLimit` before anything is decoded. A picture file another program
// offers is kept as it is (encoding it again would hold the picture twice over); a decoded
// picture becomes BMP bytes, written from its pixels without a converted copy. Nothing and no
// refusal when the clipboard holds no picture. A picture file that did not come over whole (no
// bytes, or bytes cut short that the decoder refuses) is refused as such, not as a foreign format.
ClipboardPictureBytes TakeClipboardPicture(const QMimeData& data, std::uint64_t memoryLimit);

// The two halves of it, so that everything costly runs aside. The first runs on the window's
// thread (the clipboard lives there) and takes only what the clipboard hands over: a picture
// file's bytes as File, or a decoded picture as Image, shared, not yet made into Bytes; a decoded
// picture is charged (its BMP and its pixels) there. The second may run on any thread: it copies
// the File or writes the BMP of the Image into Bytes, then charges what is not charged yet and
// decodes, and stops when a stop is asked of `stop` (nothing left, no refusal).
ClipboardPictureBytes OfferedClipboardPicture(const QMimeData& data, std::uint64_t memoryLimit);
void DecodeClipboardPicture(ClipboardPictureBytes& offered, std::uint64_t memoryLimit,
                            const std::stop_token& stop = {});
