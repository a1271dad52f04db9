#pragma once
// The small settings of the tool pane that the drawing tools read later (the layer of new
// elements, the path point type, the long-curve and trace distances, the drawing pen colour,
// the second gradient colour, the style of the text being typed, the pattern bounds), the
// button that clears the current frame and the tick of the key-check timer. No widgets here:
// the tool pane hands in its controls' texts, indexes and colours.

#include "document/designer_state.h"
#include "mainwindow/commands/change_notice.h"
#include "mainwindow/panels/property_fields.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class ToolControl {
    NewElementLayer,        // 组合框1 "层次："
    PointType,              // 组合框_路径类型 "路径类型："
    LongCurveMinSegment,    // 编辑框1 "长曲线段最短长："
    TraceRadius,            // 编辑框_检测半径 "检测半径："
    TracePointInterval,     // 编辑框_点间隔 "点间隔："
    PenColour,              // 颜色器_画笔色 "画笔颜色："
    BrushColour2,           // 颜色器_刷子色1 "刷子颜色2："
    TextColour,             // 颜色器_字体色 "字体颜色："
    FontStyle,              // 组合框_风格 "风格："
    FontSize,               // 字体大小框 "字体大小："
    PatternRangeMax,        // 编辑框3 (pattern "范围：" upper bound)
    PatternTransparencyMin, // 编辑框6 (pattern "透明度：" lower bound)
};

// How the text input box on the stage shows the text being typed after a change, when it does.
struct TypingBoxLook {
    std::optional<int> TextColour; // window form
    std::optional<bool> Bold;
    std::optional<bool> Italic;
    std::optional<int> FontPixels;
    bool TakeFocus = false;
};

struct ToolEditResult {
    bool Applied = false;
    std::optional<QString> Show; // the text the control shows afterwards, when it changes
    TypingBoxLook Typing;
};

// Applies one control's event; an event the control does not act on changes nothing.
ToolEditResult ApplyToolSetting(DesignerState& state, ToolControl control, PropertyEvent event,
                                const PropertyInput& input);

// The items of the layer list 组合框1 when it drops down: "0" up to LayerCount - 1.
QStringList LayerListItems(int layerCount);

// "清除": releases every element shown in the current frame and clears the selection.
ChangeNotice ClearCurrentFrame(DesignerState& state);

// The smallest font size the spin of 字体大小框 steps down to.
inline constexpr int kMinTypingFontSize = 6;

// One tick of 时钟_键检测: once the left mouse button is up the timer stops and drawing runs
// again; returns true then, and the window lays the stage out anew.
bool KeyCheckTick(DesignerState& state, bool leftButtonDown);
