#pragma once
// "文本附加到路径": a text element and a path element, both selected, make the text a control
// text whose characters stand one on each point of the path.

#include "document/designer_state.h"
#include "mainwindow/commands/change_notice.h"
#include "platform/ui/dialog_services.h"

// Lays the text among the first two selection entries along the path among them, in every frame
// of the text, where the path stands in the current frame; the text alone stays selected. A
// selection of fewer than two, of other kinds, or with a path not shown in the current frame is
// refused with a message and changes nothing.
ChangeNotice TextOnPath(DesignerState& state, platform::UiServices& ui);
