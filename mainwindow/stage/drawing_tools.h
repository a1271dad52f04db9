#pragma once
// The choice of the drawing tool and the drawing style, without widgets: the tool pane's boxes
// call these with the values their controls hold.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage/stage_host.h"

#include <array>
#include <string>

// One tool check box: its caption and the tool number stored as its tag.
struct ToolBoxSpec {
    const char* Caption; // UTF-8
    int Tool;
};

// The twelve tool boxes, top to bottom.
const std::array<ToolBoxSpec, 12>& ToolBoxTable();

// The items of the pen-type list (the dash style is the index) and of the brush-type list.
const std::array<const char*, 6>& PenTypeItems();
const std::array<const char*, 3>& BrushTypeItems();

// A tool box was clicked: CurrentTool becomes `tool`, a drawing tool is remembered for F8, the
// pointer becomes the cross, a drawing tool clears the selection and hides the property box,
// any tool but text closes the text box, and a shape in progress is abandoned. The boxes and
// the option groups are the caller's to tick and show.
void ChooseTool(DesignerState& state, StageEditState& edit, StageHost& host, int tool);

// The tool F8 switches to: the last drawing tool while the select tool is current (0 when none
// was used yet: nothing happens), else the select tool.
int ToggleMoveToolTarget(const DesignerState& state, const StageEditState& edit);

// Style changes. Colours are 0x00BBGGRR.
void SetPenColour(DesignerState& state, int colour);
void SetPenThickness(DesignerState& state, int thickness);
void SetPenType(DesignerState& state, int index);
void SetBrushType(DesignerState& state, int index);
// The first brush colour (and the gradient's first colour).
void SetBrushColour(DesignerState& state, int colour);
// The gradient's second colour.
void SetBrushColour2(DesignerState& state, int colour);

// The text tool's font: the family named `gbkName` among the installed fonts, and the font made
// again from it with the tool's size and style (pixels).
void ChooseTextFont(DesignerState& state, const std::string& gbkName);

// The style as the program starts: black 1-pixel solid pen, red brush, white second colour, no
// fill.
void InitialiseDrawStyle(DesignerState& state);
