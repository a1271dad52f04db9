#pragma once
// The stage host of the main window: the board's pointer, the tool pane's boxes, and the
// property box through the window's own routines.

#include "mainwindow/stage/stage_host.h"
#include "platform/gdiplus/text_layout.h"
#include "platform/ui/pasting_text_edit.h"

#include <functional>

class DrawingToolsPanel;
class QMenu;
struct TypingBoxLook;

// The in-place text box 编辑框_输入: a key filter decides which keys it takes. It draws the typed
// text itself, as the renderer draws it: Qt thickens a face that has no bold of its own all round,
// the renderer widens its strokes sideways.
class TextEntryBox : public platform::PastingPlainTextEdit {
public:
    explicit TextEntryBox(QWidget* parent);
    // Shows the text in `font`, its lines laid out as the renderer lays out `format` in a layout
    // rectangle that begins `left` pixels from the box's left edge.
    void SetTextLook(const QFont& font, const platform::TextFormatOptions& format, double left);
    // False swallows the key.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> KeyFilter;

    // The colour the typed text is drawn in.
    QColor Ink() const { return ink_; }
    void SetInk(const QColor& ink);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ink_;
};

struct PropertyBoxHooks {
    std::function<bool()> Visible;
    std::function<void()> Hide;
    std::function<void()> Refresh;
};

class BoardStageHost : public StageHost {
public:
    explicit BoardStageHost(PropertyBoxHooks property);
    // The board and the tool pane, once they are built.
    void Attach(QWidget* board, const DrawingToolsPanel* tools);

    void SetStagePointer(int code) override;
    bool ExtendToLastFrame() const override;
    bool PropertyBoxVisible() const override;
    void HidePropertyBox() override;
    void RefreshPropertyPanel() override;
    bool AutoTraceChecked() const override;
    bool TraceColourChecked() const override;
    bool TextBoxVisible() const override;
    void HideTextBox() override;
    void OpenTextBox(int x, int y, int width, int height) override;
    void FocusTextBox() override;
    void SetTextBoxFont(const QString& family) override;
    std::string TextBoxText() const override;
    void ClearTextBox() override;
    void MoveTextBoxEdges(int left, int top, int width, int height) override;
    void ShowCanvasSize(int width, int height) override;
    bool EditMenuOffered() const override;
    void OpenEditMenu(int x, int y) override;
    void ShowMessage(const QString& text) override;

    // The tool pane's text style reaches the text being typed.
    void ShowTypingLook(const TypingBoxLook& look);

    TextEntryBox* TextBox() const { return textBox_; }
    // Where the stage's size is shown when its handles change it.
    std::function<void(int width, int height)> CanvasSizeShown;
    // Where a gesture's message is shown.
    std::function<void(const QString& text)> MessageShown;
    // The stage's pop-up menu and whether it is offered now.
    QMenu* EditMenu = nullptr;
    std::function<bool()> EditMenuAllowed;

private:
    void ShowBoxFont();

    QWidget* board_ = nullptr;
    TextEntryBox* textBox_ = nullptr;
    const DrawingToolsPanel* tools_ = nullptr;
    PropertyBoxHooks property_;
    // What the text box shows the typed text in; the face is resolved as the renderer does.
    QString boxFace_;
    bool boxBold_ = false;
    bool boxItalic_ = false;
    int boxPixels_ = 0; // 0: not given yet
};

// Connects the stage board's mouse and key input to the stage editor.
class StageWidget;
struct DesignerState;
struct StageEditState;
void ConnectStageEditing(StageWidget& board, DesignerState& state, StageEditState& edit,
                         BoardStageHost& host);
