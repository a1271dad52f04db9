#pragma once
// The table of live GDI+ objects. A handle handed to a caller is the address of an object that the
// registry owns; every flat function looks the handle up before touching it, so a null, deleted
// or foreign handle (or one of the wrong kind) is found out instead of dereferenced.
//
// Every native object derives from GpObject by single inheritance, so a handle has the same
// address whichever of its types (GpBrush* or GpSolidFill*) the caller holds.

#include "platform/gdiplus/objects.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::gdiplus {

class HandleRegistry {
public:
    static HandleRegistry& Instance();

    // Takes ownership and returns the handle.
    template <class T> T* Add(std::unique_ptr<T> object) {
        T* handle = object.get();
        std::lock_guard lock(mutex_);
        objects_.emplace(static_cast<const void*>(static_cast<GpObject*>(handle)), std::move(object));
        return handle;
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
    mutable std::mutex mutex_;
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
