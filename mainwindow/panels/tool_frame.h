#pragma once
// The tool pane 外形框_工具窗: its title bar and close label, and the tab 工具 of 选择夹1 with the
// tool boxes and the drawing style (DrawingToolsPanel), the frame rate list 组合框_帧率 and the box
// 循环播放, and the option groups 文本, 路径 and 图案 in one place under them, each shown with its
// tool; the setting controls inside are the ToolPanel's. The pane lays itself out at the window's
// right edge.

#include "document/designer_state.h"
#include "mainwindow/stage/stage_edit_state.h"
#include "mainwindow/stage/stage_host.h"
#include "platform/ui/dialog_services.h"

#include <QSize>

#include <functional>
#include <memory>

class DrawingToolsPanel;
class PaneTitleLabel;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QObject;
class QTabWidget;
class QWidget;
class ToolPanel;

class ToolFrame {
public:
    // Builds the pane on `desktop` with its drawing tools (which act on the stage through `host`)
    // and its ToolPanel (a child of `panelParent`); no option group shows at start. `close` runs
    // when the close label is clicked.
    ToolFrame(QWidget* desktop, DesignerState& state, StageEditState& edit, StageHost& host,
              platform::UiServices& ui, std::function<void()> close, QObject* panelParent);
    ~ToolFrame();
    ToolFrame(const ToolFrame&) = delete;
    ToolFrame& operator=(const ToolFrame&) = delete;

    QFrame* Frame() const { return pane_; }
    PaneTitleLabel* Title() const { return title_; }
    QWidget* CloseLabel() const { return close_; }
    DrawingToolsPanel& DrawingTools() const { return *drawingTools_; }
    // Null once released.
    ToolPanel* Panel() const { return panel_; }
    // Deletes the panel before the state it edits goes; its boxes, deleted later with the
    // window, no longer reach it.
    void ReleasePanel();
    QComboBox* FrameRateBox() const { return frameRate_; } // 组合框_帧率
    QCheckBox* LoopBox() const { return loop_; }           // 选择框_循环
    QComboBox* FontBox() const { return fontBox_; }        // 组合框_字体
    QLineEdit* MinSegmentBox() const;                      // 编辑框1

    // At the right edge of a client area `clientWidth` wide, under the timeline strip
    // (`stripHeight` high); the option groups under the last row every tool has.
    void Layout(int clientWidth, int stripHeight);

private:
    // Where the option groups lie, one over the other: under the box 显示到最后帧.
    int OptionGroupTop() const;

    QFrame* pane_ = nullptr;                          // 外形框_工具窗
    PaneTitleLabel* title_ = nullptr;                 // 标签_标题栏1
    QWidget* close_ = nullptr;                        // 标签_标题栏2
    QTabWidget* tabs_ = nullptr;                      // 选择夹1
    std::unique_ptr<DrawingToolsPanel> drawingTools_; // the tool boxes and the style group
    QComboBox* frameRate_ = nullptr;                  // 组合框_帧率
    QCheckBox* loop_ = nullptr;                       // 选择框_循环
    QGroupBox* textGroup_ = nullptr;                  // 分组框_文本
    QGroupBox* pathGroup_ = nullptr;                  // 分组框_路径
    QGroupBox* patternGroup_ = nullptr;               // 分组框_图案
    QComboBox* fontBox_ = nullptr;                    // 组合框_字体
    ToolPanel* panel_ = nullptr;                      // the setting controls of the pane
};
