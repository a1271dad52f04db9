#pragma once
// One drawing tool of the stage behind a small interface: what its press, its drag, its release
// and a right press do. The editor (stage_editor.h) records the gesture around these steps, so a
// tool only does what is its own. Tools hold no state: everything lives in the designer state
// and the stage edit state, so one instance per tool serves every stage.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage/stage_host.h"

struct StageContext {
    DesignerState& state;
    StageEditState& edit;
    StageHost& host;
};

class StageTool {
public:
    virtual ~StageTool() = default;
    // The press at stage point (x, y), after the gesture's start has been recorded.
    virtual void Press(StageContext& /*c*/, int /*x*/, int /*y*/, int /*keys*/) const {}
    // A move while a gesture runs and no handle is dragged; MouseLastPoint is already set.
    virtual void Drag(StageContext& /*c*/, int /*x*/, int /*y*/, int /*keys*/) const {}
    // The pointer over (x, y) while no gesture runs.
    virtual int HoverPointer(StageContext& /*c*/, int /*x*/, int /*y*/) const { return PointerCross; }
    // The release at (x, y). False ends the release here, without the common final steps.
    virtual bool Release(StageContext& /*c*/, int /*x*/, int /*y*/) const { return true; }
    // A right press at (x, y) after the gesture was ended; `wasOpen` when a polygon, a path or
    // the text box was open before it.
    virtual void RightPress(StageContext& /*c*/, int /*x*/, int /*y*/, bool /*wasOpen*/) const {}
};

// The tool of tool number `tool`; a number without a tool of its own gets one that does nothing.
const StageTool& ToolFor(int tool);

// The tools of each group, defined beside their behaviour.
const StageTool& SelectTool();
const StageTool& TwoPointTool(); // ellipse, rectangle, line, arrow
const StageTool& FreehandTool(); // polyline, long curve
const StageTool& CurveTool();
const StageTool& PathTool();
const StageTool& PolygonTool();
const StageTool& TextTool();
