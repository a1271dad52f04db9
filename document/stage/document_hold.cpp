#include "document/stage/document_hold.h"

#include "document/stage/drawing_switch.h"
#include "document/stage/timer_service.h"

#include <algorithm>
#include <vector>

namespace {

// The documents held now, once per hold (holds may nest); touched on the window's thread only.
std::vector<const DesignerState*>& HeldDocuments() {
    static std::vector<const DesignerState*> held;
    return held;
}

} // namespace

DocumentHold::DocumentHold(DesignerState& state) : state_(state) {
    HeldDocuments().push_back(&state_);
    // DrawingEnabled stays as it is: it says whether drawing resumes.
    if (state_.DrawTimer != nullptr) {
        state_.DrawTimer->SetInterval(0);
    }
}

DocumentHold::~DocumentHold() {
    std::vector<const DesignerState*>& held = HeldDocuments();
    held.erase(std::find(held.begin(), held.end(), &state_));
    if (!Held(state_) && state_.DrawingEnabled == 1) {
        DrawingOn(state_);
    }
}

bool DocumentHold::Held(const DesignerState& state) {
    const std::vector<const DesignerState*>& held = HeldDocuments();
    return std::find(held.begin(), held.end(), &state) != held.end();
}

bool DocumentHold::AnyHeld() {
    return !HeldDocuments().empty();
}
