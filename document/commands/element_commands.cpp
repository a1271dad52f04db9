/*
 * Carries out three of the element edit commands on the designer state. Removal goes through
 * ReleaseElementSlot and layer moves go through MoveElementToLayer; neither command edits
 * ElementList directly.
 */
#include "document/commands/element_commands.h"

#include "document/elements/element_slots.h"
#include "document/elements/layers.h"

void DeleteSelection(DesignerState& state) {
    // A first entry of 0 or less counts as no selection. This is the {0} form that the last step
    // writes back.
    if (state.SelectionList.empty() || state.SelectionList.front() <= 0) {
        return;
    }
    // Releasing edits the selection, so walk a copy of it.
    const std::vector<int> selected = state.SelectionList;
    for (const int e : selected) {
        ReleaseElementSlot(state, e);
    }
    state.SelectionList.assign(1, 0);
}

void UndoLastAdd(DesignerState& state, platform::UiServices& ui) {
    if (state.UndoList.empty()) {
        ui.MessageBox(QStringLiteral("目前无法撤消"), platform::MbIconInformation, QString());
        return;
    }
    // Taking from the back undoes the most recently pushed element first.
    const int n = state.UndoList.back();
    state.UndoList.pop_back();
    // Releasing also drops every other mention of n from the list.
    ReleaseElementSlot(state, n);
}

void MoveSelectionToTopLayer(DesignerState& state, platform::UiServices& ui) {
    const int e = state.SelectionList.empty() ? 0 : state.SelectionList.front();
    if (e <= 0 || !state.HasElement(e)) {
        ui.MessageBox(QStringLiteral("请选择要上移的物体"), platform::MbOk, QString());
        return;
    }
    // Layers are numbered from 0, so the top one is LayerCount - 1; with 5 layers it is layer 4.
    const int top = state.LayerCount - 1;
    MoveElementToLayer(state, e, state.Element(e).Layer, top);
    if (state.View != nullptr) {
        state.View->ShowLayerNumber(top);
    }
}
