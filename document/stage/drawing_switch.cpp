#include "document/stage/drawing_switch.h"

#include "document/stage/stage_redraw.h"
#include "document/stage/timer_service.h"

void DrawingOff(DesignerState& state) {
    state.DrawingEnabled = 0;
    if (state.DrawTimer != nullptr) {
        state.DrawTimer->SetInterval(0);
    }
    // Rendering runs on this thread, so no render can be in progress here except one that called
    // this itself; waiting for it would never end, and there is nothing else to wait for.
}

void DrawingOn(DesignerState& state) {
    state.DrawingEnabled = 1;
    // Whatever was rebuilt while drawing was off is shown by the tick that comes now.
    RequestStageRedraw(state);
    if (state.DrawTimer != nullptr) {
        state.DrawTimer->SetInterval(1);
    }
}
