#pragma once
// The property pane 外形框_属性窗: its title bar and close label, the group 分组框2 whose container
// 外形框_容器 scrolls the property box 外形框_属性 with the picture, shape and text frames, and the
// canvas group 分组框1. The controls inside are the PropertyPanel's; the pane makes the frames,
// lays them out for the window's size, shows the box while an element is selected and keeps the
// shape frame's size that drafts record.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

#include <QSize>

#include <functional>

class PaneTitleLabel;
class PropertyPanel;
class QFrame;
class QGroupBox;
class QObject;
class QScrollBar;
class QWidget;

class PropertyFrame {
public:
    // Builds the pane on `desktop`, hidden box and frames included, and its PropertyPanel (a child
    // of `panelParent`). `close` runs when the close label is clicked.
    PropertyFrame(QWidget* desktop, DesignerState& state, platform::UiServices& ui,
                  std::function<void()> close, QObject* panelParent);

    QFrame* Frame() const { return pane_; }
    PaneTitleLabel* Title() const { return title_; }
    QWidget* CloseLabel() const { return close_; }
    // Null once released.
    PropertyPanel* Panel() const { return panel_; }
    // Deletes the panel before the state it edits goes; its boxes, deleted later with the
    // window, no longer reach it.
    void ReleasePanel();

    // Lays the pane out under the timeline strip (`stripHeight` high) of a client area of size
    // `client`: the pane as high as the window allows, the group, the container and its scroll
    // bar within it, the kind frames in one place under the common rows, the canvas group below.
    void Layout(QSize client, int stripHeight);
    // The box at its place in the container before the first layout.
    void PlaceBox();

    // The property box shows an element only while one is selected.
    bool BoxVisible() const;
    void HideBox();
    // Shows the box with the first selected element when it is one in use.
    void ShowSelectedElement(const DesignerState& state);

    // The shape frame's size as drafts record it, and a draft's size taken for the next save; the
    // frame itself stays inside the box.
    QSize RecordedShapeBox() const { return shapeBoxRecorded_; }
    void TakeRecordedShapeBox(int width, int height);

private:
    QFrame* pane_ = nullptr;           // 外形框_属性窗
    PaneTitleLabel* title_ = nullptr;  // 标签_标题栏3
    QWidget* close_ = nullptr;         // 标签_标题栏4
    QGroupBox* group_ = nullptr;       // 分组框2
    QFrame* container_ = nullptr;      // 外形框_容器
    QFrame* box_ = nullptr;            // 外形框_属性
    QScrollBar* scroll_ = nullptr;     // 纵向滚动条1
    QFrame* pictureBox_ = nullptr;     // the picture-only rows
    QFrame* shapeBox_ = nullptr;       // 外形框_图形
    QFrame* textBox_ = nullptr;        // 外形框_文本
    QGroupBox* canvasGroup_ = nullptr; // 分组框1
    QSize shapeBoxRecorded_;           // the size drafts record for 外形框_图形
    PropertyPanel* panel_ = nullptr;   // the controls of the pane
};
