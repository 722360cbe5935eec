// GCC-ONLY (libstdc++ / libsupc++ internals and the Itanium C++ ABI). MSVC builds leave this file
// out and use their own switches.
//
// The program is built without exceptions. libstdc++ still reports a broken contract
// (string::at past the end, an allocation failure, a length overflow) through the helpers
// below, and its default versions drag in the demangler, both std::string ABIs and the printf
// engine: over 100 KiB. Replacing them routes every such failure into the start-up fault guard,
// which shows "启动失败: ..." on the UI thread, and keeps the program small. If libstdc++ still
// needed its own copy of one of them, the link would fail with "multiple definition", never
// silently.
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <windows.h>

#include "fault_guard_win.hpp"

namespace {

// "prefix: what" in fixed storage (an allocation failure may be the fault).
char text[512];
size_t put(size_t n, const char* s) {
    while (s && *s && n + 1 < sizeof text) text[n++] = *s++;
    text[n] = 0;
    return n;
}
size_t putNumber(size_t n, unsigned long long v) {
    char digits[24];
    int i = 0;
    do digits[i++] = char('0' + v % 10);
    while ((v /= 10) && i < 24);
    while (i && n + 1 < sizeof text) text[n++] = digits[--i];
    text[n] = 0;
    return n;
}
[[noreturn]] void fail(const char* kind, const char* what = nullptr) {
    size_t n = put(0, kind);
    if (what && *what) n = put(put(n, ": "), what);
    fault::report(text);
}

}   // namespace

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { fail("std::terminate"); }
}   // namespace __gnu_cxx

namespace std {
[[noreturn]] void __throw_bad_alloc() { fail("std::bad_alloc"); }
[[noreturn]] void __throw_bad_array_new_length() { fail("std::bad_array_new_length"); }
[[noreturn]] void __throw_length_error(const char* what) { fail("std::length_error", what); }
[[noreturn]] void __throw_logic_error(const char* what) { fail("std::logic_error", what); }
[[noreturn]] void __throw_out_of_range(const char* what) { fail("std::out_of_range", what); }
[[noreturn]] void __throw_invalid_argument(const char* what) { fail("std::invalid_argument", what); }
[[noreturn]] void __throw_bad_function_call() { fail("std::bad_function_call"); }
[[noreturn]] void __throw_system_error(int code) {
    size_t n = put(0, "std::system_error #");
    putNumber(n, static_cast<unsigned>(code));
    fault::report(text);
}
// libstdc++ formats these with %s, %zu and %% only.
[[noreturn]] void __throw_out_of_range_fmt(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    size_t n = put(0, "std::out_of_range: ");
    for (const char* p = fmt; p && *p && n + 1 < sizeof text; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            n = put(n, va_arg(args, const char*));
            ++p;
        } else if (p[0] == '%' && p[1] == 'z' && p[2] == 'u') {
            n = putNumber(n, va_arg(args, size_t));
            p += 2;
        } else if (p[0] == '%' && p[1] == '%') {
            text[n++] = '%';
            ++p;
        } else {
            text[n++] = *p;
        }
        text[n] = 0;
    }
    va_end(args);
    fault::report(text);
}
}   // namespace std

// Guards of function-local statics (Itanium C++ ABI, 64-bit guard word). libsupc++'s own ones
// build on winpthread and the exception runtime, some 40 KiB for the one static of the state
// record. Byte 0 says "initialised" (the compiler tests it inline); the upper 32 bits serve as
// the lock while one thread runs the initialiser, and others wait for it. Different statics
// have different guards, so an initialiser that reaches another static does not deadlock.
namespace {
volatile LONG* guardLock(long long* g) { return reinterpret_cast<volatile LONG*>(g) + 1; }
bool guardDone(long long* g) { return __atomic_load_n(reinterpret_cast<char*>(g), __ATOMIC_ACQUIRE) != 0; }
}   // namespace

extern "C" int __cxa_guard_acquire(long long* g) {
    for (;;) {
        if (guardDone(g)) return 0;
        if (InterlockedCompareExchange(guardLock(g), 1, 0) == 0) {
            if (!guardDone(g)) return 1;   // this thread runs the initialiser
            InterlockedExchange(guardLock(g), 0);
            return 0;
        }
        SwitchToThread();
    }
}
extern "C" void __cxa_guard_release(long long* g) {
    __atomic_store_n(reinterpret_cast<char*>(g), 1, __ATOMIC_RELEASE);
    InterlockedExchange(guardLock(g), 0);
}
extern "C" void __cxa_guard_abort(long long* g) { InterlockedExchange(guardLock(g), 0); }

// Global allocation on malloc/free, as the standard allows; a failure is a fault, never null.
void* operator new(std::size_t n) {
    if (void* p = std::malloc(n ? n : 1)) return p;
    fail("std::bad_alloc");
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
