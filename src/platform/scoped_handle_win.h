// One owner type for every kind of Windows handle: the traits say which values mean "none" and
// how to close one. Included only by the platform layer's Windows sources.
#pragma once

#include <windows.h>

namespace rt::win {

template <class Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    explicit ScopedHandle(Handle handle = Traits::None()) : handle_(handle) {}
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle() { reset(); }

    bool valid() const { return Traits::IsValid(handle_); }
    explicit operator bool() const { return valid(); }
    Handle get() const { return handle_; }

    // Gives up ownership without closing.
    Handle release() {
        const Handle handle = handle_;
        handle_ = Traits::None();
        return handle;
    }

    // Closes the handle (if any); false when closing failed.
    bool reset() {
        const bool ok = !valid() || Traits::Close(handle_);
        handle_ = Traits::None();
        return ok;
    }

private:
    Handle handle_;
};

// Kernel objects: files, processes, threads, events, timers, snapshots. Creating functions
// report failure either as null or as INVALID_HANDLE_VALUE; both mean none.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static bool Close(Handle handle) { return CloseHandle(handle) != FALSE; }
};

using KernelHandle = ScopedHandle<KernelHandleTraits>;

// File searches (FindFirstFile*): INVALID_HANDLE_VALUE means none; FindClose ends one.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle handle) { return handle != INVALID_HANDLE_VALUE; }
    static bool Close(Handle handle) { return FindClose(handle) != FALSE; }
};

using FindHandle = ScopedHandle<FindHandleTraits>;

}  // namespace rt::win
