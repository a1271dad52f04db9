#pragma once
// Outside pictures into the document: every frame of a GIF animation as a picture element laid
// out along the timeline by its delay, and the clipboard's picture as one picture element.

#include "document/designer_state.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UiServices;
}

// What a GIF animation becomes: one picture per frame (the frame as shown, composed onto the
// logical screen), its delay in ms, the screen size and the transparent colour (0x00BBGGRR from
// the frames' transparent index; -1 when no frame has one).
struct GifImport {
    std::vector<std::string> Pictures;
    std::vector<int> Delays;
    int Width = 0;
    int Height = 0;
    int TransparentColour = -1;
};

// Nothing when the bytes are not a readable GIF or hold no frame.
std::optional<GifImport> PrepareGifImport(std::string_view bytes);

// Asks for a GIF file ("打开", "GIF动画(*.gif)|*.gif") and creates one picture element per frame
// at (0, 0) from the current frame. A file that cannot be read gives "打开失败！" and creates
// nothing; a cancelled dialog does nothing.
void ImportGifAnimation(DesignerState& state, platform::UiServices& ui);

// The clipboard's picture as picture bytes (BMP); empty bytes when it holds none.
std::string ClipboardBitmapBytes();

// Creates one picture element of its own size at (0, 0) from the clipboard's picture; does
// nothing when the clipboard holds no picture.
void PasteClipboardPicture(DesignerState& state);
