#pragma once
// The edit commands of the menu "编辑(&T)" that act on elements: delete the selection, undo the
// last placed element, move the selected element to the top layer. None redraws: the drawing
// timer shows the change at its next tick.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

// "删除(&D)": releases every selected element (which also drops it from the internal clipboard)
// and empties the selection. Nothing selected: nothing happens.
void DeleteSelection(DesignerState& state);

// "撤消(&Z)": releases the element placed last that is still on the undo list; "目前无法撤消"
// when the list is empty.
void UndoLastAdd(DesignerState& state, platform::UiServices& ui);

// "移至顶层(&D)": moves the first selected element to the top layer and shows its number in the
// layer list; "请选择要上移的物体" when nothing is selected.
void MoveSelectionToTopLayer(DesignerState& state, platform::UiServices& ui);
