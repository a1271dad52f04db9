#pragma once
// The draw-animation window's state and routines: painted frames, the window's own timeline,
// the painting tools, the live shape with its shape clipboard, the preview and "创建". No widgets:
// the window forwards mouse points in canvas or timeline pixels, so tests drive the same code.

#include "document/designer_state.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/dialog_services.h"
#include "tools/draw_animation/paint_canvas.h"
#include "tools/draw_animation/paint_overlay.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct PaintFrame {
    std::string Picture; // BMP file bytes
    int Width = 0;       // 0 until stored by ModifyDrawFrame
    int Height = 0;
    int Delay = 0; // ms
};

// Written "struct PaintFrameCell" where used: the document has a routine of that name.
struct PaintFrameCell {
    RECT Rect{0, 0, 0, 0};
    int State = 0; // 0 no frame, 1 a frame, 2 a frame, selected
};

enum PaintShapeKind {
    ShapeNone = 0,
    ShapePicture = 1,
    ShapeEllipse = 2,
    ShapeRectangle = 3,
    ShapeLine = 4,
    ShapeText = 5,
    ShapePolygon = 7,
    ShapeFreehand = 8,
    ShapeArrow = 9
};

struct PaintShape {
    int Kind = 0;
    int Left = 0;
    int Top = 0;
    int Right = 0;  // kind 1: the width
    int Bottom = 0; // kind 1: the height
    std::vector<int> Points;
    std::string Picture; // kind 1: BMP file bytes of a moved area
    QImage Image;        // kind 1: an imported picture, decoded once; drawn in place of Picture
    QString Text;
};

// Tool numbers (the tags of the tool boxes).
enum PaintTool {
    ToolEllipse = 2,
    ToolRectangle = 3,
    ToolStraight = 4,
    ToolPolygon = 7,
    ToolFreehand = 8,
    ToolArrow = 9,
    ToolMove = 10,
    ToolEraser = 11,
    ToolText = 12
};

// The shape clipboard outlives the window.
struct PaintClipboardStore {
    std::vector<PaintShape> Shapes{PaintShape{}};
    RECT Rect{0, 0, 0, 0};
    POINT CopyOrigin{0, 0};
};
PaintClipboardStore& PaintClipboard();

// What the routines need of the window around them.
class PaintHost {
public:
    virtual ~PaintHost() = default;
    virtual QString DelayText() const { return "200"; }
    virtual void SetDelayText(const QString& /*text*/) {}
    virtual void SetCurrentFrameText(const QString& /*text*/) {}
    virtual QString TransparentText() const { return "无"; }
    virtual bool AsObject() const { return false; }
    virtual void CloseWindow() {}
    virtual void CanvasChanged() {}             // 画板1 needs repainting
    virtual void TimelineChanged() {}           // 画板_时间轴 needs repainting or resizing
    virtual void SetPointer(int /*pointer*/) {} // 1 arrow, 2 cross, 8 four-way, 9..12 sizing, 20 eraser
    virtual void ShowTextBox(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
    virtual void HideTextBox() {}
    virtual void SetPreviewRunning(bool /*running*/, int /*interval*/) {}
    virtual void SetPreviewInterval(int /*interval*/) {}
};

inline constexpr int kPaintCanvasWidth = 520;
inline constexpr int kPaintCanvasHeight = 440;
inline constexpr int kPaintTimelineWidth = 610;
inline constexpr int kPaintTimelineHeight = 16;
inline constexpr int kScratchBackground = 0xEBEBEB;

struct PaintSession {
    PaintSession(PaintHost& host, platform::UiServices& ui);

    PaintHost& Host;
    platform::UiServices& Ui;

    // 画板1 and its three off-screen copies, the timeline and its back buffer.
    PaintCanvas Canvas{kPaintCanvasWidth, kPaintCanvasHeight};
    PaintCanvas BackBuffer{kPaintCanvasWidth, kPaintCanvasHeight};
    PaintCanvas Snapshot{kPaintCanvasWidth, kPaintCanvasHeight};
    PaintCanvas Scratch{kPaintCanvasWidth, kPaintCanvasHeight};
    PaintCanvas Timeline{kPaintTimelineWidth, kPaintTimelineHeight};
    // Shown over 画板1, never part of its pixels.
    PaintOverlay Overlay;
    PaintCanvas TimelineBack{kPaintTimelineWidth, kPaintTimelineHeight};

    std::vector<PaintFrame> Frames;
    int CurrentFrame = 0;
    std::vector<struct PaintFrameCell> Cells;
    int CellWidth = 8;
    int TimelineDrag = 0;
    POINT TimelinePoint{0, 0};

    int CurrentTool = 0;
    int ToolChosen = 0;
    int CheckedTool = 0; // the tool box that is checked
    short Gesture = 0;
    POINT DragPoint{0, 0};
    POINT LineEnd{0, 0};
    std::vector<int> Points;
    RECT RubberRect{0, 0, 0, 0};
    int EraserSize = 5;
    int EraserActive = 0;
    // The canvas holds strokes that no frame holds yet.
    bool Unstored = false;
    // "创建" has handed the frames to the document.
    bool Created = false;

    std::vector<PaintShape> Shapes{PaintShape{}};
    RECT HandleRects[8]{};
    int Handle = 0;
    int GrabbedShape = 0;
    RECT FocusRect{0, 0, 0, 0};

    int PlayFrame = 0;
    int PlayCount = 0;
    bool Previewing = false;

    PaintShape& LiveShape() { return Shapes.front(); }
};

// Whole-canvas copies.
void PresentDrawCanvas(PaintSession& s);
void SnapshotPaintCanvas(PaintSession& s);
void RestorePaintSnapshot(PaintSession& s);
void CommitPaintCanvas(PaintSession& s);

// Frames.
void DrawWindowCreated(PaintSession& s);
void AppendDrawFrame(PaintSession& s, bool empty);
void InsertDrawFrame(PaintSession& s, int position, bool empty);
void ModifyDrawFrame(PaintSession& s);
void RefreshDrawCanvas(PaintSession& s, int n);
void SetPaintCanvasSize(PaintSession& s, int width, int height);
// The off-screen canvases take the size of 画板1 (after a size handle was dragged).
void SizeOffscreenCanvases(PaintSession& s);
int FrameCount(const PaintSession& s);

// The timeline.
void BuildPaintTimelineCells(PaintSession& s);
void UpdateDrawFrames(PaintSession& s);
void RedrawDrawTimeline(PaintSession& s);
void ClearPaintCellSelection(PaintSession& s);
std::vector<int> CollectSelectedDrawCells(const PaintSession& s);
void RemovePaintCell(PaintSession& s, int n);
void PaintTimelineMouseDown(PaintSession& s, int x, int y);
void PaintTimelineMouseMove(PaintSession& s, int x, int y);
void PaintTimelineMouseUp(PaintSession& s);
void ApplyFrameDelay(PaintSession& s);

// The frame commands of "帧操作(&Z)".
enum class FrameCommand { AddCanvas, InsertCanvas, AddEmpty, InsertEmpty, Delete, Modify };
void RunFrameCommand(PaintSession& s, FrameCommand command);
void DeletePaintFrames(PaintSession& s);

// Tools.
void SelectPaintTool(PaintSession& s, int tool);
void DrawCanvasMouseDown(PaintSession& s, int x, int y, int keys);
void DrawCanvasMouseMove(PaintSession& s, int x, int y, int keys);
void DrawCanvasMouseUp(PaintSession& s, int x, int y, int keys);
void DrawCanvasRightDown(PaintSession& s);
void DrawEraserToggle(PaintSession& s);
// target 0 back buffer, 1 snapshot, 2 scratch.
void DrawCanvasArrowHead(PaintSession& s, int x0, int y0, int dx, int dy, int target = 0);
// The two back corners of an arrow head for a line from (x0, y0) by (dx, dy).
void ArrowBarbs(int x0, int y0, int dx, int dy, POINT& barb1, POINT& barb2);
void DrawWindowButton1Clicked(PaintSession& s); // "清除"
void ApplyBrushType(PaintSession& s, int type);
void ApplyPenColour(PaintSession& s, int colour);
void ApplyBrushColour(PaintSession& s, int colour);
void ApplyPenThickness(PaintSession& s, int thickness);
void ApplyPaintFontSize(PaintSession& s, int size);
void ApplyTextColour(PaintSession& s, int colour);
void ApplyBackgroundColour(PaintSession& s, int colour);

// The live shape, text and the shape clipboard.
void DrawLiveShapes(PaintSession& s);
void DrawPaintHandles(PaintSession& s);
int HitPaintHandle(PaintSession& s, int x, int y);
int HitPaintShape(PaintSession& s, int x, int y);
void DragPaintShape(PaintSession& s, int x, int y);
void PaintTextCommitted(PaintSession& s, const QString& text, int boxLeft, int boxTop);
void DrawCanvasRightUp(PaintSession& s, int x, int y);
void CopyDrawFrame(PaintSession& s);
void PasteDrawShapes(PaintSession& s);

// Pictures and the preview.
// "导入图片": the chosen picture file becomes the live shape, once the picture door has charged
// it to `memoryLimit`; a file that cannot be read, is no picture, is damaged or too large is
// reported with its name and the reason, and nothing changes.
bool ImportPaintPicture(PaintSession& s, std::uint64_t memoryLimit);
void SavePaintPicture(PaintSession& s);
void PreviewButtonClicked(PaintSession& s);
void PreviewTimerTick(PaintSession& s);
// The picture the canvas shows during a preview (empty when none).
const std::string* PreviewPicture(const PaintSession& s);

// "创建": hands the frames to the document, then closes the window.
void CreateFromPaintFrames(PaintSession& s, DesignerState& document);

// Whether closing now would drop painted work: strokes or stored frames not yet created.
bool PaintWorkPending(const PaintSession& s);
// Asks before dropping painted work; true when the window may close.
bool ConfirmPaintClose(PaintSession& s);
