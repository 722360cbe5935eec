/*
 * Creates folders, replaces files through a ".new" copy and a ".old" backup, and answers questions
 * about paths and volumes. A new file passes through createNew, then writeNew or copyInto, then
 * finishNew, and replaceKeepingOld renames it into place; afterwards putBackOld undoes that, or
 * deleteBeside drops the backup. Opens, renames and deletes that may meet a held file loop on
 * fileRetry, which can draw on one retryBudget shared between calls. Failures travel as the
 * system's last error until fileError turns them into text, so that code has to survive every step
 * in between.
 */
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
        // Callers read GetLastError once the tries are over, so the failure's own code is put back
        // for them.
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
        // A good handle returns without asking for a retry; a bad one returns with its cause still
        // the last error.
        if (h != INVALID_HANDLE_VALUE || !retry.again(GetLastError())) return h;
    }
}

bool isDirW(const std::wstring& w) {
    DWORD a = GetFileAttributesW(w.c_str());
    // The invalid value has every bit set, the directory bit too, so it has to be ruled out first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
}   // namespace

// With only C:\a there, C:\a\b\c is tried first and noted as missing, C:\a\b is made and ends the
// walk up, then the second loop makes C:\a\b\c.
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
        // Another process may have made the folder meanwhile, which counts as success; a file
        // under that name does not.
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
            // The same race as above: a level that has appeared as a folder since the walk is
            // accepted.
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
        // At most 1 GiB per call, so the size always fits a DWORD: 2.5 GiB goes out as 1, 1 and
        // 0.5 GiB.
        DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 0x40000000));
        DWORD wrote = 0;
        if (!WriteFile(f, bytes.data() + done, chunk, &wrote, nullptr)) return fileError("write", path, GetLastError());
        if (wrote == 0) return fileError("write", path, ERROR_WRITE_FAULT);   // no progress: never spin
        done += wrote;
    }
    return {};
}

// The suffix follows the whole name, extension included: C:\x\a.dll gives C:\x\a.dll.new. Staying
// in the same folder lets a plain rename swap the files.
std::wstring beside(const std::string& path, std::string_view suffix) { return utf16Ptr(path + std::string(suffix)); }

// One rename within a folder, over whatever stands under the new name; tried again while held.
bool moveRetrying(const std::wstring& from, const std::wstring& to, retryBudget* budget) {
    fileRetry retry{budget};
    while (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        if (!retry.again(GetLastError())) return false;
    return true;
}

// Deletes one of the run's own files, also when something made it read-only.
bool deleteRetrying(const std::wstring& path, retryBudget* budget) {
    // DeleteFileW refuses a read-only file. The result is not checked, since a missing file is
    // dealt with below.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    fileRetry retry{budget};
    while (!DeleteFileW(path.c_str())) {
        const DWORD err = GetLastError();
        // Already gone is the wanted outcome, so callers may delete without checking first.
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return true;
        if (!retry.again(err)) return false;
    }
    return true;
}
}   // namespace

newFile::~newFile() {
    // An empty handle means the file was never opened or finishNew has closed it; in the finished
    // case it must stay for the rename.
    if (!file) return;
    // Closed before the delete: the handle was opened without sharing, so deleting would fail
    // while it is open.
    file.reset();
    DeleteFileW(beside(path, newFileSuffix).c_str());
}

Status createNew(newFile& f, const std::string& path, retryBudget* budget) {
    f.path = path;
    // CREATE_ALWAYS empties a leftover from an earlier run, and share mode 0 keeps others out
    // while the bytes are written.
    f.file.reset(
        openRetrying(beside(path, newFileSuffix), GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, budget));
    if (!f.file) return fileError("open", path, GetLastError());
    return {};
}

Status writeNew(newFile& f, std::span<const std::uint8_t> bytes) { return writeAll(f.file.get(), f.path, bytes); }

// The span given to take points into a buffer that the next read overwrites, so take must use or
// copy the bytes before it returns.
Status readPieces(const std::string& path, void* context, Status (*take)(void*, std::span<const std::uint8_t>),
                  retryBudget* budget) {
    unique_file in(openRetrying(utf16Ptr(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, budget));
    if (!in) return fileError("open", path, GetLastError());
    std::vector<std::uint8_t> buf(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), buf.data(), DWORD(buf.size()), &got, nullptr))
            return fileError("read", path, GetLastError());
        // A successful read of zero bytes is the end of the file; an empty file ends here without
        // take being called.
        if (got == 0) return {};
        if (Status s = take(context, {buf.data(), got})) return s;
    }
}

Status copyInto(newFile& f, const std::string& from, bool& sourceFailed, retryBudget* budget) {
    struct target {
        newFile& file;
        bool failed = false;
    } to{f};
    Status s = readPieces(
        from, &to,
        [](void* c, std::span<const std::uint8_t> bytes) -> Status {
            auto& t = *static_cast<target*>(c);
            Status written = writeNew(t.file, bytes);
            // readPieces returns its own failures and those of take alike, so this flag records
            // that the writing side failed.
            t.failed = written.has_value();
            return written;
        },
        budget);
    sourceFailed = s && !to.failed;
    return s;
}

Status finishNew(newFile& f) {
    // Write-through on the rename alone would not order the file's data before it.
    if (!FlushFileBuffers(f.file.get())) return fileError("write", f.path, GetLastError());
    // The emptied handle marks the file as finished for the destructor. After a failed flush it
    // stays open, so the destructor deletes the file.
    f.file.reset();
    return {};
}

Status replaceKeepingOld(const std::string& path, bool& keptOld, retryBudget* budget) {
    const std::wstring target = utf16Ptr(path), fresh = beside(path, newFileSuffix), old = beside(path, oldFileSuffix);
    // A folder is never moved aside: the rename below then fails over it.
    const DWORD a = GetFileAttributesW(target.c_str());
    keptOld = a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    // The rename would replace an old backup, but not a read-only one; deleteRetrying clears that
    // attribute first.
    if (keptOld) deleteRetrying(old, budget);   // one a run that ended midway left
    DWORD err = ERROR_SUCCESS;
    if (keptOld && !moveRetrying(target, old, budget)) {
        // Saved at once, because the renames and deletes that follow change the last error.
        err = GetLastError();
        keptOld = false;
    } else if (moveRetrying(fresh, target, budget)) {
        return {};
    } else {
        err = GetLastError();
        if (keptOld) moveRetrying(old, target, budget);
        keptOld = false;
    }
    deleteRetrying(fresh, budget);
    return fileError("replace", path, err);
}

// Belongs after a replacement that succeeded: with keptOld false it deletes whatever stands under
// path.
Status putBackOld(const std::string& path, bool keptOld, retryBudget* budget) {
    const std::wstring target = utf16Ptr(path);
    if (keptOld ? moveRetrying(beside(path, oldFileSuffix), target, budget) : deleteRetrying(target, budget)) return {};
    return fileError(keptOld ? "replace" : "delete", path, GetLastError());
}

void deleteBeside(const std::string& path, std::string_view suffix, retryBudget* budget) {
    deleteRetrying(beside(path, suffix), budget);
}

bool roomOn(const std::string& folder, std::uint64_t& free, std::uint64_t& cluster) {
    const std::wstring w = utf16Ptr(folder);
    ULARGE_INTEGER avail{};
    if (!GetDiskFreeSpaceExW(w.c_str(), &avail, nullptr, nullptr)) return false;
    free = avail.QuadPart;
    // The unit of allocation is the volume's: asked of its root (a drive, a share, a mounted folder).
    cluster = 0;
    // Two extra characters leave room for an added backslash and the terminating null: "C:"
    // becomes "C:\", four with its null.
    std::wstring root(w.size() + 2, L'\0');
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    if (GetVolumePathNameW(w.c_str(), root.data(), DWORD(root.size())) &&
        GetDiskFreeSpaceW(root.c_str(), &sectors, &bytes, &freeClusters, &clusters))
        cluster = std::uint64_t(sectors) * bytes;
    return true;
}

std::optional<FileInfo> statPath(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!GetFileAttributesExW(utf16Ptr(path).c_str(), GetFileExInfoStandard, &d)) return std::nullopt;
    FileInfo info;
    info.attributes = d.dwFileAttributes;
    info.isDir = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The size comes in two 32-bit halves: high 1 and low 0 mean 4 GiB.
    info.size = (std::uint64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    // The attributes query describes the link itself, so the target has to be opened for its size.
    // A link whose target cannot be opened gives no result, and the attributes stay the link's
    // own.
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
    // C:\x becomes C:\x\*, while "C:" becomes "C:*", the current folder of that drive, since a
    // backslash would turn it into the root.
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW fd;
    unique_find h(FindFirstFileW(utf16Ptr(pattern).c_str(), &fd));
    if (!h) {
        // No match at all is an empty listing, as in an empty drive root, which has no "." entry.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
        return std::nullopt;
    }
    std::vector<std::string> names;
    do {
        std::wstring_view n(fd.cFileName);
        // In a do-while, continue still evaluates the condition, so the search moves on to the
        // next entry.
        if (n == L"." || n == L"..") continue;
        names.push_back(toUtf8(n));
    } while (FindNextFileW(h.get(), &fd));
    return names;
}

}   // namespace platform
