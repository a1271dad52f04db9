/*
 * Handles the timeline's mouse gestures and the frame commands over the document's FrameTable,
 * where the cell at index i is frame i+1 and HasContent marks used cells. Mouse-down selects one
 * cell and makes it the current frame. Mouse-move while the button is held extends the selection,
 * or previews a Ctrl-drag in red, and mouse-up turns the range into TimelineDragList or shifts the
 * selected element's display range. Cells are painted into TimelineCanvasRef and shown through
 * state.View. The delete, reset and add commands change cells and element ranges and then redraw
 * with DrawFrameCells.
 */
#include "mainwindow/timeline_panel.h"

#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/geometry.h"
#include "document/stage/drawing_switch.h"
#include "document/timeline/frame_table.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Draws one cell in `colour` the way DrawFrameCells draws it.
void PaintCell(DesignerState& state, const FrameCell& cell, int colour) {
    QImage& canvas = state.TimelineCanvasRef;
    // A null canvas turns painting into a no-op; callers still change the cell's flags.
    if (canvas.isNull()) {
        return;
    }
    QPainter painter(&canvas);
    PaintFrameCell(painter, cell, colour);
}

void ShowCanvas(DesignerState& state) {
    if (state.View != nullptr) {
        state.View->ShowTimeline(state.TimelineCanvasRef);
    }
}

// A used cell that is neither current nor covered: dark grey inside the element's range.
void UnselectCell(DesignerState& state, FrameCell& cell) {
    cell.Selected = 0;
    // The colour is derived from the cell's flags, so Selected is cleared before it is asked for.
    PaintCell(state, cell, FrameCellColour(cell));
}

QString FrameText(int frame) {
    return QStringLiteral("帧：") + QString::number(frame);
}

} // namespace

bool PointInCellHitRect(const FrameCell& cell, int x, int y) {
    // For a cell with left 10 and right 20, x from 11 to 19 hits and 10 and 20 miss; the top and
    // bottom edges both count.
    return x >= cell.Rect.left + 1 && x <= cell.Rect.right - 1 && y >= cell.Rect.top && y <= cell.Rect.bottom;
}

int FrameAtPoint(const DesignerState& state, int x, int y) {
    for (size_t i = 0; i < state.FrameTable.size(); ++i) {
        const FrameCell& cell = state.FrameTable[i];
        if (cell.HasContent == 1 && PointInCellHitRect(cell, x, y)) {
            // Frames are 1-based: index 0 returns 1, so 0 can mean no frame.
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void TimelineMouseDown(DesignerState& state, TimelineState& timeline, TimelineHost& host, int x, int y,
                       int keys) {
    int hit = 0;
    // Every used cell is visited. The first cell hit is selected in black, and every other used
    // cell is unselected, including an overlapping later hit.
    for (size_t i = 0; i < state.FrameTable.size(); ++i) {
        FrameCell& cell = state.FrameTable[i];
        if (cell.HasContent != 1) {
            continue;
        }
        if (hit == 0 && PointInCellHitRect(cell, x, y)) {
            cell.Selected = 1;
            PaintCell(state, cell, 0x000000);
            hit = static_cast<int>(i) + 1;
            // The drag list starts as the pressed frame alone; TimelineMouseUp replaces it when a
            // range was dragged.
            state.TimelineDragList = {hit};
        } else {
            UnselectCell(state, cell);
        }
    }
    if (hit > 0) {
        timeline.TimelineDragging = 0;
        timeline.TimelineDragStart = 0;
        const int element = state.SelectionList.empty() ? 0 : state.SelectionList.front();
        // A Ctrl-press (keys exactly 1) inside the previous range, which also lies inside the
        // selected element's display range, starts a range drag. The old low and high ends are
        // kept in TimelineDragStart and TimelineDragLast before they are overwritten below.
        // TimelineLast is read as the low end, as mouse-up leaves it.
        if (state.TimelineLast <= hit && hit <= state.TimelineFirst && element > 0 &&
            state.IsLiveElement(element) && state.Element(element).FirstFrame <= hit &&
            hit <= state.Element(element).LastFrame && keys == 1) {
            timeline.TimelineDragging = 1;
            timeline.TimelineDragStart = state.TimelineLast;
            timeline.TimelineDragLast = state.TimelineFirst;
        }
        // Every hit makes a one-frame range: both ends and the current frame become the pressed
        // frame.
        state.TimelineFirst = hit;
        state.TimelineLast = hit;
        timeline.TimelineDragX = hit;
        state.CurrentFrame = hit;
        const int shown = host.SelectedElement();
        if (host.PropertyBoxVisible()) {
            // The box shows an element only while one is selected; without one it has nothing
            // to show for the new frame either.
            if (state.IsLiveElement(shown) && state.Element(shown).FirstFrame <= hit &&
                hit <= state.Element(shown).LastFrame) {
                // The state index is 1-based within the element: FirstFrame 5 and frame 7 give
                // index 3.
                host.SetSelectedStateIndex(hit - state.Element(shown).FirstFrame + 1);
            } else {
                host.HidePropertyBox();
            }
        } else if (shown > 0) {
            host.RefreshPropertyPanel();
        }
        host.SetStatusText(FrameText(state.CurrentFrame));
    } else {
        // A press on no cell clears the range, which makes TimelineMouseUp return at once.
        state.TimelineFirst = 0;
        state.TimelineLast = 0;
    }
    ShowCanvas(state);
    // The press point stays the reference for every later move's dx.
    timeline.TimelineDragPoint = POINT{x, y};
    timeline.TimelineButtonHeld = 1;
}

void TimelineMouseMove(DesignerState& state, TimelineState& timeline, TimelineHost& host, int x, int y,
                       int /*keys*/) {
    const int dx = x - timeline.TimelineDragPoint.x;
    // With no horizontal change from the press point nothing happens, even if y moved.
    if (dx == 0) {
        return;
    }
    const double width = state.TimelineCellWidth;
    const int pressX = timeline.TimelineDragPoint.x;
    int end = 0;
    if (timeline.TimelineButtonHeld == 1) {
        for (size_t i = 0; i < state.FrameTable.size(); ++i) {
            FrameCell& cell = state.FrameTable[i];
            if (cell.HasContent != 1) {
                continue;
            }
            const int frame = static_cast<int>(i) + 1;
            const double left = cell.Rect.left;
            bool covered = false;
            if (dx > 0) {
                // Dragging right with cell width 10, press at x 100 and dx 25: a cell at left 120
                // gives trunc(20 + 3.33) = 23 <= 25 and 120 − 90 = 30 must exceed kTolerance, so
                // it is covered. A cell at 130 gives 33 and is not.
                covered = std::trunc(left - pressX + width / 3) <= dx && left - (pressX - width) > kTolerance;
            } else {
                // Dragging left covers only cells whose left edge is left of the press point and
                // whose centre lies within |dx| plus kTolerance of it.
                covered = std::abs(std::trunc(left + width / 2 - pressX)) - std::abs(dx) <= kTolerance &&
                          left < pressX;
            }
            if (covered) {
                if (timeline.TimelineDragging == 1) {
                    // During a Ctrl range drag covered cells are only painted red and are not
                    // selected, so CollectSelectedFrames does not list them.
                    PaintCell(state, cell, kDragPreviewColour);
                } else {
                    cell.Selected = 1;
                    PaintCell(state, cell, 0x000000);
                }
                // Dragging right, end becomes the highest covered frame. Dragging left, only
                // covered frames below the current moving end count, and end is the highest of
                // those.
                if (dx > 0 || frame < state.TimelineFirst) {
                    end = std::max(end, frame);
                }
            } else {
                UnselectCell(state, cell);
            }
        }
        ShowCanvas(state);
        if (end > 0) {
            // The status text uses TimelineFirst before this move updates it, so it shows the
            // range as it stood before the move.
            if (state.TimelineFirst > 0 && state.TimelineFirst != state.CurrentFrame) {
                host.SetStatusText(FrameText(state.CurrentFrame) + QStringLiteral("-") +
                                   QString::number(state.TimelineFirst));
            } else {
                host.SetStatusText(FrameText(state.CurrentFrame));
            }
            state.TimelineFirst = end;
        }
    } else {
        // With no button held, the frame under the pointer only drives the hint below.
        end = FrameAtPoint(state, x, y);
    }
    // end − 1 indexes the cell of frame end. The hint appears only while the pointer is inside
    // that cell's hit rectangle, not merely when a cell was covered.
    if (end > 0 && PointInCellHitRect(state.FrameTable[static_cast<size_t>(end) - 1], x, y)) {
        DrawFrameCells(state);
        QImage& canvas = state.TimelineCanvasRef;
        if (!canvas.isNull()) {
            QPainter painter(&canvas);
            painter.setPen(Qt::black);
            // The frame number is drawn 15 pixels right of the pointer at the top of a freshly
            // drawn timeline, and the hint timer started next is what clears it.
            painter.drawText(x + 15, 2 + painter.fontMetrics().ascent(), QString::number(end));
        }
        ShowCanvas(state);
        host.StartHintTimer(1000);
    }
}

void TimelineMouseUp(DesignerState& state, TimelineState& timeline, TimelineHost& /*host*/, int /*x*/,
                     int /*y*/, int /*keys*/) {
    timeline.TimelineButtonHeld = 0;
    // TimelineLast 0 means the press hit no cell, so neither the list nor any element changes.
    if (state.TimelineLast == 0) {
        return;
    }
    timeline.TimelineReleaseFrame = state.TimelineFirst;
    // After a plain drag the ends are ordered low to high and every frame between them goes into
    // TimelineDragList: TimelineLast 8 and TimelineFirst 5 swap to 5 and 8 and give 5, 6, 7, 8.
    if (state.TimelineLast != state.TimelineFirst && timeline.TimelineDragging == 0) {
        if (state.TimelineLast > state.TimelineFirst) {
            std::swap(state.TimelineLast, state.TimelineFirst);
        }
        state.TimelineDragList.clear();
        for (int f = state.TimelineLast; f <= state.TimelineFirst; ++f) {
            state.TimelineDragList.push_back(f);
        }
    }
    if (timeline.TimelineDragStart > 0) {
        // delta is how far the release frame lies from the pressed frame: press at 10 and release
        // at 13 give 3.
        const int delta = timeline.TimelineReleaseFrame - timeline.TimelineDragX;
        const int element = state.SelectionList.empty() ? 0 : state.SelectionList.front();
        if (delta != 0 && element > 0 && state.IsLiveElement(element)) {
            ElementRecord& record = state.Element(element);
            // A press on the element's last frame moves only its end, and a press on its first
            // frame only its start. A press inside a previous range equal to the element's whole
            // range moves both ends by delta.
            if (timeline.TimelineDragX == record.LastFrame) {
                SetElementDisplayRange(state, element, 0, record.LastFrame + delta);
            } else if (timeline.TimelineDragX == record.FirstFrame) {
                SetElementDisplayRange(state, element, record.FirstFrame + delta, 0);
            } else if (timeline.TimelineDragStart == record.FirstFrame &&
                       timeline.TimelineDragLast == record.LastFrame) {
                SetElementDisplayRange(state, element, record.FirstFrame + delta, record.LastFrame + delta);
            }
            // The element's new range is marked without a redraw, because DrawFrameCells follows.
            MarkFrameRange(state, record.FirstFrame, record.LastFrame, true);
        }
        DrawFrameCells(state);
    }
}

void MarkFrameRange(DesignerState& state, int first, int last, bool noRedraw) {
    for (size_t i = 0; i < state.FrameTable.size(); ++i) {
        FrameCell& cell = state.FrameTable[i];
        // The walk stops at the first unused cell, so cells after a gap are neither marked nor
        // cleared.
        if (cell.HasContent == 0) {
            break;
        }
        const int frame = static_cast<int>(i) + 1;
        cell.Mark = (first <= frame && frame <= last) ? 1 : 0;
    }
    if (!noRedraw) {
        DrawFrameCells(state);
    }
}

std::vector<int> CollectSelectedFrames(const DesignerState& state) {
    std::vector<int> frames;
    for (size_t i = 0; i < state.FrameTable.size(); ++i) {
        const FrameCell& cell = state.FrameTable[i];
        if (cell.HasContent == 0) {
            break;
        }
        if (cell.Selected == 1) {
            frames.push_back(static_cast<int>(i) + 1);
        }
    }
    return frames;
}

void DeleteFramesFromElements(DesignerState& state, int first, int count) {
    DrawingOff(state);
    // Slots are walked from the highest number down to 1.
    for (int n = static_cast<int>(state.ElementList.size()); n >= 1; --n) {
        // A released slot keeps its last range; releasing it again would list it twice as free.
        if (!state.IsLiveElement(n)) {
            continue;
        }
        ElementRecord& record = state.Element(n);
        const int length = record.LastFrame - record.FirstFrame + 1;
        // Only elements starting at or after first change. Deleting 3 frames from 5 (frames 5 to
        // 7) moves 10..12 to 7..9, releases 6..8 (length 3) and turns 6..12 into 5..9. An element
        // starting at 4 keeps its range.
        if (record.FirstFrame < first) {
            continue;
        }
        if (record.FirstFrame > first + count - 1) {
            record.FirstFrame -= count;
            record.LastFrame -= count;
        } else if (length <= count) {
            ReleaseElementSlot(state, n);
        } else {
            record.FirstFrame = first;
            record.LastFrame -= count;
        }
    }
    DrawingOn(state);
}

void DeleteFrames(DesignerState& state, platform::UiServices& ui) {
    const std::vector<int> frames = CollectSelectedFrames(state);
    if (frames.empty()) {
        ui.MessageBox(QStringLiteral("请选择要删除的帧"), 0, QString());
        return;
    }
    if (frames.size() == 1) {
        // With one selected cell, the current frame is the frame taken out of the elements.
        SetFrameCount(state, state.CurrentFrame);
        DeleteFramesFromElements(state, state.CurrentFrame, 1);
    } else {
        // SetFrameCount is called once per selected frame, from the highest frame down.
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
            SetFrameCount(state, *it);
        }
        // The elements lose as many frames as were selected, counted from the lowest selected
        // frame.
        DeleteFramesFromElements(state, frames.front(), static_cast<int>(frames.size()));
    }
    DrawFrameCells(state);
}

void ResetFrameCells(DesignerState& state) {
    for (size_t i = 0; i < state.FrameTable.size(); ++i) {
        FrameCell& cell = state.FrameTable[i];
        // Index 0 is frame 1, and it alone stays used and selected.
        const short first = i == 0 ? 1 : 0;
        cell.HasContent = first;
        cell.Selected = first;
        cell.Mark = 0;
    }
    state.CurrentFrame = 1;
}

void DeleteAllFrames(DesignerState& state, int playState) {
    // Any non-zero play state leaves cells and document unchanged.
    if (playState != 0) {
        return;
    }
    ResetFrameCells(state);
    DrawFrameCells(state);
    ClearDocument(state);
}

int AddFramesPrompt(DesignerState& state, platform::UiServices& ui) {
    QString answer;
    if (!ui.InputBox(QStringLiteral("输入欲添加帧数："), QString(), QString(), answer)) {
        return 0;
    }
    bool ok = false;
    // An answer that does not parse counts as 0 frames, and 25000 is capped at kMaxFramesPerPrompt
    // (10000).
    const int n = std::min(answer.trimmed().toInt(&ok), kMaxFramesPerPrompt);
    const int count = ok ? n : 0;
    AppendFrameCells(state, count);
    DrawFrameCells(state);
    // The selection becomes the single entry 0.
    state.SelectionList = {0};
    return std::max(count, 0);
}
