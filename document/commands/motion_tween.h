#pragma once
// "创建位移补间(&Y)": moves the selected element in a straight line at an even pace between its
// positions at the two ends of the frame range chosen on the timeline.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

// Only Left and Top of the frames strictly between the two ends change. The range is
// TimelineLast (start) to TimelineFirst (end).
void CreateMotionTween(DesignerState& state, platform::UiServices& ui);
