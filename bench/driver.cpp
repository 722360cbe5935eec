// The bench driver: runs our setup program and the reference installer side by side, round after
// round, alternating which goes first, and prints one "round key value" line per measurement
// (round 0 is the warm-up; times in ms, sizes in bytes). bench/run.sh takes the medians.
//
//   bench_driver.exe main <rounds>
//   bench_driver.exe scale <rounds> <tag> <bench program>
//
// Everything it starts lies beside it (C:\bench in the bench prefix): OrvikGaugeSetup.exe,
// reference.exe (NSIS), orvik_bench*.exe, noop.exe, emptywin.exe. Scratch folders go to work\.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "common.hpp"

namespace {

using bench::nowMs;

std::wstring dir;    // the driver's own folder
std::wstring work;   // scratch folders
const wchar_t* const productDir = L"Orvik-gauge仪表";
const wchar_t* const recordKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrvikGaugeUsage";

void print(const std::string& s) {
    DWORD w;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), DWORD(s.size()), &w, nullptr);
}
int round_ = 0;
void report(const std::string& key, double v) {
    print(std::to_string(round_) + " " + key + " " + bench::fmt(v) + "\n");
}
void note(const std::string& key, const std::string& text) {
    print(std::to_string(round_) + " " + key + " " + text + "\n");
}

std::wstring env(const wchar_t* name) {
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH * 2);
    return n && n < MAX_PATH * 2 ? std::wstring(buf, n) : std::wstring();
}
std::wstring folderOf(const std::wstring& p) { return p.substr(0, p.find_last_of(L'\\')); }
std::wstring quote(const std::wstring& s) { return L"\"" + s + L"\""; }

struct Proc {
    HANDLE h = nullptr;
    DWORD pid = 0;
    DWORD exitCode = 0;
};

bool create(const std::wstring& exe, const std::wstring& args, const std::wstring& cwd, Proc& p) {
    std::wstring cmd = quote(exe) + (args.empty() ? L"" : L" " + args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    p.h = pi.hProcess;
    p.pid = pi.dwProcessId;
    return true;
}

void endProcess(Proc& p) {
    if (!p.h) return;
    TerminateProcess(p.h, 0);
    WaitForSingleObject(p.h, 10000);
    CloseHandle(p.h);
    p.h = nullptr;
}

// Runs a program to its end; the time from process creation to its end, or -1.
double runTimed(const std::wstring& exe, const std::wstring& args, const std::wstring& cwd, DWORD* exitCode) {
    Proc p;
    double t0 = nowMs();
    if (!create(exe, args, cwd, p)) return -1;
    if (WaitForSingleObject(p.h, 300000) != WAIT_OBJECT_0) {
        endProcess(p);
        return -1;
    }
    double t = nowMs() - t0;
    GetExitCodeProcess(p.h, exitCode);
    CloseHandle(p.h);
    return t;
}

struct Found {
    DWORD pid;
    HWND wnd;
};
HWND visibleWindowOf(DWORD pid) {
    Found f{pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
            auto* f = reinterpret_cast<Found*>(l);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == f->pid && IsWindowVisible(h)) {
                f->wnd = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    return f.wnd;
}

// --- what one user's installation leaves behind; cleared between measurements ------------------
std::wstring startMenuLnk() {
    wchar_t p[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, 0, p);
    return std::wstring(p) + L"\\Orvik-gauge仪表.lnk";
}
std::wstring desktopLnk() { return env(L"USERPROFILE") + L"\\Desktop\\Orvik-gauge仪表.lnk"; }
std::wstring defaultDir() { return env(L"LOCALAPPDATA") + L"\\Programs\\" + productDir; }

void clearUserState() {
    RegDeleteKeyW(HKEY_CURRENT_USER, recordKey);
    DeleteFileW(startMenuLnk().c_str());
    DeleteFileW(desktopLnk().c_str());
    bench::removeTree(env(L"APPDATA") + L"\\Vistrel");
    bench::removeTree(defaultDir());
}

bool recordComplete() {
    HKEY k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, recordKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    bool ok = RegQueryValueExW(k, L"EstimatedSize", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

// Reads a bench program's "key value" result file and reports its lines under a prefix.
bool reportResult(const std::wstring& file, const std::string& prefix) {
    std::vector<unsigned char> bytes;
    if (!bench::readAll(file, bytes)) {
        note("error", prefix + ": no result file");
        return false;
    }
    std::string text(bytes.begin(), bytes.end()), line;
    bool ok = true;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.rfind("error ", 0) == 0) {
            note("error", prefix + ": " + line.substr(6));
            ok = false;
        } else if (!line.empty()) {
            print(std::to_string(round_) + " " + prefix + "_" + line + "\n");
        }
        line.clear();
    }
    DeleteFileW(file.c_str());
    return ok;
}

// --- 2. start: process creation until the window is ready for input --------------------------------
void measureStart(const std::string& key, const std::wstring& exe) {
    clearUserState();   // both first pages as a new user sees them
    Proc p;
    double t0 = nowMs();
    if (!create(exe, L"", dir, p)) {
        note("error", key + ": cannot start");
        return;
    }
    DWORD r = WaitForInputIdle(p.h, 30000);
    double t = nowMs() - t0;
    if (r != 0)
        note("error", key + ": WaitForInputIdle failed");
    else if (!visibleWindowOf(p.pid))
        note("error", key + ": input idle without a visible window");
    else
        report(key, t);
    endProcess(p);
}

// --- 3 and 4: install and uninstall work ----------------------------------------------------------
std::wstring resultFile() { return work + L"\\result.txt"; }

void oursInstallUninstall(const std::wstring& benchExe, const std::string& tag, bool uninstall) {
    std::wstring target = work + L"\\ours\\" + productDir;
    bench::removeTree(work + L"\\ours");
    CreateDirectoryW((work + L"\\ours").c_str(), nullptr);
    DWORD code = 0;
    double t = runTimed(dir + L"\\" + benchExe, L"install " + quote(target) + L" " + quote(resultFile()), dir, &code);
    if (t < 0) note("error", tag + "_install: did not run");
    reportResult(resultFile(), tag + "_install");
    if (!uninstall) {
        clearUserState();
        bench::removeTree(work + L"\\ours");
        return;
    }
    // The worker removes the folder it runs from, as the installed uninstaller does; the install
    // wrote the bench program's own bytes as the uninstaller, so that copy is the one to run.
    std::wstring uninst = target + L"\\卸载.exe";
    t = runTimed(uninst, L"uninstall " + quote(resultFile()), work, &code);
    if (t < 0) note("error", tag + "_uninstall: did not run");
    double end = nowMs();
    reportResult(resultFile(), tag + "_uninstall");
    // The delayed removal (cmd: ping, rd) takes the folder about a second later.
    while (bench::exists(target) && nowMs() - end < 10000) Sleep(20);
    if (bench::exists(target))
        note("error", tag + "_uninstall: folder still there 10 s after the end");
    else
        report(tag + "_uninstall_folder_gone_after_exit", nowMs() - end);
    clearUserState();
    bench::removeTree(work + L"\\ours");
}

// The uninstall's facts step by step (orvik_bench facts), in an installation of their own: run
// as the uninstall is, from its copy in the install folder, in a fresh process, and never in the
// installation whose uninstall is timed, which they would warm.
void oursFacts() {
    std::wstring target = work + L"\\facts\\" + productDir;
    bench::removeTree(work + L"\\facts");
    CreateDirectoryW((work + L"\\facts").c_str(), nullptr);
    DWORD code = 0;
    if (runTimed(dir + L"\\orvik_bench.exe", L"install " + quote(target) + L" " + quote(resultFile()), dir, &code) <
            0 ||
        code != 0)
        note("error", "facts: the install did not run");
    DeleteFileW(resultFile().c_str());
    if (runTimed(target + L"\\卸载.exe", L"facts " + quote(resultFile()), work, &code) < 0)
        note("error", "facts: did not run");
    reportResult(resultFile(), "ours");
    clearUserState();
    bench::removeTree(work + L"\\facts");
}

// A reference installer's silent install and its uninstaller, each as a whole process: reference.exe
// stored ("ref"), reference-lzma.exe with NSIS's solid LZMA ("reflzma").
void refInstallUninstall(const std::wstring& exe, const std::string& tag) {
    std::wstring target = work + L"\\ref\\" + productDir;
    bench::removeTree(work + L"\\ref");
    CreateDirectoryW((work + L"\\ref").c_str(), nullptr);
    DWORD code = 0;
    // /D= is the last argument and is never quoted (NSIS takes the rest of the line).
    double t = runTimed(dir + L"\\" + exe, L"/S /D=" + target, dir, &code);
    if (t < 0 || code != 0 || !bench::exists(target + L"\\Orvik-gauge仪表.exe") || !recordComplete())
        note("error", tag + "_install: incomplete (exit " + std::to_string(code) + ")");
    else
        report(tag + "_install_work", t);
    // _?= runs the uninstaller in place and makes it wait; it cannot delete its own file then.
    t = runTimed(target + L"\\卸载.exe", L"/S _?=" + target, work, &code);
    if (t < 0 || code != 0 || bench::exists(target + L"\\Orvik-gauge仪表.exe") || recordComplete())
        note("error", tag + "_uninstall: incomplete (exit " + std::to_string(code) + ")");
    else
        report(tag + "_uninstall_work", t);
    clearUserState();
    bench::removeTree(work + L"\\ref");
}

// The setup program itself, quiet, as a package manager runs it: process start to exit, beside
// the reference's silent install (ref_install_work).
void oursQuietInstall() {
    std::wstring target = work + L"\\quiet\\" + productDir;
    bench::removeTree(work + L"\\quiet");
    CreateDirectoryW((work + L"\\quiet").c_str(), nullptr);
    DWORD code = 0;
    double t = runTimed(dir + L"\\OrvikGaugeSetup.exe", L"--quiet " + quote(L"--dir=" + target), dir, &code);
    if (t < 0 || code != 0 || !bench::exists(target + L"\\Orvik-gauge仪表.exe") || !recordComplete())
        note("error", "ours_quiet_install: incomplete (exit " + std::to_string(code) + ")");
    else
        report("ours_quiet_install", t);
    clearUserState();
    bench::removeTree(work + L"\\quiet");
}

void floor(const std::wstring& benchExe, const std::string& tag) {
    std::wstring target = work + L"\\floor";
    bench::removeTree(target);
    DWORD code = 0;
    double t = runTimed(dir + L"\\" + benchExe,
                        L"floor " + quote(target) + L" " + quote(dir + L"\\noop.exe") + L" " + quote(resultFile()), dir,
                        &code);
    if (t < 0) note("error", tag + "_floor: did not run");
    reportResult(resultFile(), tag);
    bench::removeTree(target);
}

// --- 5. memory: peak working set of the setup process during an install ---------------------------
SIZE_T peakWorkingSet(HANDLE h) {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    return GetProcessMemoryInfo(h, &pmc, sizeof pmc) ? pmc.PeakWorkingSetSize : 0;
}

void clickNext(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    // The footer's Next button: x W - 206, width 88; y H - 44, height 32.
    LPARAM at = MAKELPARAM(r.right - 206 + 44, r.bottom - 44 + 16);
    PostMessageW(w, WM_MOUSEMOVE, 0, at);
    PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(w, WM_LBUTTONUP, 0, at);
}

// The peak working set of a baseline window (emptywin.exe with these arguments) once it is up; 0
// when it did not start.
SIZE_T baselinePeak(const std::wstring& args) {
    Proc e;
    if (!create(dir + L"\\emptywin.exe", args, dir, e) || WaitForInputIdle(e.h, 30000) != 0) {
        endProcess(e);
        return 0;
    }
    Sleep(300);
    SIZE_T peak = peakWorkingSet(e.h);
    endProcess(e);
    return peak;
}

void measureMemory() {
    clearUserState();
    // The baseline shows one line of text in the wizard's face: any window showing that text pays
    // for the font. The empty window, without it, for comparison.
    const SIZE_T empty = baselinePeak(L""), text = baselinePeak(L"text");
    if (!empty || !text) {
        note("error", "memory: a baseline window did not start");
        return;
    }

    Proc s;
    if (!create(dir + L"\\OrvikGaugeSetup.exe", L"", dir, s) || WaitForInputIdle(s.h, 30000) != 0) {
        note("error", "memory: setup did not start");
        endProcess(s);
        return;
    }
    HWND w = visibleWindowOf(s.pid);
    SIZE_T atStart = peakWorkingSet(s.h);
    // Welcome page: Next; the folder page shows the path field with the default folder, and its
    // Next starts the install.
    clickNext(w);
    double t0 = nowMs();
    HWND field = nullptr;
    while (!(field && IsWindowVisible(field)) && nowMs() - t0 < 5000) {
        Sleep(10);
        field = FindWindowExW(w, nullptr, L"Edit", nullptr);
    }
    Sleep(100);   // the folder page's paint, which records its Next button
    SIZE_T atFolderPage = peakWorkingSet(s.h);
    clickNext(w);
    t0 = nowMs();
    while (!recordComplete() && nowMs() - t0 < 30000) Sleep(10);
    bool done = recordComplete() && bench::exists(defaultDir() + L"\\卸载.exe");
    Sleep(300);   // the last message and the finished page
    SIZE_T peak = peakWorkingSet(s.h);
    endProcess(s);
    if (!done)
        note("error", "memory: the setup program did not complete an install within 30 s of the clicks");
    else if (!peak)
        note("error", "memory: GetProcessMemoryInfo failed");
    else {
        report("mem_empty_window_peak", double(empty));
        report("mem_text_window_peak", double(text));
        report("mem_setup_peak_at_start", double(atStart));
        report("mem_setup_peak_folder_page", double(atFolderPage));
        report("mem_setup_peak_install", double(peak));
        report("mem_setup_above_empty", double(peak) - double(empty));
        report("mem_setup_above_baseline", double(peak) - double(text));
    }
    clearUserState();
}

void runMain(int rounds) {
    for (round_ = 0; round_ <= rounds; ++round_) {
        bool oursFirst = round_ % 2 == 0;
        for (int i = 0; i < 2; ++i) {
            if ((i == 0) == oursFirst) {
                // The program as built and as linked, in turns, like ours and the reference.
                for (int k = 0; k < 2; ++k)
                    if ((k == 0) == (round_ % 4 < 2))
                        measureStart("ours_start", dir + L"\\OrvikGaugeSetup.exe");
                    else
                        measureStart("ours_linked_start", dir + L"\\OrvikGaugeSetup.linked.exe");
            } else
                measureStart("ref_start", dir + L"\\reference.exe");
        }
        for (int i = 0; i < 2; ++i) {
            if ((i == 0) == oursFirst) {
                oursInstallUninstall(L"orvik_bench.exe", "ours", true);
                oursFacts();
                oursQuietInstall();
            } else {
                refInstallUninstall(L"reference.exe", "ref");
                refInstallUninstall(L"reference-lzma.exe", "reflzma");
            }
        }
        floor(L"orvik_bench.exe", "ours");
        measureMemory();
    }
}

void runScale(int rounds, const std::string& tag, const std::wstring& benchExe) {
    for (round_ = 0; round_ <= rounds; ++round_) {
        bool oursFirst = round_ % 2 == 0;
        for (int i = 0; i < 2; ++i) {
            if ((i == 0) == oursFirst)
                oursInstallUninstall(benchExe, tag, false);
            else
                floor(benchExe, tag);
        }
    }
}

}   // namespace

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    dir = folderOf(self);
    work = dir + L"\\work";
    CreateDirectoryW(work.c_str(), nullptr);
    // Wine brings its desktop up with the first window; before it is up, WaitForInputIdle
    // returns before any window exists.
    GetDesktopWindow();
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"main" && argc == 3)
        runMain(_wtoi(argv[2]));
    else if (mode == L"scale" && argc == 5)
        runScale(_wtoi(argv[2]), bench::utf8(argv[3]), argv[4]);
    else {
        print("usage: bench_driver main <rounds> | scale <rounds> <tag> <bench program>\n");
        return 2;
    }
    clearUserState();
    return 0;
}
