#include "tools/draw_animation/paint_session.h"

#include "document/elements/element_slots.h"
#include "document/pictures/picture_loading.h"
#include "platform/files/whole_file.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>

PaintClipboardStore& PaintClipboard() {
    static PaintClipboardStore store;
    return store;
}

namespace {

int TextNumber(const QString& text) {
    return text.trimmed().toInt(); // no number: 0
}

int DistanceOf(int x1, int y1, int x2, int y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void Widen(RECT& r, int x, int y) {
    r.left = std::min<LONG>(r.left, x);
    r.top = std::min<LONG>(r.top, y);
    r.right = std::max<LONG>(r.right, x);
    r.bottom = std::max<LONG>(r.bottom, y);
}

RECT NormalisedBounds(const PaintShape& shape) {
    RECT r{shape.Left, shape.Top, shape.Right, shape.Bottom};
    if (shape.Kind == ShapePicture) {
        r.right = shape.Left + shape.Right;
        r.bottom = shape.Top + shape.Bottom;
    }
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

bool Valid(const PaintSession& s, int n) {
    return n >= 1 && n <= FrameCount(s);
}

PaintCanvas& Target(PaintSession& s, int target) {
    return target == 0 ? s.BackBuffer : (target == 1 ? s.Snapshot : s.Scratch);
}

void DrawShape(PaintSession& s, const PaintShape& shape, int target) {
    PaintCanvas& c = Target(s, target);
    switch (shape.Kind) {
    case ShapeEllipse:
        c.Ellipse(shape.Left, shape.Top, shape.Right, shape.Bottom);
        break;
    case ShapeRectangle:
        c.Rectangle(shape.Left, shape.Top, shape.Right, shape.Bottom);
        break;
    case ShapeLine:
        c.Line(shape.Left, shape.Top, shape.Right, shape.Bottom);
        break;
    case ShapePolygon:
        c.Polygon(shape.Points);
        break;
    case ShapeFreehand:
        c.Polyline(shape.Points);
        break;
    case ShapePicture:
        c.DrawPicture(shape.Picture, shape.Left, shape.Top, shape.Right, shape.Bottom);
        break;
    case ShapeArrow:
        c.Line(shape.Left, shape.Top, shape.Right, shape.Bottom);
        DrawCanvasArrowHead(s, shape.Left, shape.Top, shape.Right - shape.Left, shape.Bottom - shape.Top,
                            target);
        break;
    case ShapeText:
        c.Text(shape.Left, shape.Top, shape.Text);
        break;
    default:
        break;
    }
}

void DrawCell(PaintCanvas& canvas, const struct PaintFrameCell& cell) {
    static constexpr int colours[3] = {0xFFFFFF, 0xC0C0C0, 0x000000};
    canvas.BrushType = 1;
    canvas.BrushColour = colours[std::clamp(cell.State, 0, 2)];
    canvas.Rectangle(cell.Rect.left, cell.Rect.top, cell.Rect.right, cell.Rect.bottom);
}

void DrawCellNow(PaintSession& s, const struct PaintFrameCell& cell) {
    DrawCell(s.Timeline, cell);
    s.Host.TimelineChanged();
}

bool MoveOrText(const PaintSession& s) {
    return s.CheckedTool == ToolMove || s.CheckedTool == ToolText;
}

void RemoveFrames(PaintSession& s, int first, int count) {
    const auto begin = s.Frames.begin() + (first - 1);
    s.Frames.erase(begin, begin + std::min(count, FrameCount(s) - first + 1));
}

} // namespace

PaintSession::PaintSession(PaintHost& host, platform::UiServices& ui) : Host(host), Ui(ui) {}

int FrameCount(const PaintSession& s) {
    return static_cast<int>(s.Frames.size());
}

void PresentDrawCanvas(PaintSession& s) {
    s.Canvas.CopyFrom(s.BackBuffer);
    s.Host.CanvasChanged();
}

void SnapshotPaintCanvas(PaintSession& s) {
    s.Snapshot.CopyFrom(s.Canvas);
}

void RestorePaintSnapshot(PaintSession& s) {
    s.BackBuffer.CopyFrom(s.Snapshot);
}

void CommitPaintCanvas(PaintSession& s) {
    s.BackBuffer.CopyFrom(s.Canvas);
}

// ---- Frames ----

void DrawWindowCreated(PaintSession& s) {
    s.BackBuffer.CopyAttributes(s.Canvas);
    s.Snapshot.CopyAttributes(s.Canvas);
    s.Scratch.CopyAttributes(s.Canvas);
    s.Scratch.Background = kScratchBackground;
    s.Scratch.Clear();
    s.TimelineBack.CopyAttributes(s.Timeline);
    s.Shapes.assign(1, PaintShape{});
    s.EraserSize = 5;
    s.CellWidth = 8;
    BuildPaintTimelineCells(s);
    s.CurrentFrame = 0;
    AppendDrawFrame(s, true);
}

void AppendDrawFrame(PaintSession& s, bool empty) {
    PaintFrame frame;
    if (empty) {
        s.Snapshot.Clear();
        frame.Picture = s.Snapshot.Picture();
    } else {
        frame.Picture = s.BackBuffer.Picture();
    }
    frame.Delay = TextNumber(s.Host.DelayText());
    s.Frames.push_back(std::move(frame));
    const int n = FrameCount(s);
    UpdateDrawFrames(s);
    ClearPaintCellSelection(s);
    s.Cells[static_cast<size_t>(n) - 1].State = 2;
    ModifyDrawFrame(s);
    s.CurrentFrame = n;
    RefreshDrawCanvas(s, n);
    RedrawDrawTimeline(s);
    s.Host.SetCurrentFrameText(QString::number(n));
}

void InsertDrawFrame(PaintSession& s, int position, bool empty) {
    if (position < 1 || position > FrameCount(s)) {
        return;
    }
    PaintFrame frame;
    if (empty) {
        s.Snapshot.Clear();
        frame.Picture = s.Snapshot.Picture();
    } else {
        frame.Picture = s.BackBuffer.Picture();
    }
    frame.Delay = TextNumber(s.Host.DelayText());
    s.Frames.insert(s.Frames.begin() + (position - 1), std::move(frame));
    UpdateDrawFrames(s);
    RedrawDrawTimeline(s);
}

void ModifyDrawFrame(PaintSession& s) {
    if (!Valid(s, s.CurrentFrame)) {
        return;
    }
    PaintFrame& frame = s.Frames[static_cast<size_t>(s.CurrentFrame) - 1];
    frame.Picture = s.BackBuffer.Picture();
    LoadPictureFromBytes(frame.Picture, frame.Width, frame.Height);
    frame.Delay = TextNumber(s.Host.DelayText());
    s.Unstored = false;
}

void RefreshDrawCanvas(PaintSession& s, int n) {
    if (!Valid(s, n)) {
        return;
    }
    s.BackBuffer.DrawPicture(s.Frames[static_cast<size_t>(n) - 1].Picture, 0, 0);
    PresentDrawCanvas(s);
    s.Unstored = false;
}

void SetPaintCanvasSize(PaintSession& s, int width, int height) {
    for (PaintCanvas* c : {&s.Canvas, &s.Scratch, &s.BackBuffer, &s.Snapshot}) {
        c->SetSize(width, height);
    }
    s.Host.CanvasChanged();
}

void SizeOffscreenCanvases(PaintSession& s) {
    for (PaintCanvas* c : {&s.Scratch, &s.BackBuffer, &s.Snapshot}) {
        c->SetSize(s.Canvas.Width(), s.Canvas.Height());
    }
}

// ---- Timeline ----

void BuildPaintTimelineCells(PaintSession& s) {
    s.Timeline.Clear();
    s.Cells.clear();
    const int height = s.Timeline.Height();
    for (int x = 0; x <= s.Timeline.Width() - 8; x += 7) {
        struct PaintFrameCell cell;
        cell.Rect = RECT{x, 0, x + 8, height - 1};
        DrawCell(s.Timeline, cell);
        s.Cells.push_back(cell);
    }
    s.Host.TimelineChanged();
}

void UpdateDrawFrames(PaintSession& s) {
    for (struct PaintFrameCell& cell : s.Cells) {
        if (cell.State == 0) {
            cell.State = 1;
            return;
        }
    }
    const int height = s.Timeline.Height();
    struct PaintFrameCell cell;
    cell.State = 1;
    const int left = s.Cells.empty() ? 0 : s.Cells.back().Rect.left + 7;
    cell.Rect = RECT{left, 0, left + 8, height - 1};
    s.Cells.push_back(cell);
    if (cell.Rect.right > s.Timeline.Width()) {
        s.Timeline.SetSize(cell.Rect.right + 50, height);
        s.TimelineBack.SetSize(cell.Rect.right + 50, height);
        s.Host.TimelineChanged();
    }
}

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

std::vector<int> CollectSelectedDrawCells(const PaintSession& s) {
    std::vector<int> selected;
    for (size_t i = 0; i < s.Cells.size() && s.Cells[i].State > 0; ++i) {
        if (s.Cells[i].State == 2) {
            selected.push_back(static_cast<int>(i) + 1);
        }
    }
    return selected;
}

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
        s.Host.SetDelayText(QString::number(s.Frames[static_cast<size_t>(hit) - 1].Delay));
        s.Host.SetCurrentFrameText(QString::number(hit));
    } else {
        s.CurrentFrame = 0;
        s.Host.SetCurrentFrameText("0");
    }
    s.TimelinePoint = POINT{x, y};
    s.TimelineDrag = 1;
}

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
            selected = m <= dx && cell.Rect.left - (p.x - 8) > 0;
        } else {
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
    if (count == 1 && s.CurrentFrame > 0) {
        s.Cells[static_cast<size_t>(s.CurrentFrame) - 1].State = 2;
    }
    s.Host.SetCurrentFrameText(QString::number(s.CurrentFrame));
    RedrawDrawTimeline(s);
}

// ---- Tools ----

void SelectPaintTool(PaintSession& s, int tool) {
    s.CurrentTool = tool;
    s.CheckedTool = tool;
    s.Host.SetPointer(2);
    if (tool == ToolMove) {
        DrawPaintHandles(s);
    }
    if (tool == ToolEraser) {
        s.Host.SetPointer(20);
        s.LiveShape().Kind = ShapeNone;
    }
    if (tool != ToolText) {
        s.Host.HideTextBox();
    }
    s.ToolChosen = 1;
}

void DrawCanvasMouseDown(PaintSession& s, int x, int y, int keys) {
    s.DragPoint = POINT{x, y};
    switch (s.CheckedTool) {
    case ToolFreehand:
        SnapshotPaintCanvas(s);
        s.Points = {x, y};
        s.RubberRect = RECT{x, y, x, y};
        s.Gesture = 1;
        break;
    case ToolPolygon:
        if (s.Gesture == 2) {
            s.Points.push_back(x);
            s.Points.push_back(y);
            Widen(s.RubberRect, x, y);
            if (s.Points.size() >= 6 && DistanceOf(s.Points[0], s.Points[1], x, y) < 4) {
                RestorePaintSnapshot(s);
                s.BackBuffer.Polygon(s.Points);
                PresentDrawCanvas(s);
                s.Gesture = 0;
                PaintShape& live = s.LiveShape();
                live = PaintShape{};
                live.Kind = s.CurrentTool;
                live.Left = s.RubberRect.left;
                live.Top = s.RubberRect.top;
                live.Right = s.RubberRect.right;
                live.Bottom = s.RubberRect.bottom;
                live.Points = s.Points;
                s.Unstored = true;
            }
        } else {
            SnapshotPaintCanvas(s);
            s.Points = {x, y};
            s.Gesture = 2;
            s.RubberRect = RECT{x, y, x, y};
        }
        break;
    case ToolMove:
    case ToolText:
        if (s.CheckedTool == ToolText) {
            CommitPaintCanvas(s);
        }
        s.GrabbedShape = keys == 1 ? 0 : HitPaintShape(s, x, y);
        if (s.GrabbedShape == 0) {
            s.Handle = HitPaintHandle(s, x, y);
            if (s.Handle == 0) {
                s.LiveShape().Kind = ShapeNone;
                PresentDrawCanvas(s);
            }
        } else {
            s.Handle = 0;
        }
        s.Gesture = 1;
        break;
    case ToolEraser:
        s.Canvas.ClearArea(x, y, s.EraserSize, s.EraserSize);
        s.Canvas.Outline(x, y, x + s.EraserSize - 1, y + s.EraserSize - 1);
        s.Host.CanvasChanged();
        s.Gesture = 1;
        s.Unstored = true;
        break;
    default:
        SnapshotPaintCanvas(s);
        s.Gesture = 1;
        break;
    }
}

namespace {

void EraseAlong(PaintSession& s, int x, int y) {
    const POINT d = s.DragPoint;
    if (x != d.x) {
        const float k = static_cast<float>(std::abs(y - d.y)) / static_cast<float>(std::abs(x - d.x));
        const int step = x > d.x ? 1 : -1;
        int n = 1;
        for (int xi = d.x; xi != x + step; xi += step, ++n) {
            const float offset = static_cast<float>(n) * k;
            const int yi = static_cast<int>(d.y > y ? static_cast<float>(d.y) - offset
                                                    : static_cast<float>(d.y) + offset);
            s.Canvas.ClearArea(xi, yi, s.EraserSize, s.EraserSize);
        }
    } else {
        const int step = y > d.y ? 1 : -1;
        for (int yi = d.y; yi != y + step; yi += step) {
            s.Canvas.ClearArea(x, yi, s.EraserSize, s.EraserSize);
        }
    }
}

void ResizeLiveShape(PaintSession& s, int x, int y) {
    PaintShape& live = s.LiveShape();
    const int h = s.Handle;
    const int ddx = x - s.DragPoint.x;
    const int ddy = y - s.DragPoint.y;
    const bool left = h == 6 || h == 7 || h == 8;
    const bool right = h == 2 || h == 3 || h == 4;
    const bool top = h == 8 || h == 1 || h == 2;
    const bool bottom = h == 4 || h == 5 || h == 6;
    if (live.Kind == ShapePicture) {
        if (left) {
            live.Left += ddx;
            live.Right -= ddx;
        }
        if (right) {
            live.Right += ddx;
        }
        if (top) {
            live.Top += ddy;
            live.Bottom -= ddy;
        }
        if (bottom) {
            live.Bottom += ddy;
        }
    } else if (live.Kind == ShapePolygon) {
        // Handles of a polygon: its first and second vertices follow the left and right edges.
        if (left && live.Points.size() >= 2) {
            live.Points[0] += ddx;
        }
        if (right && live.Points.size() >= 4) {
            live.Points[2] += ddx;
        }
        if (top) {
            live.Top += ddy;
        }
        if (bottom) {
            live.Bottom += ddy;
        }
    } else if (live.Kind != ShapeFreehand) {
        if (left) {
            live.Left += ddx;
        }
        if (right) {
            live.Right += ddx;
        }
        if (top) {
            live.Top += ddy;
        }
        if (bottom) {
            live.Bottom += ddy;
        }
    }
    if (left || right) {
        s.DragPoint.x = x;
    }
    if (top || bottom) {
        s.DragPoint.y = y;
    }
    if (s.CheckedTool == ToolText) {
        s.Host.ShowTextBox(live.Left, live.Top, live.Right - live.Left, live.Bottom - live.Top);
    } else {
        RestorePaintSnapshot(s);
    }
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
}

} // namespace

void DrawCanvasMouseMove(PaintSession& s, int x, int y, int keys) {
    if (s.Gesture == 0) {
        if (s.CheckedTool == ToolEraser) {
            PresentDrawCanvas(s);
            s.Canvas.Outline(x, y, x + s.EraserSize, y + s.EraserSize);
            s.EraserActive = 1;
        } else if (MoveOrText(s) && keys != 1) {
            if (HitPaintShape(s, x, y) > 0) {
                s.Host.SetPointer(8);
            } else if (HitPaintHandle(s, x, y) == 0) {
                s.Host.SetPointer(2);
            }
        }
        return;
    }
    const POINT d = s.DragPoint;
    switch (s.CheckedTool) {
    case ToolStraight: {
        RestorePaintSnapshot(s);
        POINT e{x, y};
        if (keys == 2) {
            const int ax = std::abs(x - d.x);
            const int ay = std::abs(y - d.y);
            e = ax > ay ? POINT{x, d.y} : (ax < ay ? POINT{d.x, y} : s.LineEnd);
        }
        s.LineEnd = e;
        s.BackBuffer.Line(d.x, d.y, e.x, e.y);
        PresentDrawCanvas(s);
        break;
    }
    case ToolEllipse:
        RestorePaintSnapshot(s);
        s.BackBuffer.Ellipse(d.x, d.y, x, y);
        PresentDrawCanvas(s);
        break;
    case ToolRectangle:
        RestorePaintSnapshot(s);
        s.BackBuffer.Rectangle(d.x, d.y, x, y);
        PresentDrawCanvas(s);
        break;
    case ToolFreehand:
        s.BackBuffer.Line(d.x, d.y, x, y);
        s.Points.push_back(x);
        s.Points.push_back(y);
        s.DragPoint = POINT{x, y};
        Widen(s.RubberRect, x, y);
        PresentDrawCanvas(s);
        break;
    case ToolPolygon: {
        RestorePaintSnapshot(s);
        if (s.Points.size() >= 4) {
            s.BackBuffer.Polyline(s.Points);
        }
        const int lastX = s.Points[s.Points.size() - 2];
        const int lastY = s.Points.back();
        s.BackBuffer.Line(lastX, lastY, x, y);
        if (s.Points.size() >= 6 && DistanceOf(s.Points[0], s.Points[1], x, y) < 4) {
            const int brush = s.BackBuffer.BrushType;
            const int pen = s.BackBuffer.PenColour;
            s.BackBuffer.BrushType = 0;
            s.BackBuffer.PenColour = 0;
            s.BackBuffer.Ellipse(s.Points[0] - 6, s.Points[1] - 6, s.Points[0] + 6, s.Points[1] + 6);
            s.BackBuffer.BrushType = brush;
            s.BackBuffer.PenColour = pen;
        }
        PresentDrawCanvas(s);
        break;
    }
    case ToolArrow:
        RestorePaintSnapshot(s);
        s.BackBuffer.Line(d.x, d.y, x, y);
        DrawCanvasArrowHead(s, d.x, d.y, x - d.x, y - d.y);
        PresentDrawCanvas(s);
        break;
    case ToolMove:
    case ToolText:
        if (s.Handle > 0) {
            ResizeLiveShape(s, x, y);
        } else if (s.GrabbedShape > 0) {
            DragPaintShape(s, x, y);
        } else if (x != d.x && y != d.y) {
            PresentDrawCanvas(s);
            s.FocusRect = RECT{std::min<LONG>(d.x, x), std::min<LONG>(d.y, y), std::max<LONG>(d.x, x),
                               std::max<LONG>(d.y, y)};
            s.Canvas.Outline(s.FocusRect.left, s.FocusRect.top, s.FocusRect.right, s.FocusRect.bottom);
            s.Host.CanvasChanged();
        }
        return;
    case ToolEraser:
        PresentDrawCanvas(s);
        EraseAlong(s, x, y);
        s.DragPoint = POINT{x, y};
        CommitPaintCanvas(s);
        s.Canvas.Outline(x, y, x + s.EraserSize - 1, y + s.EraserSize - 1);
        s.Host.CanvasChanged();
        break;
    default:
        return;
    }
    s.Unstored = true;
}

void DrawCanvasMouseUp(PaintSession& s, int x, int y, int /*keys*/) {
    if (s.ToolChosen != 1) {
        return;
    }
    const POINT d = s.DragPoint;
    PaintShape& live = s.LiveShape();
    switch (s.CheckedTool) {
    case ToolStraight:
    case ToolEllipse:
    case ToolRectangle:
    case ToolArrow:
        if (s.Gesture > 0) {
            s.Unstored = true;
        }
        if (DistanceOf(d.x, d.y, x, y) > 1) {
            live = PaintShape{};
            live.Kind = s.CurrentTool;
            live.Left = d.x;
            live.Top = d.y;
            const POINT end = s.CheckedTool == ToolStraight ? s.LineEnd : POINT{x, y};
            live.Right = end.x;
            live.Bottom = end.y;
        }
        break;
    case ToolFreehand:
        if (s.Points.size() > 2) {
            live = PaintShape{};
            live.Kind = ShapeFreehand;
            live.Left = s.RubberRect.left;
            live.Top = s.RubberRect.top;
            live.Right = s.RubberRect.right;
            live.Bottom = s.RubberRect.bottom;
            live.Points = s.Points;
        }
        break;
    case ToolPolygon:
        return;
    case ToolMove:
    case ToolText:
        if (x != d.x && y != d.y) {
            PresentDrawCanvas(s);
            const int w = s.FocusRect.right - s.FocusRect.left;
            const int h = s.FocusRect.bottom - s.FocusRect.top;
            if (s.Handle == 0 && s.GrabbedShape == 0 && std::abs(w) > 1 && std::abs(h) > 1 &&
                s.FocusRect.right != 0) {
                if (s.CheckedTool == ToolMove) {
                    const RECT r = s.FocusRect;
                    s.Scratch.SetSize(w, h);
                    s.Scratch.CopyArea(s.Canvas, r.left, r.top, w, h, 0, 0);
                    s.Canvas.ClearArea(r.left, r.top, w, h);
                    SnapshotPaintCanvas(s);
                    live = PaintShape{};
                    live.Kind = ShapePicture;
                    live.Left = r.left;
                    live.Top = r.top;
                    live.Right = w;
                    live.Bottom = h;
                    live.Picture = s.Scratch.Picture();
                    s.Scratch.SetSize(s.Canvas.Width(), s.Canvas.Height());
                    s.FocusRect.right = 0;
                    DrawLiveShapes(s);
                    PresentDrawCanvas(s);
                } else {
                    s.Host.ShowTextBox(d.x, d.y, x - d.x, y - d.y);
                    live = PaintShape{};
                    live.Kind = ShapeText;
                    live.Left = d.x;
                    live.Top = d.y;
                    live.Right = x;
                    live.Bottom = y;
                }
            }
        }
        DrawPaintHandles(s);
        s.Gesture = 0;
        return;
    case ToolEraser:
        CommitPaintCanvas(s);
        break;
    default:
        break;
    }
    s.Gesture = 0;
}

void DrawCanvasRightDown(PaintSession& s) {
    if (s.CheckedTool == ToolPolygon && s.Gesture == 2) {
        RestorePaintSnapshot(s);
        PresentDrawCanvas(s);
    }
    s.Gesture = 0;
}

void DrawEraserToggle(PaintSession& s) {
    if (s.CheckedTool == ToolEraser && s.EraserActive == 1) {
        PresentDrawCanvas(s);
        s.EraserActive = 0;
    }
}

void ArrowBarbs(int x0, int y0, int dx, int dy, POINT& barb1, POINT& barb2) {
    const double length = std::sqrt(double(dx) * dx + double(dy) * dy);
    const POINT tip{x0 + dx, y0 + dy};
    if (length <= 1e-7) {
        barb1 = POINT{tip.x + 5, tip.y - 5};
        barb2 = POINT{tip.x - 5, tip.y + 5};
        return;
    }
    const double theta = std::atan2(-dy / length, -dx / length);
    const double a = static_cast<double>(0.5235988f);
    barb1 = POINT{tip.x + static_cast<LONG>(std::lround(10 * std::cos(theta - a))),
                  tip.y + static_cast<LONG>(std::lround(10 * std::sin(theta - a)))};
    barb2 = POINT{tip.x + static_cast<LONG>(std::lround(10 * std::cos(theta + a))),
                  tip.y + static_cast<LONG>(std::lround(10 * std::sin(theta + a)))};
}

void DrawCanvasArrowHead(PaintSession& s, int x0, int y0, int dx, int dy, int target) {
    POINT b1{};
    POINT b2{};
    ArrowBarbs(x0, y0, dx, dy, b1, b2);
    Target(s, target).Polygon({x0 + dx, y0 + dy, static_cast<int>(b1.x), static_cast<int>(b1.y),
                               static_cast<int>(b2.x), static_cast<int>(b2.y)});
}

void DrawWindowButton1Clicked(PaintSession& s) {
    s.BackBuffer.Clear();
    s.Snapshot.Clear();
    s.Shapes.assign(1, PaintShape{});
    PresentDrawCanvas(s);
    s.Handle = 0;
    s.GrabbedShape = 0;
    s.Gesture = 0;
    s.Unstored = true;
}

void ApplyBrushType(PaintSession& s, int type) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Snapshot}) {
        c->BrushType = type;
    }
}
void ApplyPenColour(PaintSession& s, int colour) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Snapshot}) {
        c->PenColour = colour;
    }
}
void ApplyBrushColour(PaintSession& s, int colour) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Snapshot}) {
        c->BrushColour = colour;
    }
}
void ApplyPenThickness(PaintSession& s, int thickness) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Scratch}) {
        c->PenThickness = thickness;
    }
}
void ApplyPaintFontSize(PaintSession& s, int size) {
    for (PaintCanvas* c : {&s.Canvas, &s.BackBuffer, &s.Scratch}) {
        c->FontSize = size;
    }
}
void ApplyTextColour(PaintSession& s, int colour) {
    s.Canvas.TextColour = colour;
    s.BackBuffer.TextColour = colour;
}
void ApplyBackgroundColour(PaintSession& s, int colour) {
    s.Canvas.Background = colour;
    s.BackBuffer.Background = colour;
}

// ---- Live shape ----

void DrawLiveShapes(PaintSession& s) {
    for (const PaintShape& shape : s.Shapes) {
        DrawShape(s, shape, 0);
    }
}

void DrawPaintHandles(PaintSession& s) {
    const PaintShape& live = s.LiveShape();
    if (live.Kind == ShapeNone) {
        return;
    }
    const RECT r = NormalisedBounds(live);
    const int mx = r.left + (r.right - r.left) / 2 - 3;
    const int my = r.top + (r.bottom - r.top) / 2 - 3;
    const POINT corners[8] = {{mx, r.top - 6},     {r.right, r.top - 6},   {r.right, my},
                              {r.right, r.bottom}, {mx, r.bottom},         {r.left - 6, r.bottom},
                              {r.left - 6, my},    {r.left - 6, r.top - 6}};
    for (int i = 0; i < 8; ++i) {
        s.HandleRects[i] = RECT{corners[i].x, corners[i].y, corners[i].x + 6, corners[i].y + 6};
        s.Canvas.Outline(s.HandleRects[i].left, s.HandleRects[i].top, s.HandleRects[i].right,
                         s.HandleRects[i].bottom);
    }
    s.Host.CanvasChanged();
}

int HitPaintHandle(PaintSession& s, int x, int y) {
    if (s.LiveShape().Kind == ShapeNone) {
        return 0;
    }
    static constexpr int pointers[8] = {10, 9, 12, 11, 10, 9, 12, 11};
    for (int i = 0; i < 8; ++i) {
        const RECT& r = s.HandleRects[i];
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
            s.Host.SetPointer(pointers[i]);
            return i + 1;
        }
    }
    return 0;
}

int HitPaintShape(PaintSession& s, int x, int y) {
    if (s.LiveShape().Kind == ShapeNone) {
        return 0;
    }
    for (int i = static_cast<int>(s.Shapes.size()); i >= 1; --i) {
        const PaintShape& shape = s.Shapes[static_cast<size_t>(i) - 1];
        const RECT r = NormalisedBounds(shape);
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) {
            continue;
        }
        s.Scratch.Clear();
        DrawShape(s, shape, 2);
        if (s.Scratch.Pixel(x, y) != kScratchBackground) {
            return i;
        }
    }
    return 0;
}

void DragPaintShape(PaintSession& s, int x, int y) {
    if (s.GrabbedShape < 1 || s.GrabbedShape > static_cast<int>(s.Shapes.size())) {
        return;
    }
    PaintShape& shape = s.Shapes[static_cast<size_t>(s.GrabbedShape) - 1];
    const int dx = x - s.DragPoint.x;
    const int dy = y - s.DragPoint.y;
    shape.Left += dx;
    shape.Top += dy;
    if (shape.Kind != ShapePicture) {
        shape.Right += dx;
        shape.Bottom += dy;
    }
    if (shape.Kind == ShapePolygon || shape.Kind == ShapeFreehand) {
        for (size_t i = 0; i + 1 < shape.Points.size(); i += 2) {
            shape.Points[i] += dx;
            shape.Points[i + 1] += dy;
        }
    }
    RestorePaintSnapshot(s);
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
    s.DragPoint = POINT{x, y};
    s.Unstored = true;
}

void PaintTextCommitted(PaintSession& s, const QString& text, int boxLeft, int boxTop) {
    s.LiveShape().Text = text;
    s.Host.HideTextBox();
    s.Canvas.Text(boxLeft + 1, boxTop + 1, text);
    s.Host.CanvasChanged();
    s.Gesture = 0;
    s.Unstored = true;
}

void DrawCanvasRightUp(PaintSession& s, int x, int y) {
    s.DragPoint = POINT{x, y};
}

void CopyDrawFrame(PaintSession& s) {
    const PaintShape& live = s.LiveShape();
    if (live.Kind == ShapeNone) {
        return;
    }
    PaintClipboardStore& clip = PaintClipboard();
    clip.CopyOrigin = s.DragPoint;
    clip.Shapes = s.Shapes;
    clip.Rect = RECT{live.Left, live.Top, live.Right, live.Bottom};
}

void PasteDrawShapes(PaintSession& s) {
    PaintClipboardStore& clip = PaintClipboard();
    if (clip.Shapes.empty() || clip.Shapes.front().Kind == ShapeNone) {
        return;
    }
    const POINT o = clip.CopyOrigin;
    const RECT r = clip.Rect;
    const POINT p = s.DragPoint;
    PaintShape& first = clip.Shapes.front();
    first.Left = p.x - (o.x - r.left);
    first.Top = p.y - (o.y - r.top);
    if (first.Kind != ShapePicture) {
        first.Right = p.x - (o.x - r.right);
        first.Bottom = p.y - (o.y - r.bottom);
    }
    SnapshotPaintCanvas(s);
    s.Shapes = clip.Shapes;
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
    DrawPaintHandles(s);
    s.Unstored = true;
}

// ---- Pictures and preview ----

bool ImportPaintPicture(PaintSession& s) {
    platform::FileDialogState& dialog = s.Ui.FileDialog();
    dialog.kind = 0;
    dialog.title = "导入图片";
    dialog.filter = "图片(*.*)|*.bmp;*jpg;*.gif";
    if (!s.Ui.ShowFileDialog()) {
        return false;
    }
    QFile file(dialog.fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        s.Ui.MessageBox("无法读取图片文件：" + dialog.fileName, 16, "错误：");
        return false;
    }
    const QByteArray bytes = file.readAll();
    PaintShape picture;
    picture.Kind = ShapePicture;
    picture.Picture = bytes.toStdString();
    LoadPictureFromBytes(picture.Picture, picture.Right, picture.Bottom);
    if (picture.Right <= 0 || picture.Bottom <= 0) {
        s.Ui.MessageBox("不是可以读取的图片：" + dialog.fileName, 16, "错误：");
        return false;
    }
    s.LiveShape() = std::move(picture);
    DrawLiveShapes(s);
    PresentDrawCanvas(s);
    s.Unstored = true;
    return true;
}

void SavePaintPicture(PaintSession& s) {
    platform::FileDialogState& dialog = s.Ui.FileDialog();
    dialog.kind = 1;
    dialog.filter = "位图文件(*.bmp)|*.bmp";
    dialog.defaultExtension = "bmp";
    if (!s.Ui.ShowFileDialog()) {
        return;
    }
    if (!platform::WriteWholeFile(dialog.fileName, s.Canvas.Picture())) {
        s.Ui.MessageBox("无法保存图片：" + dialog.fileName, 16, "错误：");
    }
}

void PreviewButtonClicked(PaintSession& s) {
    if (!s.Previewing) {
        if (FrameCount(s) < 2) {
            s.Ui.MessageBox("没有可预览的动画", 16, "错误：");
            return;
        }
        // The preview ends on the last frame; strokes not yet stored go into their frame first.
        if (s.Unstored) {
            ModifyDrawFrame(s);
        }
        s.PlayFrame = 0;
        s.PlayCount = FrameCount(s);
        ClearPaintCellSelection(s);
        s.Previewing = true;
        s.Host.SetPreviewRunning(true, 1);
        return;
    }
    s.Previewing = false;
    s.Host.SetPreviewRunning(false, 0);
    const int last = std::min(s.PlayCount, FrameCount(s));
    RefreshDrawCanvas(s, last);
    s.CurrentFrame = last;
    s.Host.CanvasChanged();
}

void PreviewTimerTick(PaintSession& s) {
    s.PlayFrame += 1;
    if (s.PlayFrame > s.PlayCount || s.PlayFrame > FrameCount(s)) {
        PreviewButtonClicked(s);
        return;
    }
    s.Cells[static_cast<size_t>(s.PlayFrame) - 1].State = 2;
    if (s.PlayFrame > 1) {
        s.Cells[static_cast<size_t>(s.PlayFrame) - 2].State = 1;
    }
    s.Host.SetCurrentFrameText(QString::number(s.PlayFrame));
    s.Host.SetPreviewInterval(s.Frames[static_cast<size_t>(s.PlayFrame) - 1].Delay);
    RedrawDrawTimeline(s);
    s.Host.CanvasChanged();
}

const std::string* PreviewPicture(const PaintSession& s) {
    if (!s.Previewing || s.PlayFrame < 1 || s.PlayFrame > FrameCount(s)) {
        return nullptr;
    }
    return &s.Frames[static_cast<size_t>(s.PlayFrame) - 1].Picture;
}

// ---- 创建 ----

void CreateFromPaintFrames(PaintSession& s, DesignerState& document) {
    const int n = FrameCount(s);
    if (n > 0) {
        // Strokes painted since the current frame was last stored belong to that frame.
        if (s.Frames.front().Width == 0 || s.Unstored) {
            ModifyDrawFrame(s);
        }
        const QString text = s.Host.TransparentText();
        int transparent = -1;
        if (text == "画板颜色") {
            transparent = s.Canvas.Background;
        } else if (text != "无") {
            transparent = TextNumber(text);
        }
        std::vector<std::string> pictures;
        std::vector<int> delays;
        for (const PaintFrame& frame : s.Frames) {
            pictures.push_back(frame.Picture);
            delays.push_back(frame.Delay);
        }
        CreateElementOptions options;
        options.delays = delays;
        options.width = s.Canvas.Width();
        options.height = s.Canvas.Height();
        options.asSegment = s.Host.AsObject() ? 1 : 0;
        options.transparentColour = transparent;
        CreateElement(document, pictures, options);
    }
    s.Created = true;
    s.Host.CloseWindow();
}

bool PaintWorkPending(const PaintSession& s) {
    if (s.Created) {
        return false;
    }
    return s.Unstored || FrameCount(s) > 1 ||
           std::any_of(s.Frames.begin(), s.Frames.end(), [](const PaintFrame& f) { return f.Width != 0; });
}

bool ConfirmPaintClose(PaintSession& s) {
    if (!PaintWorkPending(s)) {
        return true;
    }
    return s.Ui.MessageBox("画好的帧还没有创建为元素，关闭后将丢失。仍要关闭吗？", 36, QString()) ==
           platform::IdYes;
}
