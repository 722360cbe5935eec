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

bool isDiskFull(unsigned long code) { return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL; }

bool fileRetry::again(unsigned long code) {
    bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;
    if (!clock.again(GetTickCount64(), held, budget)) {
        SetLastError(code);
        return false;
    }
    Sleep(fileRetryStepMs);
    return true;
}

namespace {
// Opens a file, tried again while another program holds it.
HANDLE openRetrying(const std::wstring& w, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                    retryBudget* budget) {
    fileRetry retry{budget};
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
Status writeAll(HANDLE f, const std::string& path, std::span<const std::uint8_t> bytes) {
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

// The new content's file: beside the target, so that the last step is a rename within one folder.
std::string newFileOf(const std::string& path) { return path + std::string(newFileSuffix); }

// A reference to whatever fills an open file (a lambda of the caller): replaceWhole is then one
// function for every kind of content, not a copy per caller.
class fillRef {
public:
    template <class F>
    fillRef(F& f) : fn_(&f), call_([](void* fn, HANDLE h) { return (*static_cast<F*>(fn))(h); }) {}
    Status operator()(HANDLE h) const { return call_(fn_, h); }

private:
    void* fn_;
    Status (*call_)(void*, HANDLE);
};

// Fills a new file by fill(handle), flushes it to the disk and moves it over path in one step;
// on any failure the new file goes and path stays as it was.
Status replaceWhole(const std::string& path, retryBudget* budget, fillRef fill, DWORD access = GENERIC_WRITE) {
    const std::wstring fresh = utf16Ptr(newFileOf(path));
    Status s;
    {
        unique_file f(openRetrying(fresh, access, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, budget));
        if (!f) return fileError("open", path, GetLastError());
        s = fill(f.get());
        // Write-through on the move alone would not order the file's data before the rename.
        if (!s && !FlushFileBuffers(f.get())) s = fileError("write", path, GetLastError());
    }
    if (!s) {
        // One rename: no moment without a whole file under the name. A held target (a program
        // reading it) is waited for.
        const std::wstring target = utf16Ptr(path);
        fileRetry retry{budget};
        while (!MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DWORD err = GetLastError();
            if (!retry.again(err)) {
                s = fileError("replace", path, err);
                break;
            }
        }
        if (!s) return {};
    }
    fileRetry retry{budget};
    while (!DeleteFileW(fresh.c_str()) && retry.again(GetLastError())) {}
    return s;
}
}   // namespace

Status copyFile(const std::string& from, const std::string& to, bool& sourceFailed, retryBudget* budget) {
    sourceFailed = true;
    unique_file in(openRetrying(utf16Ptr(from), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, budget));
    if (!in) return fileError("open", from, GetLastError());
    sourceFailed = false;
    std::vector<std::uint8_t> buf(1 << 20);
    auto copy = [&](HANDLE out) -> Status {
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(in.get(), buf.data(), DWORD(buf.size()), &got, nullptr)) {
                sourceFailed = true;
                return fileError("read", from, GetLastError());
            }
            if (got == 0) return {};
            if (Status s = writeAll(out, to, {buf.data(), got})) return s;
        }
    };
    return replaceWhole(to, budget, copy);
}

Status writeFileInPlace(const std::string& path, std::uint64_t size, fillFn fill, const void* context, bool& fillFailed,
                        retryBudget* budget) {
    fillFailed = false;
    auto inPlace = [&](HANDLE f) -> Status {
        LARGE_INTEGER end;
        end.QuadPart = LONGLONG(size);
        // The room is asked for first. Windows gives a file its clusters when it grows, but a file
        // system that grows it sparsely (Wine's on Linux) would only find the disk full when a
        // page of the mapping is written, and that is a fault, not a failure the worker can report.
        ULARGE_INTEGER free{};
        if (GetDiskFreeSpaceExW(utf16Ptr(parentOf(path)).c_str(), &free, nullptr, nullptr) && free.QuadPart < size)
            return fileError("write", path, ERROR_DISK_FULL);
        if (!SetFilePointerEx(f, end, nullptr, FILE_BEGIN) || !SetEndOfFile(f))
            return fileError("write", path, GetLastError());
        unique_kernel mapping;   // a file of no bytes cannot be mapped: its fill gets no memory
        unique_view view;
        std::span<std::uint8_t> bytes;
        if (size > 0) {
            mapping.reset(CreateFileMappingW(f, nullptr, PAGE_READWRITE, DWORD(size >> 32), DWORD(size), nullptr));
            if (!mapping) return fileError("write", path, GetLastError());
            view.reset(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, size_t(size)));
            if (!view) return fileError("write", path, GetLastError());
            bytes = {static_cast<std::uint8_t*>(view.get()), size_t(size)};
        }
        if (Status s = fill(bytes, context)) {
            fillFailed = true;
            return s;
        }
        // Starts the pages' way to the disk; replaceWhole's flush of the file waits for them.
        if (view && !FlushViewOfFile(view.get(), 0)) return fileError("write", path, GetLastError());
        return {};
    };
    return replaceWhole(path, budget, inPlace, GENERIC_READ | GENERIC_WRITE);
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
    return names;
}

}   // namespace platform
