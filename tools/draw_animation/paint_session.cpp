/*
 * Keeps the painting window's frames and its layered canvases in step. Strokes land in the back
 * buffer, PresentDrawCanvas copies it to the visible canvas, and the snapshot holds a restore
 * point that rubber-band tools return to on each move. A frame stores the back buffer's picture
 * bytes and a delay read from the host's delay text. Appending or inserting a frame also claims a
 * timeline cell, and showing a frame draws its picture into the back buffer. DrawWindowCreated
 * must run first: it matches the off-screen canvases to the visible one, builds the timeline and
 * appends the first, empty frame.
 */
#include "tools/draw_animation/paint_session.h"

#include "document/elements/element_slots.h"
#include "document/pictures/picture_loading.h"
#include "tools/draw_animation/paint_session_detail.h"

#include <algorithm>

// The function-local static is built on the first call and lives until the program ends, so copied
// shapes survive closing and reopening the window.
PaintClipboardStore& PaintClipboard() {
    static PaintClipboardStore store;
    return store;
}

namespace paint_detail {

int TextNumber(const QString& text) {
    // QString::toInt yields 0 when the trimmed text is not a whole integer: " 150 " gives 150,
    // "abc" gives 0.
    return text.trimmed().toInt(); // no number: 0
}

// Frame numbers are 1-based; 0 is used throughout for "no current frame", and it fails this test.
bool Valid(const PaintSession& s, int n) {
    return n >= 1 && n <= FrameCount(s);
}

PaintCanvas& Target(PaintSession& s, int target) {
    // Any target other than 0 or 1 selects the scratch canvas.
    return target == 0 ? s.BackBuffer : (target == 1 ? s.Snapshot : s.Scratch);
}

} // namespace paint_detail

using paint_detail::TextNumber;
using paint_detail::Valid;

PaintSession::PaintSession(PaintHost& host, platform::UiServices& ui) : Host(host), Ui(ui) {}

int FrameCount(const PaintSession& s) {
    return static_cast<int>(s.Frames.size());
}

void PresentDrawCanvas(PaintSession& s) {
    // Clearing the overlay here means every present also removes the eraser outline, the polygon
    // preview and the rubber-band rectangle.
    s.Canvas.CopyFrom(s.BackBuffer);
    s.Overlay.Clear();
    s.Host.CanvasChanged();
}

void SnapshotPaintCanvas(PaintSession& s) {
    // The snapshot is taken from the visible canvas, not the back buffer, so it also holds pixels
    // the eraser cleared directly on the canvas.
    s.Snapshot.CopyFrom(s.Canvas);
}

void RestorePaintSnapshot(PaintSession& s) {
    // Rubber-band tools call this before each redraw, so a shape drawn on the previous move does
    // not stay behind.
    s.BackBuffer.CopyFrom(s.Snapshot);
}

void CommitPaintCanvas(PaintSession& s) {
    // Needed after tools that change the visible canvas directly (eraser, text), so the back
    // buffer, which frames are stored from, catches up.
    s.BackBuffer.CopyFrom(s.Canvas);
}

// ---- Frames ----

void DrawWindowCreated(PaintSession& s) {
    // Off-screen canvases and the timeline's back buffer take their settings from the visible ones
    // before anything is drawn into them.
    s.BackBuffer.CopyAttributes(s.Canvas);
    s.Snapshot.CopyAttributes(s.Canvas);
    s.Scratch.CopyAttributes(s.Canvas);
    // The scratch canvas gets its own grey background and is cleared to it.
    s.Scratch.Background = kScratchBackground;
    s.Scratch.Clear();
    s.TimelineBack.CopyAttributes(s.Timeline);
    // Index 0 of Shapes is always the live shape; resetting leaves just one, empty one.
    s.Shapes.assign(1, PaintShape{});
    s.EraserSize = 5;
    s.CellWidth = 8;
    BuildPaintTimelineCells(s);
    // With CurrentFrame 0, the ModifyDrawFrame call inside AppendDrawFrame stores nothing, so
    // frame 1 keeps its empty picture and a Width of 0.
    s.CurrentFrame = 0;
    AppendDrawFrame(s, true);
}

void AppendDrawFrame(PaintSession& s, bool empty) {
    PaintFrame frame;
    if (empty) {
        // An empty frame's picture is the cleared snapshot, so whatever the snapshot held is lost.
        s.Snapshot.Clear();
        frame.Picture = s.Snapshot.Picture();
    } else {
        // A non-empty frame copies the back buffer as it stands, strokes included.
        frame.Picture = s.BackBuffer.Picture();
    }
    frame.Delay = TextNumber(s.Host.DelayText());
    s.Frames.push_back(std::move(frame));
    const int n = FrameCount(s);
    UpdateDrawFrames(s);
    ClearPaintCellSelection(s);
    // UpdateDrawFrames marked the first free cell, which is cell n while cells and frames stay in
    // step; it is shown selected as the new frame.
    s.Cells[static_cast<size_t>(n) - 1].State = 2;
    // CurrentFrame still names the frame being left, so its strokes are stored before the canvas
    // switches to the new frame.
    ModifyDrawFrame(s);
    s.CurrentFrame = n;
    RefreshDrawCanvas(s, n);
    RedrawDrawTimeline(s);
    s.Host.SetCurrentFrameText(QString::number(n));
}

void InsertDrawFrame(PaintSession& s, int position, bool empty) {
    // The new frame goes before the given position: with 3 frames and position 2, it becomes frame
    // 2 and the old frame 2 becomes frame 3.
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
    // Cells hold no frame identity, so inserting only claims one more used cell at the end of the
    // run.
    UpdateDrawFrames(s);
    RedrawDrawTimeline(s);
}

void ModifyDrawFrame(PaintSession& s) {
    if (!Valid(s, s.CurrentFrame)) {
        return;
    }
    PaintFrame& frame = s.Frames[static_cast<size_t>(s.CurrentFrame) - 1];
    // The frame's Width and Height are filled in from the stored bytes; a nonzero Width is what
    // later marks a frame as stored.
    frame.Picture = s.BackBuffer.Picture();
    LoadPictureFromBytes(frame.Picture, frame.Width, frame.Height);
    frame.Delay = TextNumber(s.Host.DelayText());
    // Unstored is cleared because the back buffer and the current frame now hold the same pixels.
    s.Unstored = false;
}

void RefreshDrawCanvas(PaintSession& s, int n) {
    if (!Valid(s, n)) {
        return;
    }
    // An out-of-range n leaves the canvas and Unstored untouched.
    s.BackBuffer.DrawPicture(s.Frames[static_cast<size_t>(n) - 1].Picture, 0, 0);
    PresentDrawCanvas(s);
    s.Unstored = false;
}

void SetPaintCanvasSize(PaintSession& s, int width, int height) {
    // All four canvases get the new size; the timeline canvases are not resized.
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

// ---- 创建 ----

void CreateFromPaintFrames(PaintSession& s, DesignerState& document) {
    const int n = FrameCount(s);
    // With no frames, nothing is handed over, but the session is still marked created and the
    // window closes.
    if (n > 0) {
        // Strokes painted since the current frame was last stored belong to that frame.
        if (s.Frames.front().Width == 0 || s.Unstored) {
            // This stores into CurrentFrame; if no frame is current, ModifyDrawFrame returns
            // without storing.
            ModifyDrawFrame(s);
        }
        const QString text = s.Host.TransparentText();
        int transparent = -1;
        // "画板颜色" uses the canvas background as the transparent colour, "无" gives -1, and any other
        // text is read as a number.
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
    // Set even when there were no frames, so PaintWorkPending reports nothing pending afterwards.
    s.Created = true;
    s.Host.CloseWindow();
}

bool PaintWorkPending(const PaintSession& s) {
    if (s.Created) {
        return false;
    }
    // A freshly opened window holding only its unstored empty first frame and no strokes counts as
    // not pending.
    return s.Unstored || FrameCount(s) > 1 ||
           std::any_of(s.Frames.begin(), s.Frames.end(), [](const PaintFrame& f) { return f.Width != 0; });
}

bool ConfirmPaintClose(PaintSession& s) {
    if (!PaintWorkPending(s)) {
        return true;
    }
    // Only the platform's Yes answer lets the window close; any other answer keeps it open.
    return s.Ui.MessageBox("画好的帧还没有创建为元素，关闭后将丢失。仍要关闭吗？", 36, QString()) ==
           platform::IdYes;
}
