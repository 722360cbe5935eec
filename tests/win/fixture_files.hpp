// Fixtures carried as resources of every test program (tests/win/fixtures.rc.in), and scratch
// folders on the prefix's C: drive.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

namespace fixtures {

inline constexpr int payloadId = 101;     // the payload as the program embeds it: packed
inline constexpr int sampleAppId = 202;   // the stand-in application
inline constexpr int recorderId = 203;    // the tool stand-in
inline constexpr int programId = 204;     // the built setup program itself
inline constexpr int faultyId = 205;      // faults on purpose under the fault guard
inline constexpr int folderAppId = 206;   // a program that needs the DLL beside it, and ends with its answer (42)
inline constexpr int helperDllId = 207;   // that DLL

inline std::span<const std::uint8_t> resource(int id) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC r = FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
    if (!r) return {};
    HGLOBAL g = LoadResource(self, r);
    return {static_cast<const std::uint8_t*>(LockResource(g)), SizeofResource(self, r)};
}

// Writes bytes to a new file (UTF-16 path); true on success.
inline bool writeFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD w = 0;
    BOOL ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &w, nullptr);
    CloseHandle(f);
    return ok && w == bytes.size();
}

// Writes the resource to a file (UTF-16 path); true on success.
inline bool writeResource(int id, const std::wstring& path) { return writeFile(path, resource(id)); }

// The program at path made to carry another packed payload (as the setup program of another
// version would): its resource 101 replaced. True on success.
inline bool replacePayload(const std::wstring& path, std::span<const std::uint8_t> block) {
    HANDLE u = BeginUpdateResourceW(path.c_str(), FALSE);
    if (!u) return false;
    const BOOL put = UpdateResourceW(u, MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(payloadId), 0,
                                     const_cast<std::uint8_t*>(block.data()), DWORD(block.size()));
    return EndUpdateResourceW(u, !put) && put;
}

// A fresh, empty scratch folder under the user's temp folder, unique per call.
inline std::wstring scratchDir(const wchar_t* tag) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    static unsigned counter = 0;
    // Wine hands out the same process ids run after run and the prefix keeps its temp folder:
    // skip names that an earlier run left behind, so the folder really is empty.
    for (;;) {
        std::wstring dir = std::wstring(tmp) + L"orvik-" + tag + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                           std::to_wstring(++counter);
        if (CreateDirectoryW(dir.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) return dir;
    }
}

}   // namespace fixtures
