#include "engine/processes/launch_win.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "engine/startup/cmdline.hpp"
#include "engine/product/texts.hpp"
#include "platform/env_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/paths.hpp"
#include "platform/syserr_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {

// Only a .exe is ever started: PATHEXT would also take a tool.cmd or tool.bat found first on
// PATH, which the system runs through cmd with its own rules for quotes, '%' and '&'.
bool isExe(std::string_view name) {
    const std::string lower = platform::toLower(name);
    return lower.size() > 4 && lower.ends_with(".exe");
}

bool isFile(const std::string& path) {
    DWORD a = GetFileAttributesW(platform::utf16Ptr(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// PATH entries; a quoted part may hold ';' and its quotes are dropped.
std::vector<std::string> pathEntries() {
    std::vector<std::string> dirs;
    std::string v = platform::getEnv("PATH");
    std::string cur;
    bool quoted = false;
    for (char c : v) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            dirs.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    dirs.push_back(cur);
    return dirs;
}

platform::Status notFound(const launch& l) { return platform::fail(texts::system::programNotFound(l.name)); }

// NUL for whatever the started program should neither read from nor write to.
platform::unique_file openNul() {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return platform::unique_file(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &sa, OPEN_EXISTING, 0, nullptr));
}

// Creates the process with the given standard handles. They alone are inherited, with the
// launch's own extra handle: the handle list keeps every other inheritable handle of the setup
// program (a pipe of another launch on another thread, say) out of the child, where it would keep
// that pipe open.
platform::Status createProcess(const launch& l, HANDLE in, HANDLE out, HANDLE err, platform::unique_kernel& process) {
    std::wstring cmd = platform::utf16Ptr(l.commandLine.empty() ? commandLine(l.name, l.args) : l.commandLine);
    std::wstring program = platform::utf16Ptr(l.program);
    std::wstring dir = l.workDir.empty() ? std::wstring() : platform::utf16Ptr(l.workDir);

    HANDLE handles[4] = {in, out, err, l.inherit};
    size_t count = 0;
    for (HANDLE h : {in, out, err, static_cast<HANDLE>(l.inherit)})   // the list must not name a handle twice
        if (h && std::find(handles, handles + count, h) == handles + count) handles[count++] = h;

    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::unique_ptr<char[]> buf(new char[size]);
    auto attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buf.get());
    if (!InitializeProcThreadAttributeList(attrs, 1, 0, &size))
        return platform::fail(texts::system::programNotStarted(l.program, platform::systemMessage(GetLastError())));
    BOOL ok = UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, count * sizeof(HANDLE),
                                        nullptr, nullptr);
    DWORD code = GetLastError();
    PROCESS_INFORMATION pi{};
    if (ok) {
        STARTUPINFOEXW si{};
        si.StartupInfo.cb = sizeof si;
        si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        if (l.hidden) {
            si.StartupInfo.dwFlags |= STARTF_USESHOWWINDOW;
            si.StartupInfo.wShowWindow = SW_HIDE;
        }
        si.StartupInfo.hStdInput = in;
        si.StartupInfo.hStdOutput = out;
        si.StartupInfo.hStdError = err;
        si.lpAttributeList = attrs;
        // Wine reports a new process that died while starting up as an internal error (one start
        // in about two hundred while other prefixes started beside it): worth one more try.
        for (int tries = 0; tries < 2; ++tries) {
            ok = CreateProcessW(program.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                l.flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, dir.empty() ? nullptr : dir.c_str(),
                                &si.StartupInfo, &pi);
            code = GetLastError();
            if (ok || code != ERROR_INTERNAL_ERROR) break;
        }
    }
    DeleteProcThreadAttributeList(attrs);
    if (!ok) return platform::Error{texts::system::programNotStarted(l.program, platform::systemMessage(code)), code};
    CloseHandle(pi.hThread);
    process.reset(pi.hProcess);
    return {};
}

// Starts the program with NUL as its input, and as its output and error unless out is given.
platform::Status startWith(const launch& l, HANDLE out, platform::unique_kernel& process) {
    if (l.program.empty()) return notFound(l);
    platform::unique_file nul = openNul();
    if (!nul) return platform::fail(texts::system::nulNotOpened(platform::systemMessage(GetLastError())));
    if (!out) out = nul.get();
    return createProcess(l, nul.get(), out, out, process);
}

platform::Status waitExit(HANDLE process) {
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code))
        return platform::fail(texts::system::waitFailed(platform::systemMessage(GetLastError())));
    if (code != 0) return platform::fail(texts::system::exitStatus(code));
    return {};
}

}   // namespace

std::string findProgram(const std::string& name) {
    if (name.empty()) return {};
    const std::string file = isExe(name) ? name : name + ".exe";
    if (name.find_first_of("\\/:") != std::string::npos) {
        if (isExe(name)) return name;
        return isFile(file) ? file : std::string();
    }
    // Only absolute entries: an empty or relative entry would name the current folder, and a
    // tasklist.exe planted next to the setup program in a downloads folder must never run.
    for (const std::string& dir : pathEntries()) {
        if (!platform::isFullPath(dir)) continue;
        std::string path = dir;
        if (!platform::isSep(path.back())) path += '\\';
        path += file;
        if (isFile(path)) return path;
    }
    return {};
}

launch hiddenCmd(const std::string& name, std::vector<std::string> args) {
    launch l;
    l.name = name;
    l.program = findProgram(name);
    l.args = std::move(args);
    l.hidden = true;
    l.flags = CREATE_NO_WINDOW;
    return l;
}

platform::Status run(const launch& l) {
    platform::unique_kernel process;
    if (platform::Status s = startWith(l, nullptr, process)) return s;
    return waitExit(process.get());
}

platform::Status runWithOutput(const launch& l, std::string& out) {
    out.clear();
    if (l.program.empty()) return notFound(l);
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    platform::unique_kernel readEnd, writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &sa, 0))
        return platform::fail(texts::system::pipeFailed(platform::systemMessage(GetLastError())));
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

    platform::unique_kernel process;
    platform::Status s = startWith(l, writeEnd.get(), process);
    // Our copy of the writing end must go, or the reads below would never see the end.
    writeEnd.reset();
    if (s) return s;
    // Read while the program runs: a program whose output outgrows the pipe's buffer would
    // otherwise wait for us forever while we wait for it.
    char buf[4096];
    DWORD got = 0;
    // The end shows as a failed read (broken pipe) once every writing end is closed; a read of
    // zero bytes is only a zero-length write of the program.
    while (ReadFile(readEnd.get(), buf, sizeof buf, &got, nullptr)) out.append(buf, got);
    return waitExit(process.get());
}

platform::Status start(const launch& l) {
    platform::unique_kernel process;
    return startWith(l, nullptr, process);
}

}   // namespace engine
