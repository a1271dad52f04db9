#pragma once
// The frames of the animation as cells of the timeline: cell n is frame n, the leading cells
// with HasContent 1 are the frames, the cells behind them fill the rest of the timeline canvas.

#include "document/designer_state.h"

#include <QString>

#include <vector>

class QPainter;

// Builds the empty table of a timeline canvas `canvasWidth` wide: one cell for every x from 0 to
// the width in steps of TimelineCellWidth - 1 (cells overlap by one pixel column). Sets
// TimelineWidth and draws nothing.
void SetUpTimeline(DesignerState& state, int canvasWidth);

// The number of frames: the cells before the first cell whose HasContent is 0.
int UsedFrameCount(const DesignerState& state);

// Adds one frame at the end of the animation (the first empty cell, or a new cell) and returns
// its number. Widens the timeline canvas when a new cell passes its right edge. Draws nothing.
int AppendFrameCell(DesignerState& state);

// Adds `count` frames exactly as `count` calls of AppendFrameCell do, in one pass over the table,
// and tells the view of the canvas width once, at the end. Returns the number of the last frame
// added (0 when `count` is 0 or below).
int AppendFrameCells(DesignerState& state, int count);

// AppendFrameCell, then DrawFrameCells unless `noRedraw`.
int RefreshTimeline(DesignerState& state, bool noRedraw = false);

// Removes frame n from the run of frames: only HasContent moves. A cell number outside the
// table changes nothing.
void SetFrameCount(DesignerState& state, int n);

// Clears Selected and Mark in the cells of the frames.
void ClearFrameCellMarks(DesignerState& state);

// Fill colour (0x00BBGGRR) of a cell; -1 for a cell that is not drawn.
int FrameCellColour(const FrameCell& cell);

// Draws one cell filled with `colour` (0x00BBGGRR) inside the timeline's grey outline.
void PaintFrameCell(QPainter& painter, const FrameCell& cell, int colour);

// Draws every cell into TimelineCanvasRef and hands it to the view.
void DrawFrameCells(DesignerState& state);

// "添加帧(&T)": adds a frame, makes it current and the only selected cell, empties the selection.
void AddFrame(DesignerState& state);

// The timeline's right-button menu, which is the menu "帧编辑(&Z)".
enum class FrameMenuCommand {
    Separator,
    AddFrame,     // 添加帧(&T)
    AddFrames,    // 添加指定帧数…
    InsertFrame,  // 插入帧(&C)
    DeleteFrame,  // 删除帧(&S)
    DeleteAll,    // 全部删除(&Q)
    MotionTween,  // 创建位移补间(&Y)
    SizeTween,    // 创建大小补间(&D)
    TypingEffect, // 生成打字效果
};

struct FrameMenuItem {
    QString Caption; // empty for the separator
    FrameMenuCommand Command = FrameMenuCommand::Separator;
};

// The items in their order; the main window pops them up at the mouse on a right-button release
// over the timeline (ShowFrameMenu) and runs the chosen command.
std::vector<FrameMenuItem> FrameMenu();
