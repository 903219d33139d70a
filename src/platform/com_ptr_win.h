// Owned COM interface pointer for the platform's own .cpp files (includes Windows headers:
// never include it from a header that the installer sees).
#pragma once

#include <unknwn.h>

namespace rt {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // For functions that hand out a new reference; releases the current one first.
    T** put() { reset(); return &pointer_; }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (pointer_) pointer_->Release();
        pointer_ = nullptr;
    }
    // Gives up ownership of the reference.
    T* release() {
        T* pointer = pointer_;
        pointer_ = nullptr;
        return pointer;
    }

private:
    T* pointer_ = nullptr;
};

}  // namespace rt
