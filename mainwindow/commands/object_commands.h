#pragma once
// The commands of the menus that act on the selected elements or on the rendered stage: copy and
// cut into the internal clipboard, the layer moves, the stage and element pictures on the system
// clipboard, merging the selection into one picture and the size tween. Each acts on the first
// entry of SelectionList (0: nothing selected), shows its own messages and returns what it changed.

#include "document/designer_state.h"
#include "mainwindow/commands/change_notice.h"
#include "platform/ui/dialog_services.h"

// "复制(&C)": the selection becomes the internal clipboard. A copy replaces what an earlier cut
// left there, so the next paste no longer releases the elements that were cut.
ChangeNotice CopySelection(DesignerState& state);

// "剪切(&X)": copy, then the next paste releases the sources.
ChangeNotice CutSelection(DesignerState& state);

// "上移一层(&S)", "下移一层(&X)", "移至底层(&Z)": the first selected element one layer up (the table
// grows), one layer down (not below 0), or to layer 0; the layer list shows its new layer.
ChangeNotice MoveSelectionLayerUp(DesignerState& state, platform::UiServices& ui);
ChangeNotice MoveSelectionLayerDown(DesignerState& state, platform::UiServices& ui);
ChangeNotice MoveSelectionToBottomLayer(DesignerState& state, platform::UiServices& ui);

// "复制到剪贴板": the selected elements drawn over the background, cut to the first selected
// element's rectangle, as a picture on the system clipboard. Nothing when the element is not
// shown in the current frame. Without the memory to draw the whole canvas it says so
// ("无法复制到剪贴板。" and why) and leaves the clipboard as it was.
ChangeNotice CopySelectedElementToClipboard(DesignerState& state, platform::UiServices& ui);

// "复制画板至到剪贴板": the whole rendered canvas as a picture on the system clipboard, or, without
// the memory to draw it, the same message and the clipboard as it was.
ChangeNotice CopyStageToClipboard(DesignerState& state, platform::UiServices& ui);

// "合并为位图": the selected elements drawn over the background become one new picture element
// at (0, 0) in the current frame, the background colour keyed out. The selection stays. Without
// the memory to draw the whole canvas it says so ("无法合并为位图。" and why) and makes nothing.
ChangeNotice MergeShapes(DesignerState& state, platform::UiServices& ui);

// "创建大小补间(&D)": the frames strictly inside the range marked on the timeline (TimelineLast to
// TimelineFirst) take sizes stepping evenly from the start frame's to the end frame's, each
// keeping its centre.
ChangeNotice CreateTween(DesignerState& state, platform::UiServices& ui);

// A picture of the rendered canvas: BMP bytes, or none and why when the canvas could not be
// drawn whole (CanvasBufferRefusal).
struct StageGrab {
    std::string Bytes;
    QString Refusal;
};

// The rendered canvas area (x, y, width, height in canvas coordinates) of CurrentFrame as BMP
// bytes, also where the board shows only part of the canvas; `selectedOnly` draws only the
// selected elements over the background.
StageGrab GrabStagePicture(DesignerState& state, int x, int y, int width, int height, bool selectedOnly);
