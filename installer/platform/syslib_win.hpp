// DLLs from the system folder only. A setup program runs from a downloads folder, where anyone
// can leave a DLL named like a system one: the program imports only the DLLs that Windows maps
// from its KnownDLLs list, and loads every other one here, by name, from System32.
#pragma once
#include <windows.h>

namespace platform {

// The first thing the program does: every later load by name (the program's own and those of
// system DLLs) searches the system folder only, and the DLLs that the system's window, theme
// and shell code load later are loaded now from there, so that no later load can pick up a copy
// beside the program.
void restrictDllSearch();

// A DLL from the system folder (loaded once, kept for the process), or null.
HMODULE systemLibrary(const wchar_t* name);

// A function of a system DLL by its declaration, e.g. systemFunction<decltype(F)>(L"x.dll", "F");
// null when the DLL or the function is missing.
template <typename Fn>
Fn* systemFunction(const wchar_t* dll, const char* name) {
    HMODULE m = systemLibrary(dll);
    if (!m) return nullptr;
    // Through the generic function pointer type, which any function pointer may be cast to.
    auto any = reinterpret_cast<void (*)()>(GetProcAddress(m, name));
    return reinterpret_cast<Fn*>(any);
}

}   // namespace platform
