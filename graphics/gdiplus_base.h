#pragma once
// What every class of the graphics library shares: one native GDI+ object per object, the status
// of the last flat call, the record types exchanged with callers, and the text conversion.
//
// Method rules of the classes (each class only notes where it departs from them):
//  1. A method is named after the flat function it calls, without "Gdip".
//  2. It takes the flat function's arguments after the object's own handle; library objects stand
//     for GDI+ objects, vectors for pointer-and-count arrays, references for single records.
//  3. Every flat call stores its status in LastGdiplusStatus. Setters, drawers, fillers and
//     creators return true exactly when the status is Ok; getters return the value (0 after a
//     failure); "Is" tests return the BOOL; rectangle and point getters return a new record.
//  4. A creation method stores the new handle through SetNativeHandle. The object releases the
//     native object it held before, so re-creating never leaks.
//  5. A clone or a getter that makes a new native object hands it to the receiving object, which
//     likewise releases what it held.
//  6. A delete method on an empty object returns false at once, without a flat call and without
//     changing LastGdiplusStatus; otherwise it deletes, stores the status and empties the object.
//  7. Optional arguments are std::optional (value and given-flag) or a null object pointer; left
//     out they read as 0 or the empty object, unless a method names its own default.
//
// Objects are move-only: a native object has exactly one owner.

#include "platform/gdiplus/gdiplus.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The status of the last flat call made by any graphics object on this thread (pictures are
// decoded on several threads at once; each sees the outcome of its own calls).
extern thread_local GpStatus LastGdiplusStatus;

using PointF = GpPointF;
using Point = GpPoint;
using RectF = GpRectF;
using Rect = GpRect;
using CharacterRange = GpCharacterRange;
using ColorMap = GpColorMap;
using ColorMatrix = std::array<REAL, 25>;

struct PathData {
    int Count = 0;
    std::vector<PointF> Points;
    std::vector<BYTE> Types;
};

// A palette record with one entry, as the library exchanges it.
struct ColorPalette {
    int Flags = 0;
    int Count = 0;
    ARGB Entry = 0;
};

// The text (GBK) as UTF-16 bytes ending in a 0 code unit; an empty text gives two zero bytes.
std::string GdipAnsiToWide(std::string_view text);

class GdiplusBase {
public:
    GdiplusBase() = default;
    GdiplusBase(const GdiplusBase&) = delete;
    GdiplusBase& operator=(const GdiplusBase&) = delete;
    virtual ~GdiplusBase() = default;

    void* GetNativeHandle() const { return NativeHandle; }
    void SetNativeHandle(void* handle);
    virtual void SetTypedHandle(void* handle);
    static void* Alloc(size_t size);
    static void Free(void* block);

    bool IsEmpty() const { return NativeHandle == nullptr; }

protected:
    GdiplusBase(GdiplusBase&& other) noexcept { TakeFrom(other); }
    // Takes the other object's handles and leaves it empty.
    void TakeFrom(GdiplusBase& other) noexcept;
    // For creations and hand-overs: on Ok releases the native object held before (with
    // `release`) and holds `made`; records the status and tells whether it is Ok.
    template <class Release> bool AdoptCreated(GpStatus status, void* made, Release release);

    void* NativeHandle = nullptr;
    void* TypedHandle = nullptr;
    void* DerivedHandle = nullptr; // second-level brushes and bitmaps only
};

namespace graphics_detail {

// Stores the status and tells whether it is Ok.
inline bool Record(GpStatus status) {
    LastGdiplusStatus = status;
    return status == Ok;
}

template <class T> T* Handle(const GdiplusBase& object) {
    return static_cast<T*>(object.GetNativeHandle());
}

template <class T> T* Handle(const GdiplusBase* object) {
    return object ? static_cast<T*>(object->GetNativeHandle()) : nullptr;
}

// The UTF-16 text of GdipAnsiToWide as code units, with its length without the terminator.
struct WideText {
    std::u16string units;
    explicit WideText(std::string_view gbk);
    explicit WideText(std::u16string_view utf16) : units(utf16) {}
    // A text given as UTF-16 code-unit bytes (an odd last byte is ignored), cut at its first 0 unit.
    static WideText FromUtf16Bytes(std::string_view bytes);
    const char16_t* data() const { return units.c_str(); }
    int length() const;
};

} // namespace graphics_detail

template <class Release> bool GdiplusBase::AdoptCreated(GpStatus status, void* made, Release release) {
    if (status == Ok) {
        if (TypedHandle != nullptr) {
            release();
        }
        SetNativeHandle(made);
    }
    return graphics_detail::Record(status);
}

namespace graphics_detail {

// A rotation or scaling about a centre in three steps, each with the given order: with order 0
// (prepend) translate to the centre, the middle step, translate back; otherwise the reverse
// translations. Every step records its status; the result is the last step's.
template <class Translate, class Middle>
bool AboutCentre(REAL cx, REAL cy, int order, Translate translate, Middle middle) {
    const REAL first = order == 0 ? 1.0f : -1.0f;
    Record(translate(first * cx, first * cy));
    Record(middle());
    return Record(translate(-first * cx, -first * cy));
}

} // namespace graphics_detail
