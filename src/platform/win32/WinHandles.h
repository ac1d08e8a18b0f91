#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Types.h"

namespace pelmo::win32 {

// Window handles cross the engine as 32-bit values: 64-bit Windows keeps only the
// low 32 bits of a window handle significant and sign-extends them.
inline HWND toHwnd(platform::WindowHandle window) {
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(window)));
}
inline platform::WindowHandle fromHwnd(HWND window) {
    return static_cast<platform::WindowHandle>(reinterpret_cast<UINT_PTR>(window));
}

// Owns a kernel handle (process, thread, snapshot, event) and closes it once.
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    UniqueHandle& operator=(UniqueHandle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset() {
        if (h_) CloseHandle(h_);
        h_ = nullptr;
    }

  private:
    HANDLE h_ = nullptr;
};

}  // namespace pelmo::win32
