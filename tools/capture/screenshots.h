#pragma once
// The screenshot commands "截屏" (Ctrl+F9, the whole screen) and "截窗口" (Ctrl+F10, the window
// under the mouse pointer): each puts one picture element into the document, in the current frame
// or, when the setting 设定/截图添加帧 is "真" and the current frame holds elements, in a new frame
// after the last one, which then becomes current.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"
#include "tools/capture/screen_source.h"

#include <QString>

namespace capture {

// "截屏": the whole screen. Says so when the screen cannot be read and changes nothing.
void ScreenshotToElement(DesignerState& state, ScreenSource& source, platform::UiServices& ui);
// "截窗口": the snapshot of the window under the mouse pointer when the command runs; over one of
// the program's own windows, of the control under the pointer.
void WindowShotToElement(DesignerState& state, ScreenSource& source, platform::UiServices& ui);

// The routine of the main window's hotkeys: "截屏" takes the screenshot, "截窗口" the window
// capture, any other name does nothing.
void HotkeyRoutine(DesignerState& state, ScreenSource& source, platform::UiServices& ui, const QString& name);

// Whether a live element is shown in `frame`.
bool FrameHasElements(const DesignerState& state, int frame);

// Makes `frame` the only selected frame cell (when it is a frame of the animation).
void SelectFrameCell(DesignerState& state, int frame);

} // namespace capture
