#pragma once
// 从剪贴板粘贴: the picture another program (or this one) put on the system clipboard becomes
// one picture element. The clipboard is read on the window's thread, where it lives; the picture
// is made into file bytes and decoded aside.

#include "document/designer_state.h"
#include "platform/progress/work_progress.h"

#include <string>

namespace platform {
class UiServices;
}

// The clipboard's picture as picture file bytes (a picture file as offered, else BMP), checked
// and charged against the default decoding memory limit; empty bytes when it holds none or it
// is refused.
std::string ClipboardBitmapBytes();

// Creates one picture element of its own size at (0, 0) from the clipboard's picture, measured
// and charged against the decoding memory limit ([设定] 解码内存上限) before it is decoded; does
// nothing when the clipboard holds no picture. Returns why a picture it holds was refused (UTF-8,
// for the user); empty when it was pasted or there was none.
std::string PasteClipboardPicture(DesignerState& state);
// The same, saying why a refused picture makes nothing ("无法从剪贴板粘贴图片。" and the reason).
// The picture is made into file bytes and decoded aside, reporting to `progress`: 取消 pastes
// nothing. A picture whose transfer ended early is said not to have come over whole.
void PasteClipboardPicture(DesignerState& state, platform::UiServices& ui,
                           const platform::WorkProgress& progress = {});
