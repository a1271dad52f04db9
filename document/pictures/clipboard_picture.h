#pragma once
// Pictures on the system clipboard: the copy commands of the main window and the transfer of
// frames to a picture editor put pictures there; pasting takes the picture another program
// offers.

#include <QImage>

#include <string_view>

class QMimeData;

// Decodes the picture file bytes and puts the picture on the system clipboard, where it stays
// after the call. False (and the clipboard untouched) when the bytes are no picture.
bool PutBitmapOnClipboard(std::string_view picture);

// The picture the clipboard's data holds; a null image when it holds none, or only a picture
// file that does not decode within what its bytes hold. A picture file another program offers
// is decoded here, under the checks every outside picture meets, never by the clipboard's own
// conversion, which believes every size and length a file declares; a decoded picture (one this
// program put there) is taken as it is.
QImage ClipboardPicture(const QMimeData& data);
