/*
 * Keeps the tool choice and the drawing style in DesignerState, with no widgets. Each style setter
 * updates both the stored number and the pen, brush or font object made from it, so the two stay
 * in step. ChooseTool resets in-progress stage state and reaches the stage only through StageHost.
 * The tables give the tool pane its captions and list items in display order.
 */
#include "mainwindow/stage/drawing_tools.h"

#include "document/elements/text_font.h"
#include "document/geometry.h"
#include "mainwindow/stage/hit_test.h"

namespace {

// The unit code handed to pen and font creation; the header describes the text font's size as
// pixels.
constexpr int kUnitPixel = 2;

} // namespace

const std::array<ToolBoxSpec, 12>& ToolBoxTable() {
    static const std::array<ToolBoxSpec, 12> table = {{
        {"线条", KindPolyline},
        {"直线", KindLine},
        {"椭圆", KindEllipse},
        {"矩形", KindRectangle},
        {"多边", KindPolygon},
        {"箭头", KindArrow},
        {"文字", KindText},
        {"路径", KindPath},
        {"曲线", KindCurve},
        {"长曲线", KindLongCurve},
        {"图案", kPatternTool},
        {"选择", kSelectTool},
    }};
    return table;
}

const std::array<const char*, 6>& PenTypeItems() {
    static const std::array<const char*, 6> items = {"直线", "实线", "划线", "点线", "点划线", "双点划线"};
    return items;
}

const std::array<const char*, 3>& BrushTypeItems() {
    static const std::array<const char*, 3> items = {"空刷子", "颜色刷子", "渐变刷子"};
    return items;
}

void ChooseTool(DesignerState& state, StageEditState& edit, StageHost& host, int tool) {
    state.CurrentTool = tool;
    if (tool != kSelectTool) {
        // The select tool is not remembered, so F8 can go back from it to the last drawing tool
        // used.
        edit.LastDrawingTool = tool;
    }
    SetStagePointer(edit, host, PointerCross);
    if (tool != kSelectTool) {
        host.HidePropertyBox();
        // Only the first entry is set to 0, and an empty list is left alone.
        if (!state.SelectionList.empty()) {
            state.SelectionList.front() = 0;
        }
    }
    if (tool != KindText) {
        TextInProgressRecord& text = state.TextInProgress;
        // A positive width marks text being typed; the width and the text are dropped together.
        if (text.Rect.Width > 0) {
            text.Rect.Width = 0;
            text.Text.clear();
        }
        if (host.TextBoxVisible()) {
            host.HideTextBox();
        }
    }
    // Fill shapes reapply the current brush colour, which also refreshes the gradient's colours
    // when the brush type is 2.
    if (tool == KindRectangle || tool == KindEllipse || tool == KindPolygon || tool == KindArrow) {
        SetBrushColour(state, state.DrawStyle.BrushColour);
    }
    // Any rubber-band shape half drawn is abandoned whatever the tool.
    state.RubberBandState = 0;
}

int ToggleMoveToolTarget(const DesignerState& state, const StageEditState& edit) {
    return state.CurrentTool == kSelectTool ? edit.LastDrawingTool : kSelectTool;
}

void SetPenColour(DesignerState& state, int colour) {
    // The pen object and the stored number change together, so the record and the pen agree.
    state.DrawStyle.Pen.SetPenColor(MakeArgb(colour));
    state.DrawStyle.PenColour = colour;
}

void SetPenThickness(DesignerState& state, int thickness) {
    state.DrawStyle.PenThickness = thickness;
    state.DrawStyle.Pen.SetPenWidth(static_cast<float>(thickness));
}

void SetPenType(DesignerState& state, int index) {
    state.DrawStyle.Pen.SetPenDashStyle(index);
    state.DrawStyle.PenType = index;
}

void SetBrushType(DesignerState& state, int index) {
    // Only the number changes; SetBrushColour reads it to decide whether the gradient gets new
    // colours.
    state.DrawStyle.BrushType = static_cast<short>(index);
}

void SetBrushColour(DesignerState& state, int colour) {
    DrawStyleRecord& style = state.DrawStyle;
    style.Brush.SetSolidFillColor(MakeArgb(colour));
    // With brush type 2 the gradient runs from the new colour to BrushColour2; other types leave
    // the gradient as it was.
    if (style.BrushType == 2) {
        style.GradientBrush.SetLineColors(MakeArgb(colour), MakeArgb(style.BrushColour2));
    }
    style.BrushColour = colour;
}

void SetBrushColour2(DesignerState& state, int colour) {
    DrawStyleRecord& style = state.DrawStyle;
    style.BrushColour2 = colour;
    // Unlike SetBrushColour, this refreshes the gradient whatever the brush type.
    style.GradientBrush.SetLineColors(MakeArgb(style.BrushColour), MakeArgb(colour));
}

void ChooseTextFont(DesignerState& state, const std::string& gbkName) {
    TextInProgressRecord& text = state.TextInProgress;
    text.FontName = gbkName;
    // The family is rebuilt from the name first; the old font is then deleted and made again from
    // that family with the current size and style.
    CreateTextFontFamily(text.FontFamily, gbkName);
    text.Font.DeleteFont();
    text.Font.CreateFont(text.FontFamily, static_cast<float>(text.FontSize), text.FontStyle, kUnitPixel);
}

void InitialiseDrawStyle(DesignerState& state) {
    DrawStyleRecord& style = state.DrawStyle;
    style.PenThickness = 1;
    style.PenColour = 0;
    // In 0x00BBGGRR, 0xFF is red and 0xFFFFFF white; type 0 is the first item of each list.
    style.BrushColour = 0xFF;
    style.BrushColour2 = 0xFFFFFF;
    style.BrushType = 0;
    style.PenType = 0;
    // The old pen and brush are deleted before new ones are created, so running this again
    // replaces them.
    style.Pen.DeletePen();
    style.Pen.CreatePen1(MakeArgb(style.PenColour), static_cast<float>(style.PenThickness), kUnitPixel);
    style.Pen.SetPenDashStyle(0);
    style.Brush.DeleteBrush();
    style.Brush.CreateSolidFill(MakeArgb(style.BrushColour));
}
