#pragma once
// "粘贴(&V)": copies every element of the internal clipboard into a new element in the same
// layer, shown from the current frame on for as many frames as its source. After a cut the
// sources are released. The copies become the selection.

#include "document/designer_state.h"

void PasteElements(DesignerState& state);

// Element `copy` made a copy of element `source` (every field a copy carries, its own states
// and picture bytes, its own drawing objects), shown from `firstFrame` on. Kind is set too.
void CopyElementInto(ElementRecord& source, ElementRecord& copy, int firstFrame);
