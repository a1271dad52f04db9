#pragma once
// The timeline's mouse handling and the frame commands of the menu 帧编辑(&Z) that belong to the
// main window. No widgets here: the window hands in mouse points in timeline pixels and shows
// what the host is told, so tests drive the same code with plain numbers.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

#include <QString>

#include <vector>

// The timeline's own variables. The range itself is the document's: TimelineFirst is its moving
// end (after the release the higher frame), TimelineLast its anchor (after the release the lower
// frame); 0 when there is none.
struct TimelineState {
    short TimelineDragging = 0; // a Ctrl-drag of an element's display range is under way
    int TimelineDragStart = 0;  // range (low, high) at the start of a Ctrl-drag; 0 when none
    int TimelineDragLast = 0;
    int TimelineDragX = 0; // frame pressed at mouse-down
    POINT TimelineDragPoint{0, 0};
    int TimelineButtonHeld = 0;
    int TimelineReleaseFrame = 0;
};

// What the timeline needs of the window around it.
class TimelineHost {
public:
    virtual ~TimelineHost() = default;
    virtual void SetStatusText(const QString& /*text*/) {}
    // Whether the property box 外形框_属性 is shown, and the element it shows.
    virtual bool PropertyBoxVisible() const { return false; }
    virtual int SelectedElement() const { return 0; }
    virtual void SetSelectedStateIndex(int /*index*/) {}
    virtual void HidePropertyBox() {}
    virtual void RefreshPropertyPanel() {}
    // The frame-number hint: drawn on the timeline, and the timer that takes it away again.
    virtual void StartHintTimer(int /*milliseconds*/) {}
};

// Whether (x, y) lies in the hit rectangle of `cell`: its rectangle one pixel narrower on the
// left and on the right, edges included.
bool PointInCellHitRect(const FrameCell& cell, int x, int y);

// The used frame whose hit rectangle holds (x, y), or 0.
int FrameAtPoint(const DesignerState& state, int x, int y);

// Keys as the mouse handlers take them: 1 Ctrl, 2 Shift, 4 Alt, added.
void TimelineMouseDown(DesignerState& state, TimelineState& timeline, TimelineHost& host, int x, int y,
                       int keys);
void TimelineMouseMove(DesignerState& state, TimelineState& timeline, TimelineHost& host, int x, int y,
                       int keys);
void TimelineMouseUp(DesignerState& state, TimelineState& timeline, TimelineHost& host, int x, int y,
                     int keys);

// Marks the used frames first..last as the selected element's range (dark grey).
void MarkFrameRange(DesignerState& state, int first, int last, bool noRedraw = false);

// The frames of the selected cells, from frame 1 up to the first spare cell.
std::vector<int> CollectSelectedFrames(const DesignerState& state);

// Takes `count` frames from `first` on out of every element's display range; an element that lay
// only inside them is released. Released slots are passed over.
void DeleteFramesFromElements(DesignerState& state, int first, int count);

// "删除帧(&S)".
void DeleteFrames(DesignerState& state, platform::UiServices& ui);

// Cell 1 used and current, every other cell cleared.
void ResetFrameCells(DesignerState& state);

// "全部删除(&Q)": only while nothing plays (playState 0).
void DeleteAllFrames(DesignerState& state, int playState);

// "添加指定帧数…". Returns the number of frames added.
int AddFramesPrompt(DesignerState& state, platform::UiServices& ui);

// Most frames one prompt adds; a larger answer is taken as this many.
inline constexpr int kMaxFramesPerPrompt = 10000;

// The red colour of a cell covered by a Ctrl-drag (window form).
inline constexpr int kDragPreviewColour = 0x0000FF;
