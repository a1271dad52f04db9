/*
 * Runs the two screenshot commands. Each checks the screen source, showing a message box and
 * stopping when it cannot be read, then captures a picture as a string and, when it is not empty,
 * makes one picture element from it. A new frame is used only when the ini setting asks for one
 * and the current frame already shows an element; the frame cells are then reselected and redrawn.
 */
#include "tools/capture/screenshots.h"

#include "document/elements/element_slots.h"
#include "document/timeline/frame_table.h"
#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"
#include "tools/capture/capture_area.h"
#include "tools/capture/control_under_pointer.h"

namespace capture {
namespace {

// Whether the setting asks for a new frame for each screenshot.
bool AddFrameSetting(const DesignerState& state) {
    // The setting's bytes are compared as GBK; a missing key reads as "", which never matches.
    return platform::ReadIniValue(state.IniPath, platform::Utf8ToGbk("设定"),
                                  platform::Utf8ToGbk("截图添加帧"), "") == platform::Utf8ToGbk("真");
}

void PictureToElement(DesignerState& state, const std::string& picture) {
    // Decided before the element exists, since afterwards the current frame would always hold one.
    const bool newFrame = AddFrameSetting(state) && FrameHasElements(state, state.CurrentFrame);
    CreateElementOptions options;
    options.appendAtEnd = newFrame ? 1 : 0;
    CreateElement(state, {picture}, options);
    if (newFrame) {
        // After the element is made, the used frame count is the number of the last frame, which
        // becomes current.
        state.CurrentFrame = UsedFrameCount(state);
        SelectFrameCell(state, state.CurrentFrame);
        DrawFrameCells(state);
    }
}

bool SayWhenNotAvailable(ScreenSource& source, platform::UiServices& ui) {
    if (source.Available()) {
        return false;
    }
    ui.MessageBox(CaptureNotAvailableText(), platform::MbIconInformation, QString());
    return true;
}

} // namespace

void ScreenshotToElement(DesignerState& state, ScreenSource& source, platform::UiServices& ui) {
    if (SayWhenNotAvailable(source, ui)) {
        return;
    }
    const std::string picture = CaptureScreenArea(source);
    if (!picture.empty()) {
        PictureToElement(state, picture);
    }
}

void WindowShotToElement(DesignerState& state, ScreenSource& source, platform::UiServices& ui) {
    if (SayWhenNotAvailable(source, ui)) {
        return;
    }
    const NativeWindow window = WindowUnderMouse(source);
    // Over one of the program's own controls, only that control's area on the screen is captured;
    // otherwise the whole window is snapshot.
    const std::optional<OwnControlArea> own = OwnControlAt(window, source.CursorPosition());
    const std::string picture = own ? CaptureScreenArea(source, own->Area.x(), own->Area.y(),
                                                        own->Area.width(), own->Area.height(), own->Window)
                                    : Snapshot(source, window);
    if (!picture.empty()) {
        PictureToElement(state, picture);
    }
}

void HotkeyRoutine(DesignerState& state, ScreenSource& source, platform::UiServices& ui,
                   const QString& name) {
    if (name == QStringLiteral("截屏")) {
        ScreenshotToElement(state, source, ui);
    } else if (name == QStringLiteral("截窗口")) {
        WindowShotToElement(state, source, ui);
    }
}

bool FrameHasElements(const DesignerState& state, int frame) {
    for (const ElementRecord& e : state.ElementList) {
        // Elements with NoHitTest set to 1 or Kind 0 are not counted; both ends of the frame range
        // are included.
        if (e.NoHitTest != 1 && e.Kind != 0 && e.FirstFrame <= frame && frame <= e.LastFrame) {
            return true;
        }
    }
    return false;
}

void SelectFrameCell(DesignerState& state, int frame) {
    const int frames = UsedFrameCount(state);
    // A frame outside 1..count leaves the selection as it was.
    if (frame < 1 || frame > frames) {
        return;
    }
    for (int n = 1; n <= frames; ++n) {
        // Frames are numbered from 1 and stored from index 0; at() throws if the table is shorter
        // than the used count.
        state.FrameTable.at(static_cast<size_t>(n) - 1).Selected = n == frame ? 1 : 0;
    }
}

} // namespace capture
