// One move-only owner for every kind of handle: a close function and an "invalid" value per kind.
// Closing keeps GetLastError intact, so an error read after a scope ends is the operation's own.
#pragma once
#include <windows.h>
#include <objbase.h>

#include <utility>

namespace platform {

template <typename H, typename Traits>
class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(H h) : h_(h) {}
    ~unique_handle() { reset(); }
    unique_handle(unique_handle&& o) noexcept : h_(std::exchange(o.h_, Traits::invalid())) {}
    unique_handle& operator=(unique_handle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, Traits::invalid());
        }
        return *this;
    }
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;

    H get() const { return h_; }
    explicit operator bool() const { return h_ != Traits::invalid(); }
    H* put() {
        reset();
        return &h_;
    }
    H release() { return std::exchange(h_, Traits::invalid()); }
    void reset(H h = Traits::invalid()) {
        if (h_ != Traits::invalid()) {
            DWORD err = GetLastError();
            Traits::close(h_);
            SetLastError(err);
        }
        h_ = h;
    }

private:
    H h_ = Traits::invalid();
};

struct KernelTraits {   // processes, threads, pipes, mappings: null when absent
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct FileTraits {   // CreateFileW and FindFirstFileW say INVALID_HANDLE_VALUE
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct FindTraits {
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};
struct RegTraits {
    static HKEY invalid() { return nullptr; }
    static void close(HKEY h) { RegCloseKey(h); }
};
template <typename T>
struct GdiTraits {   // fonts, brushes, bitmaps
    static constexpr T invalid() { return nullptr; }
    static void close(T h) { DeleteObject(h); }
};
struct DcTraits {
    static HDC invalid() { return nullptr; }
    static void close(HDC h) { DeleteDC(h); }
};

struct ModuleTraits {   // LoadLibraryExW
    static HMODULE invalid() { return nullptr; }
    static void close(HMODULE m) { FreeLibrary(m); }
};
template <typename P>
struct TaskMemTraits {   // what the shell allocates for its caller (CoTaskMemAlloc)
    static constexpr P invalid() { return nullptr; }
    static void close(P p) { CoTaskMemFree(p); }
};
template <typename P>
struct LocalTraits {   // what FormatMessageW allocates (LocalAlloc)
    static constexpr P invalid() { return nullptr; }
    static void close(P p) { LocalFree(p); }
};

struct ViewTraits {   // MapViewOfFile: null when absent
    static void* invalid() { return nullptr; }
    static void close(void* p) { UnmapViewOfFile(p); }
};

using unique_kernel = unique_handle<HANDLE, KernelTraits>;
using unique_file = unique_handle<HANDLE, FileTraits>;
using unique_find = unique_handle<HANDLE, FindTraits>;
using unique_hkey = unique_handle<HKEY, RegTraits>;
using unique_font = unique_handle<HFONT, GdiTraits<HFONT>>;
using unique_brush = unique_handle<HBRUSH, GdiTraits<HBRUSH>>;
using unique_pen = unique_handle<HPEN, GdiTraits<HPEN>>;
using unique_bitmap = unique_handle<HBITMAP, GdiTraits<HBITMAP>>;
using unique_dc = unique_handle<HDC, DcTraits>;
using unique_view = unique_handle<void*, ViewTraits>;
using unique_module = unique_handle<HMODULE, ModuleTraits>;
template <typename P>
using unique_taskmem = unique_handle<P, TaskMemTraits<P>>;
template <typename P>
using unique_local = unique_handle<P, LocalTraits<P>>;

}   // namespace platform
