#pragma once
// The screenshot commands of the 工具 menu run while their menu is still on the screen: the menu
// closes only as the click is handled, and the windows beneath repaint later still. The picture
// is taken once the menus are gone and the screen shows what they covered.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"
#include "tools/capture/screen_source.h"

namespace capture {

// Closes the open pop-up menus and waits until the windows beneath have repainted on the screen.
void ClearMenusFromScreen();

// The menu items "截屏" and "截窗口": ScreenshotToElement and WindowShotToElement, after
// ClearMenusFromScreen. (The hotkeys capture at once: a menu open then is what the user wants.)
void ScreenshotFromMenu(DesignerState& state, ScreenSource& source, platform::UiServices& ui);
void WindowShotFromMenu(DesignerState& state, ScreenSource& source, platform::UiServices& ui);

} // namespace capture
