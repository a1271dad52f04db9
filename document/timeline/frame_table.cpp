/*
 * Keeps the timeline's frame cells, a table of equal cells used from the first on. HasContent
 * marks frames in use; Selected and Mark highlight them. Appending takes the first empty cell, or
 * adds cells at the right when none is left and may widen the timeline. DrawFrameCells repaints
 * every cell into TimelineCanvasRef and hands the image to the view. AddFrame chains these steps:
 * append, clear marks, select the new frame, redraw.
 */
#include "document/timeline/frame_table.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace {

FrameCell MakeCell(int left, const DesignerState& state) {
    FrameCell cell;
    cell.Rect = RECT{left, 0, left + state.TimelineCellWidth, state.TimelineCellHeight - 1};
    return cell;
}

} // namespace

void SetUpTimeline(DesignerState& state, int canvasWidth) {
    state.TimelineWidth = canvasWidth;
    // A cell width below 2 would never step forward.
    const int step = std::max(1, state.TimelineCellWidth - 1);
    // A step of width - 1 makes neighbours share an edge pixel: width 10 puts cells at 0, 9 and
    // 18.
    for (int x = 0; x <= canvasWidth; x += step) {
        state.FrameTable.push_back(MakeCell(x, state));
    }
}

// Only the leading run of used cells counts; a used cell after an empty one is not counted.
int UsedFrameCount(const DesignerState& state) {
    int count = 0;
    for (const FrameCell& cell : state.FrameTable) {
        if (cell.HasContent == 0) {
            break;
        }
        ++count;
    }
    return count;
}

int AppendFrameCell(DesignerState& state) {
    return AppendFrameCells(state, 1);
}

int AppendFrameCells(DesignerState& state, int count) {
    auto& table = state.FrameTable;
    // Each frame takes the first empty cell; the cells before it are never empty again, so the
    // search goes on from there rather than from the first cell.
    size_t cell = 0;
    int last = 0;
    for (; count > 0; --count) {
        while (cell < table.size() && table[cell].HasContent != 0) {
            ++cell;
        }
        // The table is full, so the remaining count is added as new cells at the end.
        if (cell == table.size()) {
            break;
        }
        table[cell].HasContent = 1;
        // The frame number is one-based: the cell at index 0 is frame 1.
        last = static_cast<int>(++cell);
    }
    if (count <= 0) {
        return last;
    }
    const int widthBefore = state.TimelineWidth;
    table.reserve(table.size() + static_cast<size_t>(count));
    for (; count > 0; --count) {
        // An empty table starts at 0; otherwise the new cell overlaps the last one by one pixel,
        // as in SetUpTimeline.
        const int left =
            table.empty() ? 0 : static_cast<int>(table.back().Rect.left) + state.TimelineCellWidth - 1;
        FrameCell added = MakeCell(left, state);
        added.HasContent = 1;
        table.push_back(added);
        // A cell past the right edge widens the canvas to 50 pixels beyond it.
        if (added.Rect.right > state.TimelineWidth) {
            state.TimelineWidth = added.Rect.right + 50;
        }
    }
    // The view hears of the new width once, after all cells are added.
    if (state.TimelineWidth != widthBefore && state.View != nullptr) {
        state.View->TimelineWidthChanged(state.TimelineWidth);
    }
    return static_cast<int>(table.size());
}

int RefreshTimeline(DesignerState& state, bool noRedraw) {
    const int frame = AppendFrameCell(state);
    if (!noRedraw) {
        DrawFrameCells(state);
    }
    return frame;
}

void SetFrameCount(DesignerState& state, int n) {
    auto& table = state.FrameTable;
    // An out-of-range n does nothing; n equal to the table size only clears the last cell.
    if (n < 1 || static_cast<size_t>(n) > table.size()) {
        return;
    }
    table[static_cast<size_t>(n) - 1].HasContent = 0;
    // Shifts the used cells after n one place left, so the run stays contiguous, and stops at the
    // first cell with HasContent 0 or below.
    for (size_t i = static_cast<size_t>(n); i < table.size(); ++i) {
        if (table[i].HasContent <= 0) {
            break;
        }
        table[i - 1].HasContent = table[i].HasContent;
        table[i].HasContent = 0;
    }
}

void ClearFrameCellMarks(DesignerState& state) {
    for (FrameCell& cell : state.FrameTable) {
        if (cell.HasContent == 0) {
            break;
        }
        // Only cells with HasContent 1 lose their marks.
        if (cell.HasContent == 1) {
            if (cell.Selected == 1) {
                cell.Selected = 0;
            }
            if (cell.Mark == 1) {
                cell.Mark = 0;
            }
        }
    }
}

// Colours are 0x00BBGGRR. A HasContent other than 0 or 1 gives -1, and such a cell is not painted;
// Selected wins over Mark.
int FrameCellColour(const FrameCell& cell) {
    if (cell.HasContent == 0) {
        return 0xFFFFFF;
    }
    if (cell.HasContent != 1) {
        return -1;
    }
    if (cell.Selected == 1) {
        return 0x000000;
    }
    if (cell.Mark == 1) {
        return 0x808080;
    }
    return 0xECECEC;
}

void PaintFrameCell(QPainter& painter, const FrameCell& cell, int colour) {
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.setBrush(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    // A GDI rectangle (left, top, right, bottom) covers right - left pixels across, outline
    // included.
    painter.drawRect(cell.Rect.left, cell.Rect.top, cell.Rect.right - cell.Rect.left - 1,
                     cell.Rect.bottom - cell.Rect.top - 1);
}

void DrawFrameCells(DesignerState& state) {
    const int width = std::max(1, state.TimelineWidth);
    const int height = std::max(1, state.TimelineCellHeight);
    QImage& canvas = state.TimelineCanvasRef;
    // The image is reallocated only when its size changes, but it is cleared to white each time.
    if (canvas.width() != width || canvas.height() != height) {
        canvas = QImage(width, height, QImage::Format_RGB32);
    }
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        for (const FrameCell& cell : state.FrameTable) {
            const int colour = FrameCellColour(cell);
            if (colour >= 0) {
                PaintFrameCell(painter, cell, colour);
            }
        }
    }
    if (state.View != nullptr) {
        state.View->ShowTimeline(canvas);
    }
}

void AddFrame(DesignerState& state) {
    const int frame = RefreshTimeline(state, true);
    ClearFrameCellMarks(state);
    state.CurrentFrame = frame;
    // An append always yields a frame of at least 1, so this index is in range.
    state.FrameTable[static_cast<size_t>(frame) - 1].Selected = 1;
    DrawFrameCells(state);
    // The selection becomes a single 0, which MakeTypingEffect reads as no element selected.
    state.SelectionList.assign(1, 0);
}

std::vector<FrameMenuItem> FrameMenu() {
    return {
        {QStringLiteral("添加帧(&T)"), FrameMenuCommand::AddFrame},
        {QStringLiteral("添加指定帧数…"), FrameMenuCommand::AddFrames},
        {QStringLiteral("插入帧(&C)"), FrameMenuCommand::InsertFrame},
        {QStringLiteral("删除帧(&S)"), FrameMenuCommand::DeleteFrame},
        {QStringLiteral("全部删除(&Q)"), FrameMenuCommand::DeleteAll},
        {QString(), FrameMenuCommand::Separator},
        {QStringLiteral("创建位移补间(&Y)"), FrameMenuCommand::MotionTween},
        {QStringLiteral("创建大小补间(&D)"), FrameMenuCommand::SizeTween},
        {QStringLiteral("生成打字效果"), FrameMenuCommand::TypingEffect},
    };
}
