#pragma once
// The stage host of the main window: the board's pointer, the tool pane's boxes, and the
// property box through the window's own routines.

#include "mainwindow/stage/stage_host.h"

#include <functional>

class DrawingToolsPanel;
class QWidget;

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

private:
    QWidget* board_ = nullptr;
    const DrawingToolsPanel* tools_ = nullptr;
    PropertyBoxHooks property_;
};

// Connects the stage board's mouse and key input to the stage editor.
class StageWidget;
struct DesignerState;
struct StageEditState;
void ConnectStageEditing(StageWidget& board, DesignerState& state, StageEditState& edit, StageHost& host);
