#pragma once
// The designer's program-wide state: every variable the document, the renderer and the windows
// share, under the names the rest of the program uses, with its starting value. There is one
// DesignerState per run (tests make their own); routines take it by reference.

#include "document/element_record.h"
#include "document/stage/handles.h"
#include "graphics/graphics_surface.h"
#include "graphics/path.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdiplus/gdiplus_types.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TimerService;

// One cell of the timeline; cell n is frame n.
struct FrameCell {
    RECT Rect{0, 0, 0, 0};
    short HasContent = 0; // 1 = a frame of the animation
    short Selected = 0;   // current frame or part of the chosen range
    short Mark = 0;       // inside the display range of the element last selected
};

// The stage settings.
struct CanvasSettingsRecord {
    int BackArgb = 0;   // canvas colour as ARGB
    int BackColour = 0; // canvas colour, 0x00BBGGRR
    int Width = 0;
    int Height = 0;
    int OriginX = 0; // canvas corner on the stage back buffer
    int OriginY = 0;
    GdiplusSolidBrush BackBrush;
    GdiplusImage BackPicture;
    std::string BackPictureBytes;
    int ShownWidth = 0;
    int ShownHeight = 0;
    int PictureWidth = 0;
    int PictureHeight = 0;
    short FitMode = 0; // 0 no picture, 1 own size, 2 scaled
};

// The drawing tools' style.
struct DrawStyleRecord {
    GdiplusPen Pen;
    GdiplusSolidBrush Brush;
    GdiplusLinearGradientBrush GradientBrush;
    short BrushType = 0; // 0 no fill, 1 colour, 2 gradient
    int PenThickness = 0;
    int PenColour = 0;
    int BrushColour = 0;
    int BrushColour2 = 0;
    int PenType = 0; // dash style chosen for the pen, 0..5
};

// The text box being dragged out or typed into.
struct TextInProgressRecord {
    GpRectF Rect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string Text;
    std::vector<int> Glyphs{0};
    GdiplusFontFamily FontFamily;
    GdiplusFont Font;
    GdiplusSolidBrush Brush;
    POINT Caret{0, 0};
    int FontSize = 12;    // pixels
    std::string FontName; // GBK
    int FontStyle = 0;    // GDI+ font style
    int TextColour = 0;   // 0x00BBGGRR
};

// The pattern stamp's picture and ranges (each range's ends included).
struct PatternSettingsRecord {
    std::string PictureBytes;
    // The picture decoded from PictureBytes when they were chosen (set with them), and what it
    // was charged: each copy an element of its own, sharing these pixels.
    GdiplusBitmap Picture;
    std::uint64_t PictureCharge = 0;
    int RangeMin = 0; // offset of a copy from the click, per axis
    int RangeMax = 0;
    int CountMin = 0; // copies per click
    int CountMax = 0;
    int TransparentColour = 0; // 0x00BBGGRR, -1 none
    int TransparencyMin = 0;   // opacity in percent
    int TransparencyMax = 0;
    int PictureWidth = 0;
    int PictureHeight = 0;
    int WidthMin = 0; // width of a copy
    int WidthMax = 0;
};

// A routine callable by name with a described argument list.
struct NamedRoutineArgument {
    int Integer = 0;
    std::string Text;
};
using NamedRoutineEntry = std::function<std::string(const std::vector<NamedRoutineArgument>&)>;

struct NamedRoutine {
    std::string RoutineName; // GBK
    NamedRoutineEntry Entry;
    int ResultType = 0; // 0 no result, 2 text
    int MinArgs = 0;
    int MaxArgs = 0;
    std::vector<short> ArgTypes; // 1 integer, 2 text
};

// The record handed to the download facility, with its transfer defaults. The login and the
// password are settings (empty unless configured), never built in.
struct DownloadTaskRecord {
    int Mode = 1;
    std::string Url;
    std::string SaveTo;
    std::string User;
    std::string Password;
    int Passive = 1;
    int Resume = 0;
    int ConnectTimeout = 20000;
    int SendTimeout = 20000;
    int ReceiveTimeout = 20000;
    int RetryDelay = 1000;
    int BufferSize = 20480;
    int BlockSize = 1024;
    int Proxy = 0;
    int ProxyPort = 0;
    std::string ProxyHost;
    int Threads = 1;
    std::string FileTypes = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm";
    int Flags = 0;
    int Reserved = 0;
};

// What the document asks of the main window around its commands: the timeline canvas and the
// layer list live in the window. Every method has a do-nothing default, so a state without a
// window (tests, the player) works unchanged.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // The timeline cells were drawn into TimelineCanvasRef; show them on the timeline.
    virtual void ShowTimeline(const QImage& /*cells*/) {}
    // The timeline canvas must become this wide (TimelineWidth already holds it).
    virtual void TimelineWidthChanged(int /*width*/) {}
    // The layer list shows this layer number.
    virtual void ShowLayerNumber(int /*layer*/) {}
};

struct DesignerState {
    DesignerState();
    DesignerState(const DesignerState&) = delete;
    DesignerState& operator=(const DesignerState&) = delete;
    ~DesignerState();

    // --- Document and timeline ---
    std::vector<ElementRecord> ElementList;
    std::vector<int> FreeSlots;
    int ElementSerial = 0;
    int LastAllocatedElement = 0;
    std::vector<int> UndoList;
    std::vector<LayerRecord> LayerTable{LayerRecord{}};
    int LayerCount = 0;
    std::vector<FrameCell> FrameTable;
    int CurrentFrame = 0;
    int FrameRate = 0; // ms per frame
    int NewElementLayer = 0;
    std::vector<int> SelectionList{0};
    int SelectedElement = 0;    // the element the property panel shows
    int SelectedStateIndex = 0; // its state for CurrentFrame (CurrentFrame - FirstFrame + 1)
    std::vector<int> InternalClipboard;
    int CutPending = 0;
    int PasteFlag = 0;
    POINT PasteOffset{0, 0};
    POINT CopyOrigin{0, 0};
    int TimelineFirst = 0;
    int TimelineLast = 0;
    int TimelineCellWidth = 0;
    int TimelineCellHeight = 0;
    QImage TimelineCanvasRef; // the off-screen copy of the timeline canvas
    int TimelineWidth = 0;    // width of the timeline canvas 画板_时间轴
    QString IniPath;          // the settings file dravel.ini

    // --- Renderer and stage ---
    int RenderBusy = 0;
    int DrawingEnabled = 0;
    int DrawTimerInterval = 0;
    // Set by whatever may change what the stage shows; the drawing timer's next tick renders and
    // clears it (see stage_redraw.h). Starts set: the first tick always renders.
    bool StageRedrawWanted = true;
    std::uint64_t RenderCount = 0; // RenderFrame calls so far, whoever made them
    HWND PaintTarget = nullptr;
    int SkipElementId = 0;
    RECT DrawnBounds{0, 0, 0, 0};
    HandleRect SelectionFrameRect;
    std::array<HandleRect, 8> HandleRects{};
    HandlePoint RotateHandlePoint;
    HandlePoint RotateCentrePoint;
    HandleRect CentreHandleRect;
    GdiplusPen HandlePen;
    GdiplusPen FramePen;
    GdiplusGraphics StageGraphics; // on StageMemoryDC, made by the stage view
    GdiplusGraphicsPath DraftPath; // scratch path of path elements and the path preview
    HDC StageCanvasDC = nullptr;
    HDC StageMemoryDC = nullptr;
    HBITMAP BackBufferBitmap = nullptr;
    HDC HitTestDC = nullptr; // the exact hit test's scratch surface, as large as the back buffer
    int StageWidth = 0;
    int StageHeight = 0;
    CanvasSettingsRecord CanvasSettings;
    DrawStyleRecord DrawStyle;
    RECT SelectionBounds{0, 0, 0, 0};
    RECT DragRect{0, 0, 0, 0};
    POINT MouseStagePoint{0, 0};
    POINT MouseLastPoint{0, 0};
    int CurrentTool = 0;
    int RubberBandState = 0;
    int OutsideCanvasClick = 0;
    std::vector<GpPointF> PolygonPoints;
    std::vector<GpPointF> PathPoints;
    std::vector<std::uint8_t> PathPointTypes;
    int CurrentPointType = 0;
    TextInProgressRecord TextInProgress;
    // Settings of the freehand and path tools, written by the tool pane.
    int LongCurveMinSegment = 15; // shortest stretch of a long curve, pixels
    int TraceColour = 0;          // colour the path's auto trace follows, 0x00BBGGRR
    int TraceRadius = 0;          // half side of the square the trace searches
    int TracePointInterval = 0;   // least distance between traced points
    PatternSettingsRecord PatternSettings;

    // --- Named routines ---
    std::vector<NamedRoutine> NamedRoutineTable;
    std::string NamedRoutineResult;

    // --- Shared with the main window and the tool windows ---
    std::vector<int> TimelineDragList{0};
    DownloadTaskRecord DownloadTask;
    RECT RecordRegion{0, 0, 0, 0};
    QString RecordedSound; // the last recording's sound file, for the program export; empty: none
    std::string UpdateFlag;
    std::string ChooserFolder;
    int PaintCurrentFrame = 0;
    POINT OverlayDragPoint{0, 0};
    short OverlayHandle = 0;
    short OverlayDragging = 0;
    int OverlayMoved = 0;

    // --- Services (not owned) ---
    TimerService* DrawTimer = nullptr;     // 时钟_绘图
    TimerService* KeyCheckTimer = nullptr; // 时钟_键检测: ends a drag of the stage frame
    DocumentView* View = nullptr;

    // Entry n (1-based) of ElementList; n must lie in 1..size.
    ElementRecord& Element(int n) { return ElementList.at(static_cast<size_t>(n) - 1); }
    const ElementRecord& Element(int n) const { return ElementList.at(static_cast<size_t>(n) - 1); }
    // Whether n names an entry of ElementList.
    bool HasElement(int n) const { return n >= 1 && static_cast<size_t>(n) <= ElementList.size(); }
    // Whether n names a record in use (not released, of a kind).
    bool IsLiveElement(int n) const { return HasElement(n) && Element(n).IsLive(); }
};
