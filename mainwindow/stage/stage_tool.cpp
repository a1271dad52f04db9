/*
 * ToolFor maps a tool number to one shared, stateless tool instance, and several kinds share a
 * group's tool. Any other number gets a static IdleTool, which keeps the base defaults: a cross
 * pointer, a release that returns true, and steps that do nothing.
 */
#include "mainwindow/stage/stage_tool.h"

#include "document/element_record.h"
#include "mainwindow/stage/pattern_tool.h"

namespace {

class IdleTool : public StageTool {};

} // namespace

const StageTool& ToolFor(int tool) {
    static const IdleTool idle;
    switch (tool) {
    case kSelectTool:
        return SelectTool();
    case KindEllipse:
    case KindRectangle:
    case KindLine:
    case KindArrow:
        return TwoPointTool();
    case KindPolyline:
    case KindLongCurve:
        return FreehandTool();
    case KindCurve:
        return CurveTool();
    case KindPath:
        return PathTool();
    case KindPolygon:
        return PolygonTool();
    case KindText:
        return TextTool();
    case kPatternTool:
        return PatternTool();
    default:
        return idle;
    }
}
