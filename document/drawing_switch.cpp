#include "document/drawing_switch.h"

#include "document/timer_service.h"

void DrawingOff(DesignerState& state) {
    state.DrawingEnabled = 0;
    if (state.DrawTimer != nullptr) {
        state.DrawTimer->SetInterval(0);
    }
    // A render can only be seen in progress from code running inside it; the check is bounded
    // so that such code cannot hang here.
    for (int counter = 0; state.RenderBusy == 1 && counter <= 5000; counter += 10) {
    }
}

void DrawingOn(DesignerState& state) {
    state.DrawingEnabled = 1;
    if (state.DrawTimer != nullptr) {
        state.DrawTimer->SetInterval(1);
    }
}
