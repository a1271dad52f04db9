#pragma once
// The frame renderer: draws one frame of the document into the stage back buffer (the
// graphics surface StageGraphics on StageMemoryDC): the stage colour, the canvas and its
// picture, every element shown in the frame layer by layer, then the selection handles or the
// preview of the shape being drawn. The stage view (stage_view.h) shows the back buffer.
//
// The designer and the player share this renderer: the player passes RenderForm::Player.

#include "document/designer_state.h"

struct RenderOptions {
    int CaptureOnly = 0;  // not 0: no selection handles (the frame is for a picture or export)
    int SelectedOnly = 0; // 1: only the elements of SelectionList
    int TrackBounds = 0;  // 1: collect DrawnBounds, leave out SkipElementId after frame 1
};

struct RenderForm {
    // The player's form: no background picture, no overlays, the options have no effect,
    // segments choose among their stored picture count, and path distances and the radius of
    // turned corners are measured in single precision.
    bool Player = false;
    // Milliseconds per frame; below 0 takes the designer's FrameRate (the player passes its
    // PlayInterval).
    int FrameMs = -1;
};

void RenderFrame(DesignerState& state, int frame, const RenderOptions& options = {},
                 const RenderForm& form = {});
