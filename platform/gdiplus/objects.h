#pragma once
// The native GDI+ objects behind the opaque handles. Only the flat functions (platform/gdiplus)
// see these; callers hold pointers and pass them back. Each object is owned by the handle registry
// (handle_registry.h) from its creation until its delete function.

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gif/gif_frames_on_demand.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct GpObject {
    GpObject() = default;
    GpObject(const GpObject&) = default;
    GpObject& operator=(const GpObject&) = default;
    virtual ~GpObject() = default;
};

struct GpMatrix : GpObject {
    // Row-vector convention, as in GDI+: (x, y, 1) * [m11 m12 0; m21 m22 0; dx dy 1].
    QTransform m;
};

// A path in GDI+'s own form, so that GetPathData and friends return exactly what was built.
struct GpPath : GpObject {
    std::vector<GpPointF> points;
    std::vector<BYTE> types;
    GpFillMode fillMode = FillModeAlternate;
    bool newFigure = true; // the next added point starts a figure

    // The path as Qt draws it (figures, Béziers, closing flags and the fill rule).
    QPainterPath ToPainterPath() const;
};

struct GpPathIterator : GpObject {
    GpPath path;
    int subpath = 0;
    int position = 0;
};

// A region: an area in world coordinates, or the infinite plane.
struct GpRegion : GpObject {
    bool infinite = true;
    QPainterPath area; // when not infinite; always with the winding fill rule
};

struct GpCustomLineCap : GpObject {
    GpPath fillPath;
    GpPath strokePath;
    GpLineCap baseCap = LineCapFlat;
    REAL baseInset = 0;
    GpLineJoin strokeJoin = LineJoinMiter;
    REAL widthScale = 1;
    virtual std::unique_ptr<GpCustomLineCap> Clone() const {
        return std::make_unique<GpCustomLineCap>(*this);
    }
};

struct GpAdjustableArrowCap : GpCustomLineCap {
    REAL height = 0;
    REAL width = 0;
    REAL middleInset = 0;
    bool filled = true;
    std::unique_ptr<GpCustomLineCap> Clone() const override {
        return std::make_unique<GpAdjustableArrowCap>(*this);
    }
};

struct GpBrush : GpObject {
    virtual GpBrushType Type() const = 0;
    virtual std::unique_ptr<GpBrush> Clone() const = 0;
};

struct GpSolidFill : GpBrush {
    ARGB color = 0;
    GpBrushType Type() const override { return BrushTypeSolidColor; }
    std::unique_ptr<GpBrush> Clone() const override { return std::make_unique<GpSolidFill>(*this); }
};

struct GpLineGradient : GpBrush {
    // The gradient runs from colors[0] at `start` to colors[1] at `end` in brush space; `rect`
    // is the rectangle GDI+ reports (the tile of one repetition).
    GpPointF start{0, 0};
    GpPointF end{1, 0};
    QTransform shape; // brush space to world before `transform` (scalable angles, diagonals)
    GpRectF rect{0, 0, 1, 1};
    ARGB colors[2] = {0, 0};
    GpWrapMode wrap = WrapModeTile;
    bool gammaCorrection = false;
    std::vector<REAL> blendFactors{1};
    std::vector<REAL> blendPositions{0};
    std::vector<ARGB> presetColors;
    std::vector<REAL> presetPositions;
    QTransform transform;
    GpBrushType Type() const override { return BrushTypeLinearGradient; }
    std::unique_ptr<GpBrush> Clone() const override { return std::make_unique<GpLineGradient>(*this); }
};

struct GpTexture : GpBrush {
    QImage image;
    GpWrapMode wrap = WrapModeTile;
    QTransform transform;
    GpBrushType Type() const override { return BrushTypeTextureFill; }
    std::unique_ptr<GpBrush> Clone() const override { return std::make_unique<GpTexture>(*this); }
};

struct GpPen : GpObject {
    GpPen() = default;
    GpPen(const GpPen& other);
    GpPen& operator=(const GpPen&) = delete;

    std::unique_ptr<GpBrush> brush; // a solid fill for pens made from a colour
    REAL width = 1;
    GpUnit unit = UnitWorld;
    // GDI+'s defaults: flat caps, miter joins, miter limit 10.
    GpLineCap startCap = LineCapFlat;
    GpLineCap endCap = LineCapFlat;
    GpDashCap dashCap = DashCapFlat;
    GpLineJoin lineJoin = LineJoinMiter;
    REAL miterLimit = 10;
    GpPenAlignment alignment = PenAlignmentCenter;
    QTransform transform;
    GpDashStyle dashStyle = DashStyleSolid;
    REAL dashOffset = 0;
    std::vector<REAL> dashArray; // custom pattern, in multiples of the width
    std::vector<REAL> compoundArray;
    std::unique_ptr<GpCustomLineCap> customStartCap;
    std::unique_ptr<GpCustomLineCap> customEndCap;
};

// Image adjustments of one colour-adjust type.
struct GpImageAdjust {
    bool noOp = false;
    bool hasColorMatrix = false;
    GpColorMatrix colorMatrix{};
    bool hasGrayMatrix = false;
    GpColorMatrix grayMatrix{};
    GpColorMatrixFlags matrixFlags = ColorMatrixFlagsDefault;
    bool hasThreshold = false;
    REAL threshold = 0;
    bool hasGamma = false;
    REAL gamma = 1;
    bool hasColorKey = false;
    ARGB keyLow = 0;
    ARGB keyHigh = 0;
    bool hasOutputChannel = false;
    GpColorChannelFlags channel = ColorChannelFlagsC;
    bool hasProfile = false;
    std::u16string profile;
    bool hasRemap = false;
    std::vector<GpColorMap> remap;

    bool Any() const {
        return noOp || hasColorMatrix || hasThreshold || hasGamma || hasColorKey || hasOutputChannel ||
               hasProfile || hasRemap;
    }
};

struct GpImageAttributes : GpObject {
    std::array<GpImageAdjust, ColorAdjustTypeCount> adjust;
    GpWrapMode wrap = WrapModeClamp;
    ARGB wrapColor = 0;
    bool clamp = false;
    // Bumped on every change; the pixel pass of drawn images is cached under it.
    std::uint64_t generation = 0;

    struct Cache {
        const void* image = nullptr;
        qint64 imageKey = 0;
        std::uint64_t generation = ~std::uint64_t(0);
        QRect area;    // the part of the image the result holds (null: all of it)
        QSize reduced; // the size it holds that part at (null: its own)
        QImage result;
    };
    mutable Cache cache;
};

// An image: a bitmap (GpBitmap) or a metafile (GpMetafile). `image` holds the pixels of the
// active frame; the image functions (image_*.cpp) keep everything else about the picture here.
struct GpImage : GpObject {
    QImage image; // Format_ARGB32_Premultiplied while drawn on, else as decoded
    double dpiX = 96;
    double dpiY = 96;
    // --- fields of the image functions: frames, property items, raw format, pixel format,
    // source bytes, palette. Add them below this line. ---
    int pixelFormat = PixelFormat32bppARGB; // as GDI+ reports it; `image` holds the pixels
    int rawFormat = 0;                      // platform::PictureFormat of the source (0 memory bitmap)
    // Every frame or page; `image` is the active one. With frames composed on demand, only the
    // frames changed since (the others are null).
    std::vector<QImage> frames;
    std::optional<platform::GifFramesOnDemand> framesOnDemand;
    qint64 composedKey = 0;       // the cache key of `image` as composed on demand: unchanged since
    std::vector<int> frameDelays; // hundredths of a second, per frame (animations)
    int loopCount = -1;
    bool framesArePages = false;
    unsigned activeFrame = 0;
    struct Property {
        PROPID id = 0;
        WORD type = 0;
        std::string value;
    };
    std::vector<Property> properties;
    QList<QRgb> palette; // indexed pixel formats
    UINT paletteFlags = 0;
    bool fromPictureFile = false; // decoded from a picture file (false when made in memory)
    bool dpiDeclared = false;     // that file states its resolution
    bool locked = false;          // between GdipBitmapLockBits and GdipBitmapUnlockBits
    int lockFlags = 0;
    GpRect lockRect{0, 0, 0, 0};
    int lockFormat = 0;
    std::vector<char> lockBuffer;
};

struct GpBitmap : GpImage {};
struct GpMetafile : GpImage {};

struct GpCachedBitmap : GpObject {
    QImage image;
};

// A GDI+ surface: drawing state over a target. The target is a device context (looked up on
// every call, so that GDI blits and GDI+ drawing alternate on one surface) or an image.
struct GpGraphics : GpObject {
    HDC dc = nullptr;
    GpImage* image = nullptr; // a handle, looked up on every call
    HWND window = nullptr;

    QTransform world;
    GpUnit pageUnit = UnitDisplay;
    REAL pageScale = 1;
    // Clip in device pixels; empty optional = infinite.
    std::optional<QPainterPath> clip;

    // Container nesting: the transform and clip of the enclosing container.
    QTransform containerTransform;
    std::optional<QPainterPath> containerClip;

    GpSmoothingMode smoothing = SmoothingModeNone; // GDI+ draws aliased unless asked
    GpCompositingMode compositingMode = CompositingModeSourceOver;
    GpCompositingQuality compositingQuality = CompositingQualityDefault;
    GpInterpolationMode interpolation = InterpolationModeBilinear;
    GpPixelOffsetMode pixelOffset = PixelOffsetModeDefault;
    GpTextRenderingHint textHint = TextRenderingHintSystemDefault;
    UINT textContrast = 4;
    int renderingOriginX = 0;
    int renderingOriginY = 0;
    REAL dpiX = 96;
    REAL dpiY = 96;
    bool dcBusy = false;  // between GdipGetDC and GdipReleaseDC
    HDC heldDC = nullptr; // the context GdipGetDC handed out, for surfaces without their own

    struct Saved {
        unsigned id;
        bool container;
        QTransform world;
        GpUnit pageUnit;
        REAL pageScale;
        std::optional<QPainterPath> clip;
        QTransform containerTransform;
        std::optional<QPainterPath> containerClip;
        GpSmoothingMode smoothing;
        GpCompositingMode compositingMode;
        GpCompositingQuality compositingQuality;
        GpInterpolationMode interpolation;
        GpPixelOffsetMode pixelOffset;
        GpTextRenderingHint textHint;
        UINT textContrast;
        int renderingOriginX;
        int renderingOriginY;
    };
    std::vector<Saved> stack;
    unsigned nextStateId = 1;
};
