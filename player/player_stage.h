#pragma once
// The player's stage: the document's shared frame renderer in its player form, drawing into a
// stage-sized back buffer. The player keeps its animation in PlayerState; the renderer works on
// a document state, so the element list and the layers are lent to it for each frame (swapped
// in and back, nothing copied) and come back with the positions the renderer wrote.

#include "document/draft/draft_document.h"
#include "player/player_state.h"

#include <QImage>

#include <memory>
#include <span>

struct DesignerState;
class StageView;

class PlayerStage {
public:
    // Makes the drawing objects of every element (pens and brushes in the colours of the
    // frame `savedCurrentFrame`, fonts, decoded pictures) and a back buffer of the stage's size.
    // The pictures in `measures` (as the draft reader measured them) are decoded without being
    // measured again.
    PlayerStage(PlayerState& state, int savedCurrentFrame,
                std::span<const DraftPictureMeasure> measures = {});
    ~PlayerStage();
    PlayerStage(const PlayerStage&) = delete;
    PlayerStage& operator=(const PlayerStage&) = delete;

    // Draws frame `frame` into the back buffer.
    void Render(PlayerState& state, int frame);

    // The back buffer; only its stage-sized top-left part is drawn.
    QImage Frame() const;

private:
    void Lend(PlayerState& state);

    std::unique_ptr<DesignerState> document_;
    std::unique_ptr<StageView> view_;
};
