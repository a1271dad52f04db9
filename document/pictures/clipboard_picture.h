#pragma once
// Pictures on the system clipboard: the copy commands of the main window and the transfer of
// frames to a picture editor put pictures there.

#include <string_view>

// Decodes the picture file bytes and puts the picture on the system clipboard, where it stays
// after the call. False (and the clipboard untouched) when the bytes are no picture.
bool PutBitmapOnClipboard(std::string_view picture);
