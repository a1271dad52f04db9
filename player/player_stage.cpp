/*
 * Adapts the document's shared frame renderer to the player. The constructor builds drawing
 * objects for the player's elements, copies the stage colour and size into a private document
 * state and gives it a stage-sized view. Each Render swaps the player's element list and layers
 * into that document, draws the frame and swaps them back, so the positions the renderer wrote
 * stay in PlayerState. Frame then hands out a copy of the drawn stage rectangle.
 */
#include "player/player_stage.h"

#include "document/designer_state.h"
#include "document/draft/draft_files.h"
#include "document/render/render_frame.h"
#include "document/stage/stage_view.h"

#include <algorithm>
#include <utility>

PlayerStage::PlayerStage(PlayerState& state, int savedCurrentFrame,
                         std::span<const DraftPictureMeasure> measures)
    : document_(std::make_unique<DesignerState>()) {
    BuildDraftObjectsOfElements(state.ElementList, savedCurrentFrame, measures);
    CanvasSettingsRecord& canvas = document_->CanvasSettings;
    canvas.BackArgb = state.CanvasSettings.BackArgb;
    canvas.BackColour = state.CanvasSettings.BackColour;
    canvas.Width = state.CanvasSettings.Width;
    canvas.Height = state.CanvasSettings.Height;
    // The brush is made from the ARGB value copied just above, so it has to come after that copy.
    canvas.BackBrush.CreateSolidFill(static_cast<ARGB>(canvas.BackArgb));
    // The player never hit-tests: one stage-sized buffer, not two.
    view_ = std::make_unique<StageView>(*document_, false);
    // A stage of 0 x 0 (no payload) still gets a buffer to clear; nothing of it is shown.
    view_->RecreateBackBuffer(std::max(1, canvas.Width), std::max(1, canvas.Height));
    // The stage starts at the board's top left.
    canvas.OriginX = 0;
    canvas.OriginY = 0;
}

// The view refers to the document, so it is destroyed before document_.
PlayerStage::~PlayerStage() {
    view_.reset();
}

// A swap is its own inverse: a second call with the same state gives every swapped member back.
void PlayerStage::Lend(PlayerState& state) {
    std::swap(document_->ElementList, state.ElementList);
    std::swap(document_->LayerTable, state.LayerTable);
    std::swap(document_->LayerCount, state.LayerCount);
    std::swap(document_->FreeSlots, state.FreeSlots);
    std::swap(document_->ElementSerial, state.ElementSerial);
}

void PlayerStage::Render(PlayerState& state, int frame) {
    Lend(state);
    RenderFrame(*document_, frame, RenderOptions{}, RenderForm{true, state.PlayInterval});
    Lend(state);
}

QImage PlayerStage::Frame() const {
    const QImage* buffer = view_->BackBuffer();
    if (buffer == nullptr) {
        return {};
    }
    const int width = document_->CanvasSettings.Width;
    const int height = document_->CanvasSettings.Height;
    // A 0 x 0 stage still has a 1 x 1 buffer, but it yields a null image rather than that pixel.
    if (width <= 0 || height <= 0) {
        return {};
    }
    return buffer->copy(0, 0, width, height);
}
