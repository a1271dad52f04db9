#pragma once
// The drawing tools of the tool pane: the twelve tool boxes, the style group "绘画" (pen colour,
// thickness and type, brush type and its two colours), the box "显示到最后帧" and the path
// group's auto-trace controls. Each control hands its value to the routines of drawing_tools.h.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage/stage_host.h"
#include "platform/ui/dialog_services.h"

#include <vector>

class ColourPicker;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

class DrawingToolsPanel {
public:
    // Builds the controls on `page`; the panel must not outlive the state, the edit state or
    // the host.
    DrawingToolsPanel(QWidget* page, DesignerState& state, StageEditState& edit, StageHost& host);

    // The option groups shown only for their tool; the path group also takes the auto-trace
    // controls and the pattern group the pattern's (its picture is chosen through `ui`).
    void SetOptionGroups(QWidget* text, QGroupBox* path, QGroupBox* pattern, platform::UiServices& ui);

    // 组合框_字体 of the text group: its choice, or a name typed into it and entered, is the text
    // tool's font.
    void SetFontBox(QComboBox* box);

    // The tool box of `tool` was clicked (also what a click on it runs).
    void ToolClicked(int tool);
    // F8: the select tool, or back to the drawing tool used last.
    void ToggleMoveTool();
    // The pickers show the style's colours (after the style was set up).
    void ShowStyle();

    QCheckBox* ToolBox(int tool) const;
    QCheckBox* ExtendBox() const { return extend_; }           // 选择框_至未帧
    QCheckBox* AutoTraceBox() const { return autoTrace_; }     // 选择框_自动描点
    QCheckBox* TraceColourBox() const { return traceColour_; } // 选择框_检测色
    QLineEdit* TraceColourText() const { return traceText_; }  // 编辑框_检测色
    ColourPicker* TraceColourPicker() const { return tracePicker_; }
    ColourPicker* PenColourPicker() const { return penColour_; }       // 颜色器_画笔色
    ColourPicker* BrushColourPicker() const { return brushColour_; }   // 颜色器_刷子色
    ColourPicker* BrushColour2Picker() const { return brushColour2_; } // 颜色器_刷子色1
    QLineEdit* ThicknessBox() const { return thickness_; }             // 画笔粗细框
    QComboBox* PenTypeBox() const { return penType_; }                 // 画笔类型框
    QComboBox* BrushTypeBox() const { return brushType_; }             // 刷子类型框
    // The pattern group's boxes: 编辑框2, 3, 4, 5, 6, 8, 10, 11 in that order, and 组合框4.
    const std::vector<QLineEdit*>& PatternBoxes() const { return patternBoxes_; }
    QComboBox* PatternTransparentBox() const { return patternTransparent_; }
    // 按钮1 "浏览...": choose the pattern picture and take the boxes' values.
    void BrowsePatternPicture();

private:
    void BuildStyleGroup(QWidget* page);
    void BuildPatternControls(QGroupBox* group);

    DesignerState& state_;
    StageEditState& edit_;
    StageHost& host_;
    std::vector<QCheckBox*> tools_; // in the order of ToolBoxTable
    QWidget* textGroup_ = nullptr;
    QWidget* pathGroup_ = nullptr;
    QWidget* patternGroup_ = nullptr;
    QCheckBox* extend_ = nullptr;
    QCheckBox* autoTrace_ = nullptr;
    QCheckBox* traceColour_ = nullptr;
    QLineEdit* traceText_ = nullptr;
    ColourPicker* tracePicker_ = nullptr;
    ColourPicker* penColour_ = nullptr;
    ColourPicker* brushColour_ = nullptr;
    ColourPicker* brushColour2_ = nullptr;
    QLineEdit* thickness_ = nullptr;
    QComboBox* penType_ = nullptr;
    QComboBox* brushType_ = nullptr;
    platform::UiServices* ui_ = nullptr;
    std::vector<QLineEdit*> patternBoxes_;
    QComboBox* patternTransparent_ = nullptr;
};
