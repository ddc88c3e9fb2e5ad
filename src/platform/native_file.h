// An open file as the operating system names it, closed when it goes: a descriptor on POSIX,
// a HANDLE on Windows.
#pragma once

namespace tabulon {

#ifdef _WIN32
using NativeFileHandle = void*;
#else
using NativeFileHandle = int;
#endif

class NativeFile {
public:
    NativeFile() = default;
    explicit NativeFile(NativeFileHandle handle) : handle_(handle) {}
    NativeFile(NativeFile&& other) noexcept : handle_(other.Take()) {}
    NativeFile& operator=(NativeFile&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.Take();
        }
        return *this;
    }
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    ~NativeFile() { Close(); }

    bool IsOpen() const { return handle_ != kNone; }
    NativeFileHandle Get() const { return handle_; }
    // Closes now, so that a late write error is not lost: false when closing failed, the
    // system's error number then set.
    bool Close();

private:
#ifdef _WIN32
    // INVALID_HANDLE_VALUE, which windows.h spells as this cast.
    static inline NativeFileHandle const kNone =
        reinterpret_cast<void*>(-1);  // NOLINT(performance-no-int-to-ptr)
#else
    static constexpr NativeFileHandle kNone = -1;
#endif

    NativeFileHandle Take() {
        const NativeFileHandle handle = handle_;
        handle_ = kNone;
        return handle;
    }

    NativeFileHandle handle_ = kNone;
};

}  // namespace tabulon
