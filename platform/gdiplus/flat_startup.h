#pragma once
// Starting and stopping GDI+, and its memory blocks. Start-ups are counted; nothing here needs a
// start-up to work, but the count says whether the program balanced its calls.

#include "platform/gdiplus/gdiplus_types.h"

#include <cstddef>
#include <cstdint>

using ULONG_PTR = std::uintptr_t;

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);
// Zero-filled blocks; null for a size of 0 or above 1 GiB.
void* GdipAlloc(size_t size);
void GdipFree(void* block);

namespace platform::gdiplus {
int StartupCount();
} // namespace platform::gdiplus
