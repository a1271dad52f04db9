/*
 * Keeps the per-thread status of the last flat call, the handle plumbing shared by every wrapper
 * class, and the GBK-to-UTF-16 conversion that text-taking methods run before their flat call.
 * SetNativeHandle stores the untyped handle and then calls the virtual SetTypedHandle, so a class
 * that overrides it can also set its own typed or derived handle.
 */
#include "graphics/gdiplus_base.h"

#include "platform/text/gbk.h"

#include <cstring>

thread_local GpStatus LastGdiplusStatus = Ok;

std::string GdipAnsiToWide(std::string_view text) {
    const graphics_detail::WideText wide(text);
    // There is room for every code unit plus one zero terminator: a text of 3 units gives 8 bytes,
    // and the last two are zero.
    std::string bytes((size_t(wide.length()) + 1) * 2, '\0');
    std::memcpy(bytes.data(), wide.data(), size_t(wide.length()) * 2);
    return bytes;
}

void GdiplusBase::SetNativeHandle(void* handle) {
    NativeHandle = handle;
    SetTypedHandle(handle);
}

void GdiplusBase::SetTypedHandle(void* handle) {
    TypedHandle = handle;
}

void* GdiplusBase::Alloc(size_t size) {
    return GdipAlloc(size);
}

void GdiplusBase::Free(void* block) {
    GdipFree(block);
}

void GdiplusBase::TakeFrom(GdiplusBase& other) noexcept {
    NativeHandle = other.NativeHandle;
    TypedHandle = other.TypedHandle;
    DerivedHandle = other.DerivedHandle;
    // The other object is left empty, so it no longer counts as the owner of the native object.
    other.NativeHandle = other.TypedHandle = other.DerivedHandle = nullptr;
}

namespace graphics_detail {

WideText::WideText(std::string_view gbk) : units(platform::GbkToUtf16(gbk)) {
    // Like lstrlenW: the text ends at its first 0 code unit.
    const size_t nul = units.find(u'\0');
    if (nul != std::u16string::npos) {
        units.resize(nul);
    }
}

WideText WideText::FromUtf16Bytes(std::string_view bytes) {
    // Integer division drops an odd trailing byte, so 5 bytes give 2 units.
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    const size_t nul = units.find(u'\0');
    if (nul != std::u16string::npos) {
        units.resize(nul);
    }
    return WideText(std::u16string_view(units));
}

// Searches again for a 0 unit because the u16string_view constructor does not cut its text, and
// the length has to stop at the first 0 in that case too.
int WideText::length() const {
    const size_t nul = units.find(u'\0');
    return int(nul == std::u16string::npos ? units.size() : nul);
}

} // namespace graphics_detail
