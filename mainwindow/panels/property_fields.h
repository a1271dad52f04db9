#pragma once
// The element property panel without its widgets: what the panel shows for the selected element
// (ShowSelectedElement) and what each control's edit writes back (ApplyPropertyEdit). Every edit
// goes to the element SelectedElement and, for the per-frame fields, to its state
// SelectedStateIndex; the widgets only forward their texts, indexes and colours here.

#include "document/designer_state.h"
#include "mainwindow/commands/change_notice.h"
#include "platform/ui/dialog_services.h"

#include <QString>

#include <map>
#include <optional>

// The controls of the panel and of its stage group.
enum class PropertyControl {
    Name,               // 编辑框_名称
    Id,                 // 编辑框_标识 (shown only)
    Left,               // 编辑框_左
    Top,                // 编辑框_顶
    Width,              // 编辑框_宽 (shown only)
    Height,             // 编辑框_高 (shown only)
    CentreX,            // 编辑框_中心x
    CentreY,            // 编辑框_中心y
    Layer,              // 组合框_层
    FirstFrame,         // 组合框7
    LastFrame,          // 组合框8
    Hidden,             // 组合框_隐藏
    Moving,             // 组合框_移状态
    PlayAnimation,      // 组合框3
    DirectionalMove,    // 组合框_定向
    FollowAngle,        // 组合框_跟随
    TimedRotation,      // 组合框_自转
    DestroyAtEdge,      // 组合框_越边毁
    DestroyWhenStopped, // 组合框_停销毁
    Direction,          // 组合框_度方向
    MoveInterval,       // 编辑框_移动间隔
    MoveStep,           // 编辑框_移动像素
    MoveCount,          // 编辑框_次数1
    PlayCount,          // 编辑框_次数
    Angle,              // 编辑框_角
    RotationStep,       // 编辑框_角1
    RotationInterval,   // 编辑框_旋转间隔
    Transparency,       // 编辑框_明度
    TransparentColour,  // 编辑框_透色
    TransparentPicker,  // 颜色选择器1
    PenColour,          // 颜色选择器2
    BrushColour,        // 颜色选择器3
    PenWidth,           // 编辑框_画笔粗
    TextColour,         // 颜色选择器4
    FontSize,           // 编辑框_字大小1
    FontName,           // 组合框_字体1
    FontStyle,          // 组合框_风格1
    Text,               // 编辑框_文本
    CanvasWidth,        // 画板宽框
    CanvasHeight,       // 画板高框
    BackgroundColour,   // 颜色器_背景色
};

// The events a control applies its field on.
enum class PropertyEvent {
    Enter,        // the Enter key (also after a spin click)
    FocusLost,    // the box lost the input focus
    TextChanged,  // the box's text changed
    Selected,     // an item of the list was chosen
    ColourChosen, // a colour was chosen
};

// What the control hands in: its text, its selected index, or the chosen colour (0x00BBGGRR).
struct PropertyInput {
    QString Text;
    int Index = -1;
    int Colour = 0;
};

struct PropertyEditResult {
    bool Applied = false;        // the event of this control writes a field
    ChangeNotice Notice;         // what the edit changed
    std::optional<QString> Show; // the text the control shows afterwards, when it changes
};

// Applies one control's event to the selected element (or the stage settings). An event the
// control does not act on, or an element or state that no longer exists, changes nothing.
PropertyEditResult ApplyPropertyEdit(DesignerState& state, platform::UiServices& ui, PropertyControl control,
                                     PropertyEvent event, const PropertyInput& input);

// Which style frame covers the lower part of the panel.
enum class PropertyStyleFrame { Picture, Text, Shape };

// What the panel shows for one element in one frame.
struct PropertyView {
    std::map<PropertyControl, QString> Texts; // edit boxes and editable combo boxes
    std::map<PropertyControl, int> Indexes;   // yes/no lists and the style list
    std::map<PropertyControl, int> Colours;   // colour pickers (window form)
    PropertyStyleFrame Frame = PropertyStyleFrame::Shape;
};

// The panel's refresh: when the first selected element is shown in CurrentFrame, makes it
// SelectedElement (with its state index) and returns what the panel shows; otherwise nothing
// changes and there is nothing to show.
std::optional<PropertyView> ShowSelectedElement(DesignerState& state);

// The style list's stored value of an index (删除线, index 5, stores 8) and back.
int FontStyleOfIndex(int index);
int IndexOfFontStyle(int style);

// The text of a spin box after one click: up adds 1; down subtracts 1 only while the value is
// above `minimum`.
QString SpinText(const QString& text, bool up, int minimum);

// The top of the scrolled panel inside its clipping frame for a scroll position (1 shows the top,
// 101 its end); a panel that fits in its frame stays at the top.
int PropertyScrollTop(int panelHeight, int containerHeight, int position);

// The number a box's text reads as (the program's text-to-number conversions).
int BoxInt(const QString& text);
float BoxNumber(const QString& text);
