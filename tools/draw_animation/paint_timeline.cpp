// The painting window's timeline: frame cells, their selection and the frame commands.
#include "tools/draw_animation/paint_session.h"

#include "tools/draw_animation/paint_session_detail.h"

#include <algorithm>

using paint_detail::TextNumber;
using paint_detail::Valid;

namespace {

// The fill colour follows the state: white for a free cell, grey for a frame, black for a selected
// frame. The clamp keeps any other state inside the three-entry table.
void DrawCell(PaintCanvas& canvas, const struct PaintFrameCell& cell) {
    static constexpr int colours[3] = {0xFFFFFF, 0xC0C0C0, 0x000000};
    canvas.BrushType = 1;
    canvas.BrushColour = colours[std::clamp(cell.State, 0, 2)];
    canvas.Rectangle(cell.Rect.left, cell.Rect.top, cell.Rect.right, cell.Rect.bottom);
}

// Draws straight onto the visible timeline without touching its back buffer; the next
// RedrawDrawTimeline rebuilds the timeline from the cell states.
void DrawCellNow(PaintSession& s, const struct PaintFrameCell& cell) {
    DrawCell(s.Timeline, cell);
    s.Host.TimelineChanged();
}

// `first` is 1-based and count is capped at the frames left from there: with 5 frames, first 4 and
// count 3, only 2 are erased.
void RemoveFrames(PaintSession& s, int first, int count) {
    const auto begin = s.Frames.begin() + (first - 1);
    s.Frames.erase(begin, begin + std::min(count, FrameCount(s) - first + 1));
}

} // namespace

// ---- Timeline ----

void BuildPaintTimelineCells(PaintSession& s) {
    s.Timeline.Clear();
    s.Cells.clear();
    const int height = s.Timeline.Height();
    // Cells are 8 pixels wide but 7 apart, so neighbours share a border. With the default width of
    // 610, x runs 0, 7, …, 602, giving 87 cells.
    for (int x = 0; x <= s.Timeline.Width() - 8; x += 7) {
        struct PaintFrameCell cell;
        cell.Rect = RECT{x, 0, x + 8, height - 1};
        DrawCell(s.Timeline, cell);
        s.Cells.push_back(cell);
    }
    s.Host.TimelineChanged();
}

// Frames occupy a leading run of cells, because RemovePaintCell closes gaps. The first free cell
// is therefore the one right after the last frame.
void UpdateDrawFrames(PaintSession& s) {
    for (struct PaintFrameCell& cell : s.Cells) {
        if (cell.State == 0) {
            cell.State = 1;
            return;
        }
    }
    // Only when every cell is in use is a new cell added. It is not drawn here; RedrawDrawTimeline
    // paints it.
    const int height = s.Timeline.Height();
    struct PaintFrameCell cell;
    cell.State = 1;
    // With the last cell at left 602, the new cell spans 609 to 617. That passes 610, so both
    // timeline canvases widen to 667.
    const int left = s.Cells.empty() ? 0 : s.Cells.back().Rect.left + 7;
    cell.Rect = RECT{left, 0, left + 8, height - 1};
    s.Cells.push_back(cell);
    if (cell.Rect.right > s.Timeline.Width()) {
        s.Timeline.SetSize(cell.Rect.right + 50, height);
        s.TimelineBack.SetSize(cell.Rect.right + 50, height);
        s.Host.TimelineChanged();
    }
}

// The cells are redrawn on the back buffer and copied in one step, so the visible timeline never
// shows a half-drawn state.
void RedrawDrawTimeline(PaintSession& s) {
    s.TimelineBack.Clear();
    for (const struct PaintFrameCell& cell : s.Cells) {
        DrawCell(s.TimelineBack, cell);
    }
    s.Timeline.CopyFrom(s.TimelineBack);
    s.Host.TimelineChanged();
}

void ClearPaintCellSelection(PaintSession& s) {
    for (struct PaintFrameCell& cell : s.Cells) {
        if (cell.State == 2) {
            cell.State = 1;
        }
    }
}

// The scan stops at the first free cell, relying on frames being a leading run. Results are
// 1-based frame numbers in ascending order.
std::vector<int> CollectSelectedDrawCells(const PaintSession& s) {
    std::vector<int> selected;
    for (size_t i = 0; i < s.Cells.size() && s.Cells[i].State > 0; ++i) {
        if (s.Cells[i].State == 2) {
            selected.push_back(static_cast<int>(i) + 1);
        }
    }
    return selected;
}

// Later used states move down one place so the run stays unbroken and selections stay with their
// frames. States 1,2,2,1,0 with n = 2 become 1,2,1,0,0.
void RemovePaintCell(PaintSession& s, int n) {
    if (n < 1 || n > static_cast<int>(s.Cells.size())) {
        return;
    }
    s.Cells[static_cast<size_t>(n) - 1].State = 0;
    for (size_t j = static_cast<size_t>(n); j < s.Cells.size() && s.Cells[j].State > 0; ++j) {
        s.Cells[j - 1].State = s.Cells[j].State;
        s.Cells[j].State = 0;
    }
}

// The 1-pixel horizontal inset keeps a press on a shared border from hitting two cells. Free cells
// cannot be selected, and any selected cell outside the press is deselected.
void PaintTimelineMouseDown(PaintSession& s, int x, int y) {
    int hit = 0;
    for (size_t i = 0; i < s.Cells.size(); ++i) {
        struct PaintFrameCell& cell = s.Cells[i];
        const bool inside = x >= cell.Rect.left + 1 && x <= cell.Rect.right - 1 && y >= cell.Rect.top &&
                            y <= cell.Rect.bottom;
        if (inside && cell.State > 0) {
            cell.State = 2;
            DrawCellNow(s, cell);
            hit = static_cast<int>(i) + 1;
        } else if (!inside && cell.State == 2) {
            cell.State = 1;
            DrawCellNow(s, cell);
        }
    }
    if (hit > 0) {
        // A click on the frame's own cell stores unsaved strokes too, rather than dropping them.
        if (s.CurrentFrame != hit || s.Unstored) {
            ModifyDrawFrame(s);
        }
        s.CurrentFrame = hit;
        RefreshDrawCanvas(s, hit);
        // The delay box shows the clicked frame's own delay, so a later store writes it back
        // unchanged.
        s.Host.SetDelayText(QString::number(s.Frames[static_cast<size_t>(hit) - 1].Delay));
        s.Host.SetCurrentFrameText(QString::number(hit));
    } else {
        // A press outside every used cell leaves no current frame; Insert and Modify then ask for
        // a choice first.
        s.CurrentFrame = 0;
        s.Host.SetCurrentFrameText("0");
    }
    s.TimelinePoint = POINT{x, y};
    // Arms the drag selection that PaintTimelineMouseMove handles until the release.
    s.TimelineDrag = 1;
}

// Selects by drag without changing the current frame. m is the offset from the press to a cell's
// centre. Pressing at 20 and dragging to 40 (dx 20) selects cells at left 14 and 35, but not those
// at 7 or 42.
void PaintTimelineMouseMove(PaintSession& s, int x, int /*y*/) {
    if (s.TimelineDrag != 1) {
        return;
    }
    const POINT p = s.TimelinePoint;
    const int dx = x - p.x;
    for (struct PaintFrameCell& cell : s.Cells) {
        if (cell.State <= 0) {
            continue;
        }
        const int m = cell.Rect.left + 8 / 2 - p.x;
        bool selected;
        if (dx > 0) {
            // Dragging right requires the centre to lie no more than dx past the press and the
            // cell's left edge to be more than 8 pixels left of the press or further right.
            selected = m <= dx && cell.Rect.left - (p.x - 8) > 0;
        } else {
            // Dragging left from 20 to 5 selects cells at left 7 and 14 but not 0, whose centre is
            // 16 away, or 21, which starts right of the press.
            selected = std::abs(m) - std::abs(dx) <= 0 && cell.Rect.left < p.x;
        }
        cell.State = selected ? 2 : 1;
        DrawCell(s.Timeline, cell);
    }
    s.Host.TimelineChanged();
}

void PaintTimelineMouseUp(PaintSession& s) {
    s.TimelineDrag = 0;
}

// Only cells that stand for existing frames get the delay; the text is read once for all of them.
void ApplyFrameDelay(PaintSession& s) {
    const int delay = TextNumber(s.Host.DelayText());
    for (int n : CollectSelectedDrawCells(s)) {
        if (Valid(s, n)) {
            s.Frames[static_cast<size_t>(n) - 1].Delay = delay;
        }
    }
}

void RunFrameCommand(PaintSession& s, FrameCommand command) {
    switch (command) {
    case FrameCommand::AddCanvas:
        AppendDrawFrame(s, false);
        break;
    case FrameCommand::AddEmpty:
        AppendDrawFrame(s, true);
        break;
    case FrameCommand::InsertCanvas:
    case FrameCommand::InsertEmpty:
        // Insert and Modify need a current frame; with none, only a message box is shown.
        if (s.CurrentFrame == 0) {
            s.Ui.MessageBox("清选择插入位置", 0, QString());
        } else {
            InsertDrawFrame(s, s.CurrentFrame, command == FrameCommand::InsertEmpty);
        }
        break;
    case FrameCommand::Delete:
        DeletePaintFrames(s);
        break;
    case FrameCommand::Modify:
        if (s.CurrentFrame == 0) {
            s.Ui.MessageBox("清选择要修改的帧", 0, QString());
        } else {
            ModifyDrawFrame(s);
        }
        break;
    }
}

// Delete removes the selected frames, then picks which frame the canvas shows.
void DeletePaintFrames(PaintSession& s) {
    const std::vector<int> selected = CollectSelectedDrawCells(s);
    if (selected.empty()) {
        s.Ui.MessageBox("请选择要删除的帧", 0, QString());
        return;
    }
    // The selected cells go (a run), which need not hold the current frame: a drag selects
    // without changing it, and a click outside the cells leaves none current.
    const int first = selected.front();
    const int count = static_cast<int>(selected.size());
    // Cells are removed from the highest number down, so each removal's downward shift never moves
    // a cell that is still to be removed.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        RemovePaintCell(s, *it);
    }
    RemoveFrames(s, first, count);
    const int remaining = FrameCount(s);
    if (remaining == 0) {
        s.CurrentFrame = 0;
    } else if (s.CurrentFrame == 0 || (s.CurrentFrame >= first && s.CurrentFrame < first + count)) {
        // The canvas showed a deleted frame: show the one now in its place, so that the next
        // store does not write the deleted picture over a neighbour.
        s.CurrentFrame = std::min(first, remaining);
        RefreshDrawCanvas(s, s.CurrentFrame);
    } else if (s.CurrentFrame >= first + count) {
        s.CurrentFrame -= count;
    }
    // After a single deletion, the cell of the frame now current is shown selected again.
    if (count == 1 && s.CurrentFrame > 0) {
        s.Cells[static_cast<size_t>(s.CurrentFrame) - 1].State = 2;
    }
    s.Host.SetCurrentFrameText(QString::number(s.CurrentFrame));
    RedrawDrawTimeline(s);
}
