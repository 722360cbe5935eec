// Prints what Windows reads from a program's version resource and manifest, as UTF-8 lines, so a
// shell test can check a build made with other settings: "numbers=a.b.c.d" (product, then file),
// one "Name=text" line per string, then the manifest. Exits with 1 when something is missing.
// usage: verinfo.exe <program file>
#include <windows.h>

#include <string>

static std::string utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string u(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), u.data(), n, nullptr, nullptr);
    return u;
}

static void out(const std::string& s) {
    DWORD w;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), DWORD(s.size()), &w, nullptr);
}

static std::string quad(DWORD ms, DWORD ls) {
    return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." + std::to_string(HIWORD(ls)) + "." +
           std::to_string(LOWORD(ls));
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const wchar_t* file = argv[1];
    DWORD handle = 0, size = GetFileVersionInfoSizeW(file, &handle);
    std::string block(size, '\0');
    if (!size || !GetFileVersionInfoW(file, 0, size, block.data())) return 1;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len)) return 1;
    out("numbers=" + quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS) + "\n");
    out("numbers=" + quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS) + "\n");
    for (const wchar_t* name :
         {L"CompanyName", L"FileDescription", L"FileVersion", L"LegalCopyright", L"ProductName", L"ProductVersion"}) {
        wchar_t* text = nullptr;
        std::wstring key = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
        if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &len)) return 1;
        out(utf8(name) + "=" + utf8(std::wstring(text, wcsnlen(text, len))) + "\n");
    }
    HMODULE m = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HRSRC r = m ? FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /*RT_MANIFEST*/) : nullptr;
    if (!r) return 1;
    out(std::string(static_cast<const char*>(LockResource(LoadResource(m, r))), SizeofResource(m, r)));
    return 0;
}
