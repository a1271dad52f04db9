#pragma once
// The records of an animation document: one ElementRecord per drawable thing, one FrameState per
// frame in which it is shown, the text settings of text elements, the pictures of an animation
// segment, and the layers that list element numbers in drawing order.
//
// Arrays are std::vector and count from 0 inside the code; element numbers, frame numbers and
// state indices keep their 1-based meaning wherever a routine takes or returns one (state i of a
// record is States[i - 1]). Texts are GBK byte strings. A record owns its graphics objects, which
// are move-only, so records move but never copy; deep copies of states are plain copies.

#include "graphics/brush.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/image_attributes.h"
#include "graphics/path.h"
#include "graphics/pen.h"
#include "platform/gdiplus/gdiplus_types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using PointList = std::vector<GpPointF>;

// The kinds of element (value of ElementRecord::Kind); 0 only in released or unfilled records.
enum ElementKind : short {
    KindNone = 0,
    KindEllipse = 1,      // 椭圆
    KindRectangle = 2,    // 矩形
    KindLine = 3,         // 直线
    KindPolygon = 4,      // 多边形
    KindPath = 5,         // 路径
    KindBrushStroke = 6,  // 刷子
    KindPoint = 7,        // 点
    KindPolyline = 8,     // 线条
    KindArrow = 9,        // 箭头
    KindCurve = 10,       // 曲线
    KindLongCurve = 11,   // 长曲线
    KindPicture = 12,     // 图片
    KindSegment = 13,     // 动画段
    KindEffectText = 14,  // 特效文本
    KindText = 15,        // 文本
    KindControlText = 16, // 控制文本
};

// The shape of one element in one frame. Copying is the deep copy the display-range routines
// need: every value and an own Points array.
struct FrameState {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    PointList Points{GpPointF{0.0f, 0.0f}};
    int PenColour = 0;    // 0x00BBGGRR
    int BrushColour = 0;  // 0x00BBGGRR
    int BrushColour2 = 0; // second gradient colour, 0x00BBGGRR
    int PenWidth = 0;
    int FontSize = 0;
    int TextColour = 0;   // 0x00BBGGRR
    int Transparency = 0; // opacity in percent, 100 opaque
    float Angle = 0.0f;
    int VisibleChars = 0; // typing effect: leading bytes of the text shown
};

// Text settings of kinds 14, 15 and 16.
struct TextStyle {
    TextStyle() = default;
    TextStyle(TextStyle&&) noexcept = default;
    TextStyle& operator=(TextStyle&&) noexcept = default;
    TextStyle(const TextStyle&) = delete;
    TextStyle& operator=(const TextStyle&) = delete;

    GpRectF TextRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string Text;
    GdiplusFontFamily FontFamily;
    GdiplusFont Font;
    int FontSize = 0; // size last applied to Font
    std::string FontName;
    int FontStyle = 0; // GDI+ font style: 0, 1, 2, 3, 4 or 8
    std::string Text2;
    GdiplusSolidBrush TextBrush;
    int TextColour = 0; // colour last applied to TextBrush
    int TypingEffect = 0;
    int TypingFrames = 0;
};

// One picture of an animation segment.
struct AnimationFrame {
    AnimationFrame() = default;
    AnimationFrame(AnimationFrame&&) noexcept = default;
    AnimationFrame& operator=(AnimationFrame&&) noexcept = default;
    AnimationFrame(const AnimationFrame&) = delete;
    AnimationFrame& operator=(const AnimationFrame&) = delete;

    GdiplusImage Image;
    GdiplusBitmap Bitmap;
    int OffsetX = 0;
    int OffsetY = 0;
    int Delay = 0; // ms
    std::string PictureBytes;
};

// Values the drawing last applied, so that it re-applies a colour only when a state's differs.
struct RenderCacheRecord {
    int AppliedBrushColour = 0;
    int AppliedPenColour = 0;
    int CachedLeft = 0;
    int CachedTop = 0;
    friend bool operator==(const RenderCacheRecord&, const RenderCacheRecord&) = default;
};

// The turned picture an element last drew and what it was made from; drawn again while the source
// pixels, size, angle and key colour stay the same. Never saved.
struct TurnedPictureRecord {
    TurnedPictureRecord() = default;
    TurnedPictureRecord(TurnedPictureRecord&&) noexcept = default;
    TurnedPictureRecord& operator=(TurnedPictureRecord&&) noexcept = default;
    TurnedPictureRecord(const TurnedPictureRecord&) = delete;
    TurnedPictureRecord& operator=(const TurnedPictureRecord&) = delete;

    GdiplusBitmap Picture;
    std::int64_t SourceKey = 0; // PixelsKey of the picture it was turned from; 0: nothing kept
    int Width = 0;
    int Height = 0;
    float Angle = 0.0f;
    ARGB Key = 0;
    bool Keyed = false; // the key was taken out before the turn (the element has a key colour)
    GpRectF ImageBounds{0.0f, 0.0f, 0.0f, 0.0f};
};

using ColourMatrix5 = std::array<std::array<float, 5>, 5>;

// The colour matrix of a picture element, held apart from the record once one is set: most
// elements are shapes and never need one. It reads as all zeros (never set) until then, and
// copies are deep, so it is used like the matrix itself.
class ColourMatrixSlot {
public:
    ColourMatrixSlot() = default;
    ColourMatrixSlot(const ColourMatrixSlot& other) { *this = other; }
    ColourMatrixSlot(ColourMatrixSlot&&) noexcept = default;
    ColourMatrixSlot& operator=(ColourMatrixSlot&&) noexcept = default;
    ColourMatrixSlot& operator=(const ColourMatrixSlot& other) {
        if (other.matrix_ == nullptr)
            matrix_.reset();
        else if (this != &other)
            *this = *other.matrix_;
        return *this;
    }
    ColourMatrixSlot& operator=(const ColourMatrix5& matrix) {
        if (matrix_ == nullptr)
            matrix_ = std::make_unique<ColourMatrix5>(matrix);
        else
            *matrix_ = matrix;
        return *this;
    }

    const ColourMatrix5& Matrix() const {
        static const ColourMatrix5 unset{};
        return matrix_ != nullptr ? *matrix_ : unset;
    }
    operator const ColourMatrix5&() const { return Matrix(); }
    const std::array<float, 5>& operator[](size_t row) const { return Matrix()[row]; }
    auto begin() const { return Matrix().begin(); }
    auto end() const { return Matrix().end(); }

private:
    std::unique_ptr<ColourMatrix5> matrix_;
};

// A new record holds one state (with its one point) and no more: its segment pictures, motion
// path, path points and stage points are empty until something makes them, so that a document
// of many simple shapes takes no memory for what they never use.
struct ElementRecord {
    ElementRecord();
    ElementRecord(ElementRecord&&) noexcept;
    ElementRecord& operator=(ElementRecord&&) noexcept;
    ElementRecord(const ElementRecord&) = delete;
    ElementRecord& operator=(const ElementRecord&) = delete;
    ~ElementRecord();

    int CentreX = 0;
    int CentreY = 0;
    int NaturalWidth = 0;
    int NaturalHeight = 0;
    float Angle = 0.0f;
    std::string Name;
    short Kind = 0;
    int Id = 0;
    int NoHitTest = 0; // 1 = released
    std::vector<FrameState> States{FrameState{}};
    GdiplusPen Pen;
    GdiplusSolidBrush Brush;
    GdiplusImage Image;
    GdiplusBitmap Bitmap;
    GdiplusImageAttributes ImageAttributes;
    GdiplusLinearGradientBrush GradientBrush;
    GdiplusGraphicsPath Path;
    short BrushType = 0; // 0 no fill, 1 colour, 2 gradient
    int PenType = 0;     // dash style 0..4
    std::string PictureBytes;
    std::vector<AnimationFrame> SegmentFrames;
    int SegmentFrameCount = 0;
    int SegmentDuration = 0; // ms
    RenderCacheRecord RenderCache;
    int FirstFrame = 0;
    int LastFrame = 0;
    int PasteOriginFrame = 0;
    PointList MotionPath;
    int MotionPathLength = 0;
    int MotionPathPointCount = 0;
    std::vector<std::uint8_t> PathPointTypes;
    PointList PathPoints;
    int Layer = 0;
    int MoveInterval = 0;
    int MoveStep = 0;
    short Moving = 0;
    TextStyle Text;
    int PlayCount = 0;
    int MoveCount = 0;
    int MotionPathStart = 0;
    int MotionPathRelative = 0;
    int TransparentColour = 0; // 0x00BBGGRR, -1 none
    int AppliedTransparency = 0;
    int NewElementMark = 0;
    int FollowPath = 0;
    ColourMatrixSlot ColourMatrix;
    short Hidden = 0;
    short PlaySegment = 0;
    std::string EffectText;
    GpRectF Bounds{0.0f, 0.0f, 0.0f, 0.0f};
    int TimedRotation = 0;
    int RotationInterval = 0;
    float RotationStep = 0.0f;
    int DirectionalMove = 0;
    float Direction = 0.0f;
    int DestroyWhenStopped = 0;
    int DestroyAtEdge = 0;
    PointList StagePoints; // rebuilt from the state's points when drawn
    int EdgeCheckArmed = 0;
    // Made by the first turned drawing of a picture; most elements never turn one.
    std::unique_ptr<TurnedPictureRecord> TurnedPicture;

    // The state shown in frame `frame` (index frame - FirstFrame + 1), or nullptr when the frame
    // lies outside the states the record holds.
    FrameState* StateForFrame(int frame);
    const FrameState* StateForFrame(int frame) const;
    // A record that is in use: not released and of a kind.
    bool IsLive() const { return NoHitTest == 0 && Kind != 0; }
};

// Entry of LayerTable. A layer made from nothing holds one entry 0 and Count 0; entries below 1
// are skipped by every reader.
struct LayerRecord {
    std::vector<int> Elements{0};
    int Count = 0;
    friend bool operator==(const LayerRecord&, const LayerRecord&) = default;
};

// The element identifier: low 16 bits the element number, high 16 bits the serial.
inline int MakeElementId(int serial, int number) {
    return static_cast<int>((static_cast<std::uint32_t>(serial) << 16) + static_cast<std::uint32_t>(number));
}
