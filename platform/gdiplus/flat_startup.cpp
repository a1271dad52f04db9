/*
 * Hands out start-up tokens, counting up from 1, and keeps the live ones in a mutex-guarded set;
 * shutdown erases a token, and StartupCount reports how many are still live. Memory blocks come
 * from calloc and go back through free.
 */
#include "platform/gdiplus/flat_startup.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

std::set<ULONG_PTR>& Tokens() {
    // Allocated and never deleted, so the set stays valid even for calls made during static
    // destruction.
    static auto* tokens = new std::set<ULONG_PTR>;
    return *tokens;
}

// Read and advanced only while Mutex() is held.
ULONG_PTR nextToken = 1;

} // namespace

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (token == nullptr || input == nullptr) {
        return InvalidParameter;
    }
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) {
        return UnsupportedGdiplusVersion;
    }
    // Suppressing the background thread needs `output`, which is reset before any token is issued.
    if (input->SuppressBackgroundThread && output == nullptr) {
        return InvalidParameter;
    }
    if (output != nullptr) {
        *output = GdiplusStartupOutput();
    }
    std::lock_guard lock(Mutex());
    *token = nextToken++;
    Tokens().insert(*token);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
    std::lock_guard lock(Mutex());
    Tokens().erase(token);
}

void* GdipAlloc(size_t size) {
    if (size == 0 || size > (size_t(1) << 30)) {
        return nullptr;
    }
    return std::calloc(1, size);
}

void GdipFree(void* block) {
    std::free(block);
}

namespace platform::gdiplus {

int StartupCount() {
    std::lock_guard lock(Mutex());
    return int(Tokens().size());
}

} // namespace platform::gdiplus
