#include "platform/syslib_win.hpp"

namespace platform {

HMODULE systemLibrary(const wchar_t* name) { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

void restrictDllSearch() {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Loaded later by system DLLs: the theme engine and the desktop compositor's (every window),
    // and msimg32, which the side-by-side common controls pull in for the folder dialog as a
    // dependency of their own, a load that the restriction above does not cover under Wine. Once
    // loaded, a load by the same name takes the loaded one. Not here: the common controls, left
    // to the manifest's side-by-side binding (by name from System32 they would be the old version
    // 5), and the property system, which the shell loads by name (restricted above) and which
    // would cost the start a megabyte of memory where nothing else loads it.
    for (const wchar_t* name : {L"uxtheme.dll", L"dwmapi.dll", L"msimg32.dll"}) systemLibrary(name);
}

}   // namespace platform
