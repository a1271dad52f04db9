/*
 * Declares the plain values that callers and the flat functions exchange: the status codes the
 * calls return, the unit, mode, style and hint enumerations, the packed pixel-format constants,
 * small geometry and colour records, and the forward-declared object kinds whose pointers serve as
 * handles. Every enumerator is given its number explicitly, and several mode enumerations put
 * Invalid at -1 next to a Default of 0. The records carry data only and have no behaviour of their
 * own.
 */
#pragma once
// The values and records of the GDI+ flat API, written from GDI+'s documented meaning: status
// numbers, enumerations, records and the opaque object handles. Handles are the addresses of
// objects in the checked registry (handle_registry.h); the flat functions look every handle up
// before use, so a null, deleted or foreign handle gives InvalidParameter.

#include "platform/gdi/gdi_types.h"

#include <cstdint>

using REAL = float;
using ARGB = std::uint32_t;
using PixelFormat = int;
using GraphicsState = unsigned int;
using GraphicsContainer = unsigned int;
using PROPID = unsigned long;

enum GpStatus : int {
    // Ok is the only zero status, so any nonzero result means the call did not succeed.
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// SourcePixels in image_draw.cpp turns source lengths into pixels at the image's resolution:
// points at 72 per inch, document units at 300 per inch, millimetres at 25.4 per inch. World,
// display and pixel lengths pass through unchanged. For example, 36 points at 96 dpi come to 48
// pixels. DrawMapped rejects any value below UnitWorld or above UnitMillimeter.
enum GpUnit : int {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

// ToPainterPath maps Winding to Qt::WindingFill, and any other value to Qt::OddEvenFill.
enum GpFillMode : int { FillModeAlternate = 0, FillModeWinding = 1 };
// With Prepend, the new transform acts on points before the one already held; with Append, it acts
// after it.
enum GpMatrixOrder : int { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum GpCombineMode : int {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    // Exclude keeps the part of the current region outside the new one, and Complement keeps the
    // part of the new region outside the current one.
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum QualityModeValues : int {
    QualityModeInvalid = -1,
    QualityModeDefault = 0,
    QualityModeLow = 1,
    QualityModeHigh = 2
};

enum GpSmoothingMode : int {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum GpCompositingMode : int { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum GpCompositingQuality : int {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum GpInterpolationMode : int {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum GpPixelOffsetMode : int {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum GpTextRenderingHint : int {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum GpDashStyle : int {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

enum GpDashCap : int { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum GpLineCap : int {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xff,
};

enum GpLineJoin : int { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
enum GpPenAlignment : int { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
enum GpPenType : int {
    PenTypeSolidColor = 0,
    PenTypeHatchFill = 1,
    PenTypeTextureFill = 2,
    PenTypePathGradient = 3,
    PenTypeLinearGradient = 4,
    PenTypeUnknown = -1,
};

enum GpBrushType : int {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

enum GpWrapMode : int {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

enum GpLinearGradientMode : int {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum GpCoordinateSpace : int { CoordinateSpaceWorld = 0, CoordinateSpacePage = 1, CoordinateSpaceDevice = 2 };
enum GpWarpMode : int { WarpModePerspective = 0, WarpModeBilinear = 1 };
enum GpFlushIntention : int { FlushIntentionFlush = 0, FlushIntentionSync = 1 };

enum GpColorAdjustType : int {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    // Count equals the number of kinds listed before it (Default through Text, five in all), and
    // Any comes after it.
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6,
};

enum GpColorMatrixFlags : int {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2
};
enum GpColorChannelFlags : int {
    ColorChannelFlagsC = 0,
    ColorChannelFlagsM = 1,
    ColorChannelFlagsY = 2,
    ColorChannelFlagsK = 3,
    // Last equals the number of channels listed before it, C through K.
    ColorChannelFlagsLast = 4,
};

enum GpPathPointType : std::uint8_t {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    // A cubic segment takes the three points that follow its start point and are marked Bezier:
    // two control points and the end point.
    PathPointTypeBezier = 3,
    // ToPainterPath masks a type byte with this value to get its kind; the dash-mode, marker and
    // close bits sit above the mask and combine with any kind.
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
};

// Flags of GdipDrawDriverString.
enum GpDriverStringOptions : int {
    DriverStringOptionsCmapLookup = 1,
    DriverStringOptionsVertical = 2,
    DriverStringOptionsRealizedAdvance = 4,
    DriverStringOptionsLimitSubpixel = 8,
};

// Font styles (bits).
enum GpFontStyle : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    // The styles combine as bits: BoldItalic is Bold | Italic, and Bold | Underline gives 5.
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// Pixel formats: index in the low byte, bits per pixel in the second byte, flags above.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatExtended = 0x00100000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormatDontCare = 0;
constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
constexpr PixelFormat PixelFormat16bppGrayScale = 0x00101004;
constexpr PixelFormat PixelFormat16bppRGB555 = 0x00021005;
constexpr PixelFormat PixelFormat16bppRGB565 = 0x00021006;
constexpr PixelFormat PixelFormat16bppARGB1555 = 0x00061007;
// Traced through the layout above: the low byte 0x08 is index 8, the second byte 0x18 is 24 bits
// per pixel, and the flags 0x0002 are PixelFormatGDI.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
// Here the flags 0x0026 are PixelFormatCanonical | PixelFormatAlpha | PixelFormatGDI.
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
constexpr PixelFormat PixelFormat48bppRGB = 0x0010300C;
constexpr PixelFormat PixelFormat64bppARGB = 0x0034400D;
constexpr PixelFormat PixelFormat64bppPARGB = 0x001A400E;

struct GpPointF {
    REAL X;
    REAL Y;
};

struct GpPoint {
    int X;
    int Y;
};

struct GpRectF {
    REAL X;
    REAL Y;
    REAL Width;
    REAL Height;
};

struct GpRect {
    int X;
    int Y;
    int Width;
    int Height;
};

struct GpSizeF {
    REAL Width;
    REAL Height;
};

// The native path-data record: the caller owns both arrays and sets Count to their length.
struct GpPathData {
    int Count;
    GpPointF* Points;
    BYTE* Types;
};

struct GpCharacterRange {
    int First;
    int Length;
};

struct GpColorMap {
    ARGB oldColor;
    ARGB newColor;
};

// A palette of Count entries; the record is allocated with room for all of them.
struct GpColorPalette {
    UINT Flags;
    UINT Count;
    // The array is declared with one entry but holds Count of them, so a palette needs the offset
    // of Entries plus Count * sizeof(ARGB) bytes.
    ARGB Entries[1];
};

// 5 x 5, row by row; a colour is a row vector (r, g, b, a, 1) multiplied from the left.
struct GpColorMatrix {
    // Column 3 makes the new alpha, so 0.5 at m[3][3], with the identity elsewhere, halves every
    // alpha. Row 4 meets the constant 1 and adds fixed offsets.
    REAL m[5][5];
};

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = 0;
    BOOL SuppressExternalCodecs = 0;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// The native objects (defined in objects.h; callers only hold pointers to them). The brush and
// image kinds form GDI+'s hierarchy: a GpSolidFill or GpLineGradient is a GpBrush, a GpBitmap is
// a GpImage.
struct GpObject;
struct GpGraphics;
struct GpPen;
struct GpBrush;
struct GpSolidFill;
struct GpLineGradient;
struct GpTexture;
struct GpHatch;
struct GpPathGradient;
struct GpPath;
struct GpPathIterator;
struct GpMatrix;
struct GpRegion;
struct GpImage;
struct GpBitmap;
struct GpMetafile;
struct GpCachedBitmap;
struct GpImageAttributes;
struct GpCustomLineCap;
struct GpAdjustableArrowCap;
struct GpFont;
struct GpFontFamily;
struct GpFontCollection;
struct GpStringFormat;
struct CGpEffect;
