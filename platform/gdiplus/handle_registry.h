#pragma once
// The table of live GDI+ objects. A handle handed to a caller is a number that the registry gives
// out once per run (never an object's address, which the allocator hands out again after a
// delete); every flat function looks the handle up before touching it, so a null, deleted or
// foreign handle (or one of the wrong kind) is found out instead of acting on another object.
//
// Handles travel as the flat API's pointer types (GpBrush*, GpSolidFill*) but point at nothing:
// they are never dereferenced, and lie outside the user address space so that a slip would fault
// at once.

#include "platform/gdiplus/objects.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::gdiplus {

class HandleRegistry {
public:
    static HandleRegistry& Instance();

    // Takes ownership and returns the handle.
    template <class T> T* Add(std::unique_ptr<T> object) {
        std::lock_guard lock(mutex_);
        const void* handle = NextHandle();
        objects_.emplace(handle, std::move(object));
        return static_cast<T*>(const_cast<void*>(handle));
    }

    // The live object of kind T at this handle, or null.
    template <class T> T* Find(const void* handle) {
        if (handle == nullptr) {
            return nullptr;
        }
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    // Destroys the object when it is live and of kind T; false otherwise.
    template <class T> bool Remove(const void* handle) {
        std::unique_ptr<GpObject> doomed;
        {
            std::lock_guard lock(mutex_);
            auto it = objects_.find(handle);
            if (handle == nullptr || it == objects_.end() || dynamic_cast<T*>(it->second.get()) == nullptr) {
                return false;
            }
            doomed = std::move(it->second);
            objects_.erase(it);
        }
        return true; // destroyed outside the lock: a destructor may release further handles
    }

    size_t LiveCount() const {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

private:
    // Above the canonical user addresses of 64-bit systems, in steps of 16 like real pointers.
    static constexpr std::uintptr_t kFirstHandle = std::uintptr_t(0x7A5E) << 48;
    const void* NextHandle() { return reinterpret_cast<const void*>(kFirstHandle + (++issued_ << 4)); }

    mutable std::mutex mutex_;
    std::uintptr_t issued_ = 0;
    std::unordered_map<const void*, std::unique_ptr<GpObject>> objects_;
};

// Short forms used throughout the flat functions.
template <class T> T* Find(const void* handle) {
    return HandleRegistry::Instance().Find<T>(handle);
}

template <class T> T* Register(std::unique_ptr<T> object) {
    return HandleRegistry::Instance().Add(std::move(object));
}

template <class T> bool Unregister(const void* handle) {
    return HandleRegistry::Instance().Remove<T>(handle);
}

} // namespace platform::gdiplus
