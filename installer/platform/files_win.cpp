#include "platform/files_win.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/handle_win.hpp"
#include "platform/paths.hpp"
#include "platform/syserr_win.hpp"
#include "platform/wide_win.hpp"

namespace platform {

Error fileError(const char* op, const std::string& path, unsigned long code) {
    return Error{std::string(op) + " " + path + ": " + systemMessage(code), code};
}

bool fileRetry::again(unsigned long code) {
    ULONGLONG now = GetTickCount64();
    if (!since) since = now;
    if ((code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION && code != ERROR_ACCESS_DENIED) ||
        now - since >= fileRetryBoundMs) {
        SetLastError(code);
        return false;
    }
    Sleep(fileRetryStepMs);
    return true;
}

namespace {
// Opens a file, tried again while another program holds it.
HANDLE openRetrying(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    std::wstring w = utf16Ptr(path);
    fileRetry retry;
    for (;;) {
        HANDLE h = CreateFileW(w.c_str(), access, share, nullptr, disposition, flags, nullptr);
        if (h != INVALID_HANDLE_VALUE || !retry.again(GetLastError())) return h;
    }
}

bool isDirW(const std::wstring& w) {
    DWORD a = GetFileAttributesW(w.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
}   // namespace

Status makeDirs(const std::string& path) {
    if (isDirW(utf16Ptr(path))) return {};
    // Walk up to the deepest folder that exists (or can be made), then create the missing levels
    // top down. A loop, not recursion: a path may have thousands of levels.
    std::vector<std::string> missing;   // deepest first
    std::string cur = path;
    for (;;) {
        std::wstring w = utf16Ptr(cur);
        if (CreateDirectoryW(w.c_str(), nullptr)) break;
        DWORD err = GetLastError();
        if (err == ERROR_ALREADY_EXISTS && isDirW(w)) break;
        if (err == ERROR_PATH_NOT_FOUND) {
            // A root is never made: the walk stops below it.
            std::string up = parentOf(cur);
            if (up != cur && !isRoot(up)) {
                missing.push_back(std::move(cur));
                cur = std::move(up);
                continue;
            }
        }
        return fileError("mkdir", cur, err);
    }
    while (!missing.empty()) {
        std::wstring w = utf16Ptr(missing.back());
        if (!CreateDirectoryW(w.c_str(), nullptr)) {
            DWORD err = GetLastError();
            if (!(err == ERROR_ALREADY_EXISTS && isDirW(w))) return fileError("mkdir", missing.back(), err);
        }
        missing.pop_back();
    }
    return {};
}

namespace {
// All of the bytes to an open file ("write" failures name the path).
Status writeFile(HANDLE f, const std::string& path, std::span<const std::uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {   // WriteFile takes at most 4 GiB - 1 at a time
        DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 0x40000000));
        DWORD wrote = 0;
        if (!WriteFile(f, bytes.data() + done, chunk, &wrote, nullptr)) return fileError("write", path, GetLastError());
        if (wrote == 0) return fileError("write", path, ERROR_WRITE_FAULT);   // no progress: never spin
        done += wrote;
    }
    return {};
}
}   // namespace

Status writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    unique_file f(openRetrying(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    if (!f) return fileError("open", path, GetLastError());
    return writeFile(f.get(), path, bytes);
}

Status copyFile(const std::string& from, const std::string& to, bool& sourceFailed) {
    sourceFailed = true;
    unique_file in(openRetrying(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN));
    if (!in) return fileError("open", from, GetLastError());
    sourceFailed = false;
    unique_file out(openRetrying(to, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    if (!out) return fileError("open", to, GetLastError());
    std::vector<std::uint8_t> buf(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), buf.data(), DWORD(buf.size()), &got, nullptr)) {
            sourceFailed = true;
            return fileError("read", from, GetLastError());
        }
        if (got == 0) return {};
        if (Status s = writeFile(out.get(), to, {buf.data(), got})) return s;
    }
}

std::optional<FileInfo> statPath(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(utf16Ptr(path).c_str(), GetFileExInfoStandard, &d)) return std::nullopt;
    FileInfo info;
    info.attributes = d.dwFileAttributes;
    info.isDir = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.size = (std::uint64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    if (!info.isDir && (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // a file link: report the size of what it points to
        unique_file f(CreateFileW(utf16Ptr(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        LARGE_INTEGER s{};
        if (!f || !GetFileSizeEx(f.get(), &s)) return std::nullopt;
        info.size = std::uint64_t(s.QuadPart);
    }
    return info;
}

std::optional<std::vector<std::string>> listDir(const std::string& path) {
    std::string pattern = path;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW fd;
    unique_find h(FindFirstFileW(utf16Ptr(pattern).c_str(), &fd));
    if (!h) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::vector<std::string> names;
    do {
        std::wstring_view n(fd.cFileName);
        if (n == L"." || n == L"..") continue;
        names.push_back(toUtf8(n));
    } while (FindNextFileW(h.get(), &fd));
    std::sort(names.begin(), names.end());
    return names;
}

}   // namespace platform
