/*
 * Emulates a subset of Windows GDI calls on QImage. Device contexts, bitmaps, pens, brushes and
 * windows live in process-wide tables keyed by opaque handles, all guarded by one mutex. A DC
 * draws into either an external image (a window's back image or a caller's) or its selected
 * bitmap's image, and ImageOf picks between them. Every blit goes through Blit, which maps each
 * target pixel to a source pixel with Axis and applies a per-pixel combine function. Objects
 * record the DC they are selected into so DeleteObject can refuse them, and DeleteDC clears that
 * record.
 */
#include "platform/gdi/gdi.h"
#include "platform/gdi/largest_bitmap.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The pixel limit CreateCompatibleBitmap enforces, 2^28 (268435456) at first and swapped by
// SetLargestBitmapPixels. It is atomic, so it is read without the table mutex.
std::atomic<qint64>& LargestBitmapPixels() {
    static std::atomic<qint64> pixels{qint64(1) << 28};
    return pixels;
}

// The objects behind the handles. Handles are numbers given out once per run (never addresses,
// which the allocator hands out again after a delete), so a handle kept after its object was
// deleted finds nothing instead of a newer object; GdiObject, GdiDC and GdiWindow are never
// defined, so a handle cannot be dereferenced by mistake.
struct ObjectState {
    // The virtual destructor lets the tables delete derived objects through ObjectState pointers
    // and makes the type polymorphic for FindObject's dynamic_cast.
    virtual ~ObjectState() = default;
    HGDIOBJ handle = nullptr;
    // Stock objects are made only by T(). DeleteObject never erases them and SelectObject never
    // records them as selected.
    bool stock = false;
    // The DC this object is selected into, or null. DeleteObject refuses any object where this is
    // set.
    HDC selectedInto = nullptr;
};

struct BitmapObject : ObjectState {
    QImage image;
    int bitsPerPixel = 32; // as the bitmap was made; the pixels are 32-bit inside whatever it is
};

struct PenObject : ObjectState {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool null = false;
};

struct BrushObject : ObjectState {
    COLORREF color = 0;
    bool null = false;
};

// What a DC has selected. ImageOf prefers external when it is set, and selecting a bitmap clears
// external.
struct DcState {
    BitmapObject* bitmap = nullptr; // selected bitmap (a stock 1x1 one at first)
    QImage* external = nullptr;     // a window's or caller's image instead of a bitmap
    // Set only for DCs made by GetDC; ReleaseDC refuses a DC whose window differs.
    HWND window = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    // Only stored and handed back by SetBkMode here.
    int bkMode = OPAQUE;
};

struct WindowState {
    QImage* image = nullptr;
    platform::gdi::LayeredSink layered;
    std::function<bool()> shown;
};

// Above the canonical user addresses of 64-bit systems, so that a slip would fault at once.
constexpr std::uintptr_t kFirstHandle = std::uintptr_t(0x7A5D) << 48;

// All three tables and the handle counter share one mutex. issued only grows, so no handle is
// given out twice in a run.
struct Tables {
    std::mutex mutex;
    std::uintptr_t issued = 0;
    std::unordered_map<const void*, std::unique_ptr<ObjectState>> objects;
    std::unordered_map<const void*, std::unique_ptr<DcState>> dcs;
    std::unordered_map<const void*, std::unique_ptr<WindowState>> windows;
    // Indexed by the stock-object constants. GetStockObject accepts 0 to 8, and slots T() does not
    // fill stay null.
    HGDIOBJ stock[9] = {};
    // The 1x1 bitmap each new DC starts with.
    BitmapObject* stockBitmap = nullptr;

    // Called with the mutex held (or before the tables are shared).
    template <class H> H NextHandle() { return reinterpret_cast<H>(kFirstHandle + (++issued << 4)); }
};

// Built once in a function-local static, whose initialisation the language makes thread-safe, and
// never deleted. The stock objects are added inside the initialiser, before any other thread can
// reach the tables, which is why NextHandle runs there without the mutex.
Tables& T() {
    static auto* tables = [] {
        auto* t = new Tables;
        auto add = [&](std::unique_ptr<ObjectState> o) {
            o->stock = true;
            // Each handle is kFirstHandle plus the counter times 16, so the first stock object
            // gets kFirstHandle + 16 and the next one kFirstHandle + 32.
            o->handle = t->NextHandle<HGDIOBJ>();
            ObjectState* raw = o.get();
            t->objects.emplace(o->handle, std::move(o));
            return raw;
        };
        auto brush = [&](COLORREF c, bool null) {
            auto b = std::make_unique<BrushObject>();
            b->color = c;
            b->null = null;
            return add(std::move(b))->handle;
        };
        auto pen = [&](COLORREF c, bool null) {
            auto p = std::make_unique<PenObject>();
            p->color = c;
            p->null = null;
            return add(std::move(p))->handle;
        };
        // Three brushes and three pens, each solid white, solid black or null; the null ones are
        // black but never drawn.
        t->stock[WHITE_BRUSH] = brush(0xFFFFFF, false);
        t->stock[BLACK_BRUSH] = brush(0, false);
        t->stock[NULL_BRUSH] = brush(0, true);
        t->stock[WHITE_PEN] = pen(0xFFFFFF, false);
        t->stock[BLACK_PEN] = pen(0, false);
        t->stock[NULL_PEN] = pen(0, true);
        // Transparent black, so an unselected DC blits as nothing visible.
        auto bm = std::make_unique<BitmapObject>();
        bm->image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        bm->image.fill(0);
        t->stockBitmap = static_cast<BitmapObject*>(add(std::move(bm)));
        return t;
    }();
    return *tables;
}

// Looks the handle up under the mutex and dynamic_casts to the asked kind, so a pen's handle asked
// for as a BitmapObject gives null.
template <class K> K* FindObject(HGDIOBJ h) {
    if (h == nullptr) {
        return nullptr;
    }
    auto& t = T();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(h);
    return it == t.objects.end() ? nullptr : dynamic_cast<K*>(it->second.get());
}

DcState* FindDC(HDC dc) {
    if (dc == nullptr) {
        return nullptr;
    }
    auto& t = T();
    std::lock_guard lock(t.mutex);
    auto it = t.dcs.find(dc);
    return it == t.dcs.end() ? nullptr : it->second.get();
}

WindowState* FindWindow(HWND w) {
    if (w == nullptr) {
        return nullptr;
    }
    auto& t = T();
    std::lock_guard lock(t.mutex);
    auto it = t.windows.find(w);
    return it == t.windows.end() ? nullptr : it->second.get();
}

// Ownership passes to the table. The handle is read into a local before the move because o is
// empty afterwards.
HGDIOBJ AddObject(std::unique_ptr<ObjectState> o) {
    auto& t = T();
    std::lock_guard lock(t.mutex);
    o->handle = t.NextHandle<HGDIOBJ>();
    const HGDIOBJ handle = o->handle;
    t.objects.emplace(handle, std::move(o));
    return handle;
}

// Each DC starts with the stock bitmap, black pen and white brush. The state is built outside the
// lock, and only the handle and the insert run under it.
HDC NewDC(QImage* external = nullptr, HWND window = nullptr) {
    auto& t = T();
    auto dc = std::make_unique<DcState>();
    dc->bitmap = t.stockBitmap;
    dc->pen = t.stock[BLACK_PEN];
    dc->brush = t.stock[WHITE_BRUSH];
    dc->external = external;
    dc->window = window;
    std::lock_guard lock(t.mutex);
    const HDC handle = t.NextHandle<HDC>();
    t.dcs.emplace(handle, std::move(dc));
    return handle;
}

// The external image takes precedence over the bitmap. For example, a DC from GetDC draws into the
// window's back image until a bitmap is selected into it, because that clears external.
QImage* ImageOf(HDC h) {
    DcState* dc = FindDC(h);
    if (dc == nullptr) {
        return nullptr;
    }
    if (dc->external != nullptr) {
        return dc->external;
    }
    return dc->bitmap != nullptr ? &dc->bitmap->image : nullptr;
}

// Images handed to us by windows may be in any 32-bit format; the blits work on 32-bit words.
bool Is32(const QImage& image) {
    return image.depth() == 32 && !image.isNull();
}

// No bounds check; each caller clips x and y first.
inline QRgb* Pixel(QImage& image, int x, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
}

// Drops alpha and puts red in the low byte, as COLORREF holds it.
inline COLORREF ToColorRef(QRgb p) {
    return RGB(BYTE(qRed(p)), BYTE(qGreen(p)), BYTE(qBlue(p)));
}

// The raster operations the program uses, on whole 32-bit pixels.
bool RopFunction(DWORD rop, quint32 (*&f)(quint32 s, quint32 d)) {
    // The captureless lambdas convert to plain function pointers. Any other code returns false,
    // which BitBlt and StretchBlt report as failure. Each operation applies to all four bytes,
    // alpha included.
    switch (rop) {
    case SRCCOPY:
        f = [](quint32 s, quint32) {
            return s;
        };
        return true;
    case SRCPAINT:
        f = [](quint32 s, quint32 d) {
            return s | d;
        };
        return true;
    case SRCAND:
        f = [](quint32 s, quint32 d) {
            return s & d;
        };
        return true;
    case SRCINVERT:
        f = [](quint32 s, quint32 d) {
            return s ^ d;
        };
        return true;
    case SRCERASE:
        f = [](quint32 s, quint32 d) {
            return s & ~d;
        };
        return true;
    case NOTSRCCOPY:
        f = [](quint32 s, quint32) {
            return ~s;
        };
        return true;
    case NOTSRCERASE:
        f = [](quint32 s, quint32 d) {
            return ~(s | d);
        };
        return true;
    case MERGEPAINT:
        f = [](quint32 s, quint32 d) {
            return ~s | d;
        };
        return true;
    case DSTINVERT:
        f = [](quint32, quint32 d) {
            return ~d;
        };
        return true;
    case BLACKNESS:
        f = [](quint32, quint32) {
            return quint32(0);
        };
        return true;
    case WHITENESS:
        f = [](quint32, quint32) {
            return quint32(0xFFFFFFFF);
        };
        return true;
    default:
        return false;
    }
}

// These three ignore the source, so Blit is then given no source DC to look up.
bool RopUsesSource(DWORD rop) {
    return rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

// Maps target column/row i (0 .. count-1) of a stretched blit onto the source, GDI's
// nearest-pixel way; negative sizes on either side mirror.
struct Axis {
    qint64 target;      // first target coordinate (left/top edge)
    qint64 targetCount; // pixels, > 0
    bool targetFlip;
    qint64 source;      // source coordinate of the first source pixel
    qint64 sourceCount; // > 0
    bool sourceFlip;

    // In 64 bits: sizes and positions from callers may be anywhere in the int range.
    qint64 SourceAt(qint64 i) const {
        // Nearest pixel by truncation. For example, with targetCount 4 and sourceCount 2, i = 0..3
        // gives s = 0,0,1,1; with targetFlip, i = 0 maps through t = 3 to s = 1.
        const qint64 t = targetFlip ? targetCount - 1 - i : i;
        const qint64 s = (t * sourceCount) / targetCount;
        return sourceFlip ? source - s : source + s;
    }
};

// A zero size on either side gives false. A negative target count is turned into its left/top
// edge: t = 10 with tCount = -4 gives target 7, covering 7..10, mirrored.
bool MakeAxis(int t, int tCount, int s, int sCount, Axis& a) {
    if (tCount == 0 || sCount == 0) {
        return false;
    }
    a.targetFlip = tCount < 0;
    a.targetCount = std::abs(qint64(tCount));
    a.target = tCount < 0 ? qint64(t) + tCount + 1 : t;
    a.sourceFlip = sCount < 0;
    a.sourceCount = std::abs(qint64(sCount));
    // Unlike the target, a negative source count keeps s as the first pixel, and SourceAt steps
    // downward from it.
    a.source = s;
    return true;
}

// Resolves both images, builds the two axes, clips the target rectangle to the destination, and
// calls combine(source pixel, destination pixel) for each target pixel whose source lies inside
// the source image. Target pixels mapped outside the source stay untouched.
template <class F>
bool Blit(HDC target, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, F&& combine,
          bool needSource = true) {
    QImage* dst = ImageOf(target);
    if (dst == nullptr || !Is32(*dst)) {
        return false;
    }
    QImage* src = needSource ? ImageOf(source) : nullptr;
    if (needSource && (src == nullptr || !Is32(*src))) {
        return false;
    }
    Axis ax{}, ay{};
    if (!MakeAxis(x, w, sx, sw, ax) || !MakeAxis(y, h, sy, sh, ay)) {
        // When w and h are non-zero but sw or sh is zero, this returns false.
        return w == 0 || h == 0; // nothing to do is not a failure
    }
    // Reading and writing the same image: work from a copy of the source.
    QImage copy;
    // Without the copy, an overlapping blit would read pixels it had already overwritten.
    if (src == dst) {
        copy = src->copy();
        src = &copy;
    }
    // An opaque target format keeps its fourth byte 0xFF whatever the source held there.
    const quint32 opaque = dst->hasAlphaChannel() ? 0u : 0xFF000000u;
    // Clipped to the destination. For example, width 100 and a target edge of -5 with count 20
    // give x0 = 0 and x1 = 15.
    const int x0 = int(std::max<qint64>(0, ax.target));
    const int x1 = int(std::min<qint64>(dst->width(), ax.target + ax.targetCount));
    const int y0 = int(std::max<qint64>(0, ay.target));
    const int y1 = int(std::min<qint64>(dst->height(), ay.target + ay.targetCount));
    // The source column of each target column, worked out once rather than again on every row
    // (-1 where it falls outside the source).
    std::vector<qint64> sourceColumn;
    // Left empty when no source is used; the loop below then never reads it.
    if (needSource && x1 > x0) {
        sourceColumn.resize(size_t(x1 - x0));
        for (int tx = x0; tx < x1; ++tx) {
            const qint64 sxx = ax.SourceAt(tx - ax.target);
            sourceColumn[size_t(tx - x0)] = sxx >= 0 && sxx < src->width() ? sxx : -1;
        }
    }
    // A row whose source row falls outside the source image is skipped whole.
    for (int ty = y0; ty < y1; ++ty) {
        const qint64 syy = needSource ? ay.SourceAt(ty - ay.target) : 0;
        if (needSource && (syy < 0 || syy >= src->height())) {
            continue;
        }
        QRgb* d = Pixel(*dst, 0, ty);
        const QRgb* s = needSource ? reinterpret_cast<const QRgb*>(src->constScanLine(int(syy))) : nullptr;
        for (int tx = x0; tx < x1; ++tx) {
            if (needSource) {
                const qint64 sxx = sourceColumn[size_t(tx - x0)];
                if (sxx < 0) {
                    continue;
                }
                combine(s[sxx], d[tx]);
            } else {
                // Operations without a source are given 0 in its place.
                combine(0, d[tx]);
            }
            d[tx] |= opaque;
        }
    }
    return true;
}

} // namespace

// The reference is only checked to be a known DC; the new DC shares nothing with it.
HDC CreateCompatibleDC(HDC reference) {
    if (reference != nullptr && FindDC(reference) == nullptr) {
        return nullptr;
    }
    return NewDC();
}

// doomed is declared outside the locked block, so the DcState is destroyed after the lock is
// released. Objects selected into the DC are not deleted, only released, so DeleteObject accepts
// them afterwards.
BOOL DeleteDC(HDC h) {
    auto& t = T();
    std::unique_ptr<DcState> doomed;
    {
        std::lock_guard lock(t.mutex);
        auto it = t.dcs.find(h);
        if (h == nullptr || it == t.dcs.end()) {
            return 0;
        }
        doomed = std::move(it->second);
        t.dcs.erase(it);
        for (auto& [key, object] : t.objects) {
            if (object->selectedInto == h) {
                object->selectedInto = nullptr;
            }
        }
    }
    return 1;
}

// Rejects sizes over the pixel limit, computed in 64 bits. With the default limit, 16384x16384
// (exactly 2^28) passes and 16385x16384 fails. A null image after construction, when QImage could
// not allocate, also gives null.
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height) {
    if ((reference != nullptr && FindDC(reference) == nullptr) || width <= 0 || height <= 0 ||
        qint64(width) * height > LargestBitmapPixels().load()) {
        return nullptr;
    }
    auto bm = std::make_unique<BitmapObject>();
    bm->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bm->image.isNull()) {
        return nullptr;
    }
    bm->image.fill(0);
    return AddObject(std::move(bm));
}

// *bits is always set to null, so the caller gets no pointer to the pixels; they are reached
// through BitmapImage, GetDIBits or GetBitmapBits.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS) {
        return nullptr;
    }
    const BITMAPINFOHEADER& hdr = info->bmiHeader;
    if (hdr.biSize < 40 || (hdr.biBitCount != 32 && hdr.biBitCount != 24) || hdr.biCompression != BI_RGB ||
        hdr.biWidth <= 0 || hdr.biHeight == 0 || hdr.biHeight == INT32_MIN) {
        return nullptr;
    }
    // Passing a null reference skips the DC check, and the pixel limit still applies.
    HBITMAP made = CreateCompatibleBitmap(nullptr, hdr.biWidth, std::abs(hdr.biHeight));
    if (auto* bm = FindObject<BitmapObject>(made)) {
        bm->bitsPerPixel = hdr.biBitCount;
        if (hdr.biBitCount == 24) {
            bm->image.fill(0xFF000000); // no alpha at this depth: black, not transparent
        }
    }
    return made;
}

// Width is raised to at least 1, and the colour keeps only its low 24 bits.
HPEN CreatePen(int style, int width, COLORREF color) {
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    pen->width = std::max(width, 1);
    pen->color = color & 0xFFFFFF;
    pen->null = style == 5; // PS_NULL
    return AddObject(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    brush->color = color & 0xFFFFFF;
    return AddObject(std::move(brush));
}

// The range check keeps the index inside the 9-slot array.
HGDIOBJ GetStockObject(int which) {
    if (which < 0 || which > 8) {
        return nullptr;
    }
    return T().stock[which];
}

// Tries the handle as a bitmap, then a pen, then a brush. Anything else, and any unknown DC, gives
// null with nothing changed. Returns the handle of what was selected before.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
    DcState* dc = FindDC(h);
    if (dc == nullptr || object == nullptr) {
        return nullptr;
    }
    if (auto* bm = FindObject<BitmapObject>(object)) {
        // The stock bitmap never records a DC, so any number of DCs may hold it at once.
        if (bm->selectedInto != nullptr && bm->selectedInto != h && !bm->stock) {
            return nullptr; // a bitmap lives in one DC at a time
        }
        BitmapObject* previous = dc->bitmap;
        if (previous != nullptr && previous != bm) {
            previous->selectedInto = nullptr;
        }
        // Selecting a bitmap into the DC it is already in keeps that record.
        bm->selectedInto = bm->stock ? nullptr : h;
        dc->bitmap = bm;
        dc->external = nullptr;
        return previous != nullptr ? previous->handle : nullptr;
    }
    if (auto* pen = FindObject<PenObject>(object)) {
        HGDIOBJ previous = dc->pen;
        // The previous pen's record is cleared so it becomes deletable again.
        if (auto* p = FindObject<ObjectState>(previous)) {
            p->selectedInto = nullptr;
        }
        pen->selectedInto = pen->stock ? nullptr : h;
        dc->pen = object;
        return previous;
    }
    if (auto* brush = FindObject<BrushObject>(object)) {
        HGDIOBJ previous = dc->brush;
        if (auto* b = FindObject<ObjectState>(previous)) {
            b->selectedInto = nullptr;
        }
        brush->selectedInto = brush->stock ? nullptr : h;
        dc->brush = object;
        return previous;
    }
    return nullptr;
}

// doomed is declared before the lock_guard, so it is destroyed after the lock is released. Stock
// objects report success untouched, and an object still selected into a DC reports failure.
BOOL DeleteObject(HGDIOBJ object) {
    auto& t = T();
    std::unique_ptr<ObjectState> doomed;
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(object);
    if (object == nullptr || it == t.objects.end()) {
        return 0;
    }
    if (it->second->stock) {
        return 1; // deleting a stock object is allowed and does nothing
    }
    if (it->second->selectedInto != nullptr) {
        return 0;
    }
    doomed = std::move(it->second);
    t.objects.erase(it);
    return 1;
}

// Only bitmaps are described. A null buffer asks for the size; a buffer smaller than BITMAP gives
// 0.
int GetObject(HGDIOBJ object, int size, void* buffer) {
    auto* bm = FindObject<BitmapObject>(object);
    if (bm == nullptr) {
        return 0;
    }
    if (buffer == nullptr) {
        return int(sizeof(BITMAP));
    }
    if (size < int(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP info{};
    info.bmWidth = bm->image.width();
    info.bmHeight = bm->image.height();
    // Rows rounded up to 2 bytes. For example, width 3 at 24 bits is 72 bits, (72 + 15) / 16 = 5,
    // so 10 bytes.
    info.bmWidthBytes = LONG(((qint64(bm->image.width()) * bm->bitsPerPixel + 15) / 16) * 2);
    info.bmPlanes = 1;
    info.bmBitsPixel = WORD(bm->bitsPerPixel);
    std::memcpy(buffer, &info, sizeof info);
    return int(sizeof(BITMAP));
}

int SetBkMode(HDC h, int mode) {
    DcState* dc = FindDC(h);
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(dc->bkMode, mode);
}

// Fills with the brush, then draws the pen's four edges inward from the rectangle's border, so
// they never grow it. For example, left 0, right 10 and pen width 2 fill columns 0..9 and draw the
// edges on columns 0-1 and 8-9. A null pen or brush skips its part.
BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
    DcState* dc = FindDC(h);
    QImage* image = ImageOf(h);
    if (dc == nullptr || image == nullptr) {
        return 0;
    }
    auto* pen = FindObject<PenObject>(dc->pen);
    auto* brush = FindObject<BrushObject>(dc->brush);
    QPainter painter(image);
    // COLORREF keeps red in the low byte and blue in the third.
    auto qcolor = [](COLORREF c) {
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    // GDI's rectangle covers left..right-1 and top..bottom-1, outline included.
    const QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (brush != nullptr && !brush->null) {
        painter.fillRect(area, qcolor(brush->color));
    }
    if (pen != nullptr && !pen->null) {
        const int w = pen->width;
        const QColor c = qcolor(pen->color);
        painter.fillRect(QRect(area.left(), area.top(), area.width(), w), c);
        painter.fillRect(QRect(area.left(), area.bottom() - w + 1, area.width(), w), c);
        painter.fillRect(QRect(area.left(), area.top(), w, area.height()), c);
        painter.fillRect(QRect(area.right() - w + 1, area.top(), w, area.height()), c);
    }
    return 1;
}

// The same size on both sides and no mirroring, so negative sizes are refused.
BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD rop) {
    quint32 (*f)(quint32, quint32) = nullptr;
    if (!RopFunction(rop, f) || width < 0 || height < 0) {
        return 0;
    }
    const bool needSource = RopUsesSource(rop);
    return Blit(
        target, x, y, width, height, source, sourceX, sourceY, width, height,
        [f](QRgb s, QRgb& d) { d = f(s, d); }, needSource);
}

// Negative sizes are passed on, so MakeAxis mirrors them.
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    quint32 (*f)(quint32, quint32) = nullptr;
    if (!RopFunction(rop, f)) {
        return 0;
    }
    return Blit(
        target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
        [f](QRgb s, QRgb& d) { d = f(s, d); }, RopUsesSource(rop));
}

// Unlike StretchBlt, it refuses negative sizes and a source rectangle reaching outside the source
// image.
BOOL AlphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend) {
    QImage* src = ImageOf(source);
    if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0 ||
        src == nullptr || sourceX < 0 || sourceY < 0 || qint64(sourceX) + sourceWidth > src->width() ||
        qint64(sourceY) + sourceHeight > src->height() || ImageOf(target) == nullptr) {
        return 0;
    }
    const quint32 a = blend.SourceConstantAlpha;
    if (blend.AlphaFormat & AC_SRC_ALPHA) {
        // Premultiplied source: d = s * a + d * (1 - sa * a).
        return Blit(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                    [a](QRgb s, QRgb& d) {
                        quint32 out = 0;
                        // The source alpha scaled by the constant alpha, rounded. For example,
                        // source alpha 128 with a = 255 gives 128, so destination channels keep
                        // (255 - 128) / 255 of their value.
                        const quint32 sa = ((s >> 24) * a + 127) / 255;
                        for (int shift = 0; shift < 32; shift += 8) {
                            const quint32 sc = ((s >> shift) & 0xFF) * a / 255;
                            const quint32 dc = (d >> shift) & 0xFF;
                            // Clamped, since the sum can exceed 255 when the source is not truly
                            // premultiplied.
                            out |= std::min<quint32>(255, sc + (dc * (255 - sa) + 127) / 255) << shift;
                        }
                        d = out;
                    });
    }
    // Constant alpha: every byte, the fourth included, is mixed.
    return Blit(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                [a](QRgb s, QRgb& d) {
                    quint32 out = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        const quint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                        // Rounded mix. For example, sc 255, dc 0 and a 128 give (32640 + 127) /
                        // 255 = 128.
                        out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
                    }
                    d = out;
                });
}

// Pixels whose colour, alpha ignored, equals the key leave the target as it is. Every other pixel
// is copied whole, and Blit then forces alpha to 0xFF on opaque targets.
BOOL GdiTransparentBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, UINT transparent) {
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) {
        return 0;
    }
    const COLORREF key = transparent & 0xFFFFFF;
    return Blit(target, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                [key](QRgb s, QRgb& d) {
                    if (ToColorRef(s) != key) {
                        d = s;
                    }
                });
}

// CLR_INVALID for any position outside the image, an unknown DC or an image that is not 32-bit.
COLORREF GetPixel(HDC dc, int x, int y) {
    QImage* image = ImageOf(dc);
    if (image == nullptr || !Is32(*image) || x < 0 || y < 0 || x >= image->width() || y >= image->height()) {
        return CLR_INVALID;
    }
    const QRgb p = reinterpret_cast<const QRgb*>(image->constScanLine(y))[x];
    return ToColorRef(p);
}

// Written with alpha 255 whatever the image format. Returns the colour reduced to its low 24 bits.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    QImage* image = ImageOf(dc);
    if (image == nullptr || !Is32(*image) || x < 0 || y < 0 || x >= image->width() || y >= image->height()) {
        return CLR_INVALID;
    }
    *Pixel(*image, x, y) = qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    return color & 0xFFFFFF;
}

namespace {

// Rows padded to 4 bytes. For example, width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3, so 12
// bytes.
qint64 RowBytes(int width, int bitCount) {
    return ((qint64(width) * bitCount + 31) / 32) * 4;
}

} // namespace

// With a null bits pointer, it fills the header from the bitmap and returns its height. Otherwise
// it copies rows in the depth and order the caller's header asks for, whose width must match the
// bitmap.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    auto* bm = FindObject<BitmapObject>(bitmap);
    if (bm == nullptr || info == nullptr || usage != DIB_RGB_COLORS ||
        (dc != nullptr && FindDC(dc) == nullptr)) {
        return 0;
    }
    const QImage& image = bm->image;
    BITMAPINFOHEADER& hdr = info->bmiHeader;
    if (bits == nullptr) {
        hdr.biWidth = image.width();
        hdr.biHeight = image.height();
        hdr.biPlanes = 1;
        hdr.biBitCount = WORD(bm->bitsPerPixel);
        hdr.biCompression = BI_RGB;
        hdr.biSizeImage = DWORD(RowBytes(image.width(), bm->bitsPerPixel) * image.height());
        return image.height();
    }
    if (hdr.biWidth != image.width() || (hdr.biBitCount != 32 && hdr.biBitCount != 24) ||
        hdr.biCompression != BI_RGB || hdr.biHeight == 0 || hdr.biHeight == INT32_MIN) {
        return 0;
    }
    const bool bottomUp = hdr.biHeight > 0;
    const qint64 height = image.height();
    if (start >= height) {
        return 0;
    }
    const qint64 count = std::min<qint64>(lines, height - start);
    const qint64 stride = RowBytes(image.width(), hdr.biBitCount);
    auto* out = static_cast<unsigned char*>(bits);
    for (qint64 i = 0; i < count; ++i) {
        // Row i of the output is scan line start + i, counted from the bottom for bottom-up.
        const qint64 scan = start + i;
        // For example, bottom-up with height 10 and start 0 makes output row 0 image row 9.
        const int y = int(bottomUp ? height - 1 - scan : scan);
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* o = out + i * stride;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            if (hdr.biBitCount == 32) {
                // The QRgb word is copied unchanged, premultiplied alpha included.
                std::memcpy(o + x * 4, &p, 4);
            } else {
                o[x * 3] = BYTE(qBlue(p));
                o[x * 3 + 1] = BYTE(qGreen(p));
                o[x * 3 + 2] = BYTE(qRed(p));
            }
        }
    }
    return int(count);
}

// Always 4 bytes per pixel, whatever depth the bitmap was made with, and rows are packed without
// padding. Copying stops after count bytes, mid-row if needed. For example, width 2 (8 bytes a
// row) and count 10 copy row 0 and 2 bytes of row 1.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
    auto* bm = FindObject<BitmapObject>(bitmap);
    if (bm == nullptr || bits == nullptr || count <= 0) {
        return 0;
    }
    const QImage& image = bm->image;
    const qint64 rowBytes = qint64(image.width()) * 4;
    const qint64 total = std::min<qint64>(count, rowBytes * image.height());
    auto* out = static_cast<unsigned char*>(bits);
    for (qint64 done = 0, y = 0; done < total; ++y) {
        const qint64 n = std::min(rowBytes, total - done);
        std::memcpy(out + done, image.constScanLine(int(y)), size_t(n));
        done += n;
    }
    return LONG(total);
}

// Walks every target row and column, skipping those outside the DIB, outside the rows the buffer
// holds, or outside the image. The return value is lines as given, not how many rows were drawn.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    QImage* image = ImageOf(dc);
    if (image == nullptr || !Is32(*image) || bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS) {
        return 0;
    }
    const BITMAPINFOHEADER& hdr = info->bmiHeader;
    if ((hdr.biBitCount != 32 && hdr.biBitCount != 24) || hdr.biCompression != BI_RGB || hdr.biWidth <= 0 ||
        hdr.biHeight == 0 || hdr.biHeight == INT32_MIN) {
        return 0;
    }
    const qint64 dibHeight = std::abs(qint64(hdr.biHeight));
    const bool bottomUp = hdr.biHeight > 0;
    const qint64 stride = RowBytes(hdr.biWidth, hdr.biBitCount);
    const auto* in = static_cast<const unsigned char*>(bits);
    // The caller's buffer holds `lines` rows from `startScan` on.
    for (qint64 row = 0; row < qint64(height); ++row) {
        const qint64 dibY = sourceY + row; // top-down row in the DIB
        // scan counts from the bottom for bottom-up DIBs. For example, with dibHeight 10, sourceY
        // 0 and row 0, dibY is 0 and scan is 9, which is read from offset (9 - startScan) *
        // stride.
        const qint64 scan = bottomUp ? dibHeight - 1 - dibY : dibY;
        if (dibY < 0 || dibY >= dibHeight || scan < startScan || scan >= qint64(startScan) + lines) {
            continue;
        }
        const qint64 ty = y + row;
        if (ty < 0 || ty >= image->height()) {
            continue;
        }
        const unsigned char* src = in + (scan - startScan) * stride;
        QRgb* d = Pixel(*image, 0, int(ty));
        for (qint64 col = 0; col < qint64(width); ++col) {
            const qint64 sx = sourceX + col;
            const qint64 tx = x + col;
            if (sx < 0 || sx >= hdr.biWidth || tx < 0 || tx >= image->width()) {
                continue;
            }
            const unsigned char* p = src + sx * (hdr.biBitCount / 8);
            // The input is read as blue, green, red. A 32-bit input's fourth byte is ignored, and
            // the pixel is written opaque.
            d[tx] = qRgb(p[2], p[1], p[0]);
        }
    }
    return int(lines);
}

// Each call makes a new DC drawing into the window's back image.
HDC GetDC(HWND window) {
    WindowState* w = FindWindow(window);
    if (w == nullptr) {
        return nullptr;
    }
    return NewDC(w->image, window);
}

// The DC must have come from GetDC for this same window, or nothing is deleted.
int ReleaseDC(HWND window, HDC dc) {
    DcState* d = FindDC(dc);
    if (d == nullptr || d->window != window) {
        return 0;
    }
    return DeleteDC(dc);
}

// Requires a registered window with a layered sink, ULW_ALPHA, a blend, a positive size and a
// source rectangle wholly inside the source image. The cut-out picture goes to the sink with the
// given position, or the origin.
BOOL UpdateLayeredWindow(HWND window, HDC, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF, const BLENDFUNCTION* blend, DWORD flags) {
    WindowState* w = FindWindow(window);
    QImage* src = ImageOf(source);
    if (w == nullptr || !w->layered || src == nullptr || size == nullptr || size->cx <= 0 || size->cy <= 0 ||
        !(flags & ULW_ALPHA) || blend == nullptr) {
        return 0;
    }
    const QPoint from = sourcePoint ? QPoint(sourcePoint->x, sourcePoint->y) : QPoint(0, 0);
    const QRect area(from, QSize(size->cx, size->cy));
    if (!src->rect().contains(area)) {
        return 0;
    }
    // Cut out and converted, so the sink always gets a premultiplied copy that does not share the
    // DC's image.
    QImage picture = src->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Painting at reduced opacity onto a cleared image scales every premultiplied channel, alpha
    // included.
    if (blend->SourceConstantAlpha != 255) {
        QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
        faded.fill(0);
        QPainter p(&faded);
        p.setOpacity(blend->SourceConstantAlpha / 255.0);
        p.drawImage(0, 0, picture);
        p.end();
        picture = faded;
    }
    w->layered(picture, position ? QPoint(position->x, position->y) : QPoint(0, 0));
    return 1;
}

namespace platform::gdi {

// Returns the previous limit. It applies to bitmaps made afterwards, including those made through
// CreateDIBSection.
qint64 SetLargestBitmapPixels(qint64 pixels) {
    return LargestBitmapPixels().exchange(pixels);
}

// The DC only keeps the pointer, so the caller keeps the image alive for as long as the DC is
// used.
HDC CreateDCOnImage(QImage* image) {
    if (image == nullptr) {
        return nullptr;
    }
    return NewDC(image);
}

QImage* DCImage(HDC dc) {
    return ImageOf(dc);
}

QImage* BitmapImage(HBITMAP bitmap) {
    auto* bm = FindObject<BitmapObject>(bitmap);
    return bm ? &bm->image : nullptr;
}

// For 24 bits, the pass through RGB32 drops alpha, so every pixel ends up opaque.
HBITMAP CreateBitmapFromImage(const QImage& image, int bitsPerPixel) {
    if (image.isNull() || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
        return nullptr;
    }
    auto bm = std::make_unique<BitmapObject>();
    bm->bitsPerPixel = bitsPerPixel;
    bm->image =
        bitsPerPixel == 24
            ? image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied)
            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return AddObject(std::move(bm));
}

// The back image is kept only as a pointer. A window registered without a layered sink fails
// UpdateLayeredWindow.
HWND RegisterWindow(QImage* backImage, LayeredSink layered, std::function<bool()> shown) {
    auto w = std::make_unique<WindowState>();
    w->image = backImage;
    w->layered = std::move(layered);
    w->shown = std::move(shown);
    auto& t = T();
    std::lock_guard lock(t.mutex);
    const HWND handle = t.NextHandle<HWND>();
    t.windows.emplace(handle, std::move(w));
    return handle;
}

// Erasing an unknown handle does nothing.
void UnregisterWindow(HWND window) {
    auto& t = T();
    std::lock_guard lock(t.mutex);
    t.windows.erase(window);
}

QImage* WindowImage(HWND window) {
    WindowState* w = FindWindow(window);
    return w ? w->image : nullptr;
}

// A window registered without a shown callback counts as shown.
bool WindowShown(HWND window) {
    WindowState* w = FindWindow(window);
    return w != nullptr && (!w->shown || w->shown());
}

} // namespace platform::gdi
