#pragma once
// What the stage editor needs of the window around it. Every method has a harmless default, so a
// test host overrides only what it watches.

#include <QString>

#include <string>

class StageHost {
public:
    virtual ~StageHost() = default;
    // Shows pointer `code` (StagePointer) over the stage board.
    virtual void SetStagePointer(int /*code*/) {}
    // 选择框_至未帧 ("显示到最后帧"): new elements are shown up to the last used frame.
    virtual bool ExtendToLastFrame() const { return false; }
    // The property box 外形框_属性 and the element it shows.
    virtual bool PropertyBoxVisible() const { return false; }
    virtual void HidePropertyBox() {}
    virtual void RefreshPropertyPanel() {}
    // The in-place text box 编辑框_输入.
    virtual bool TextBoxVisible() const { return false; }
    virtual void HideTextBox() {}
    // Shows the box over (x, y, width, height) in board pixels with the focus in it.
    virtual void OpenTextBox(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void FocusTextBox() {}
    virtual void SetTextBoxFont(const QString& /*family*/) {}
    // The box's text, GBK; and emptying it.
    virtual std::string TextBoxText() const { return {}; }
    virtual void ClearTextBox() {}
    // The stage's size changed by its handles: the boxes 画板宽框 and 画板高框 show it.
    virtual void ShowCanvasSize(int /*width*/, int /*height*/) {}
    // The open text box's edges moved by these amounts (board pixels).
    virtual void MoveTextBoxEdges(int /*left*/, int /*top*/, int /*width*/, int /*height*/) {}
    // The menu 编辑(&T) as a pop-up over the stage: whether it is offered now, and showing it at
    // board pixel (x, y) until it closes.
    virtual bool EditMenuOffered() const { return false; }
    virtual void OpenEditMenu(int /*x*/, int /*y*/) {}
    // Tells the user something a gesture did not do as asked (a message box).
    virtual void ShowMessage(const QString& /*text*/) {}
    // The path tool's 选择框_自动描点 and 选择框_检测色.
    virtual bool AutoTraceChecked() const { return false; }
    virtual bool TraceColourChecked() const { return false; }
};
