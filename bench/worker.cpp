// The bench program: times the real install and uninstall workers behind the real wizard actions,
// and the floor that any installer doing the same job pays. The shipped program has no timing
// switch, so this one links the engine, stands in for the window with a hidden window of its own
// and receives the workers' messages there.
//
//   orvik_bench.exe install <folder> <result>     beginInstall into <folder> ... msgDone
//   orvik_bench.exe uninstall <result>            startUninstall ... msgDone; run it from a copy in
//                                                 the install folder, which the worker removes
//   orvik_bench.exe facts <result>                the uninstall's facts, step by step, each timed: run
//                                                 it, as uninstall, from the copy in the install folder
//   orvik_bench.exe floor <folder> <noop> <result>
//       install floor:   one plain write of each file's bytes + two start-and-waits of <noop>
//       uninstall floor: deleting the same files + one start-and-wait of <noop>
//       and the floor by the program's own rules: unpacking the carried block into memory (the
//       decoding any compressing installer does), each file written beside, flushed and renamed,
//       and the two running-application checks by the file's identity; the one check of the
//       installed file (its identity and a process snapshot), the same deletes and the start of
//       the delayed removal. Each step run bare, nothing else.
//
// Results are "key value" lines (times in ms) written to <result>. Like the setup program, it
// carries the payload as resource 101, so the uninstaller copy (its own file) has the size of a
// real setup program with that payload.
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "common.hpp"
#include "engine/installation/installation_win.hpp"
#include "engine/installation/pending_removal_win.hpp"
#include "engine/installation/registry_win.hpp"
#include "engine/places/folder_rules.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/payload/packed.hpp"
#include "engine/payload/payload_win.hpp"
#include "engine/processes/launch_win.hpp"
#include "platform/env_win.hpp"
#include "platform/files_win.hpp"
#include "platform/paths.hpp"
#include "removal/uninstall_win.hpp"
#include "state/state.hpp"
#include "wizard/rules.hpp"

namespace {

using bench::nowMs;

// The wizard's record that the rules are handed, as the program's: static, since the workers
// report to it from threads that nobody joins.
constinit state::WizardState record;

std::string out;   // result lines
void put(const char* key, double v) { out += std::string(key) + " " + bench::fmt(v) + "\n"; }
void putText(const char* key, const std::string& text) {
    std::string t = text;
    for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
    out += std::string(key) + " " + t + "\n";
}
bool writeResult(const std::wstring& path) { return bench::writeAll(path, out.data(), out.size()); }

// The application unpacked into memory, for the floor's own writes.
engine::byteSink appendingTo(std::vector<std::uint8_t>& bytes) {
    return {&bytes, [](void* c, std::span<const std::uint8_t> piece) -> platform::Status {
                auto& all = *static_cast<std::vector<std::uint8_t>*>(c);
                all.insert(all.end(), piece.begin(), piece.end());
                return {};
            }};
}

// The application unpacked straight into its file beside the target, a plain write per piece, and
// flushed: the least a writer that checks what it unpacks can do.
bool unpackBeside(const engine::packedBlock& block, const std::wstring& path) {
    HANDLE f =
        CreateFileW((path + L".new").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const engine::byteSink sink{
        &f, [](void* c, std::span<const std::uint8_t> piece) -> platform::Status {
            DWORD w = 0;
            if (WriteFile(*static_cast<HANDLE*>(c), piece.data(), DWORD(piece.size()), &w, nullptr) &&
                w == piece.size())
                return {};
            return platform::fail("write");
        }};
    const bool ok = !engine::unpackStream(block, sink) && FlushFileBuffers(f);
    CloseHandle(f);
    return ok;
}

// --- the hidden window that receives the workers' messages -------------------------------------
// The process's peak working set so far: read at each step's message, it tells which step raised
// it (a step's own peak shows at the next message).
SIZE_T peakWorkingSet() {
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    return GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc) ? pmc.PeakWorkingSetSize : 0;
}

double t0 = 0;
bool finished = false, failed = false;
int steps = 0;
constexpr UINT_PTR timeoutTimer = 1;

LRESULT CALLBACK wndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case state::msgProgress: {
        // Each step announces itself before its work, so the gap to the next announcement is the
        // step. Posts from one thread arrive in order: the n-th message is the n-th step.
        std::string key = "step" + std::to_string(++steps);
        put(key.c_str(), nowMs() - t0);
        put(("peak_" + key).c_str(), double(peakWorkingSet()));
        return 0;
    }
    case state::msgDone:
    case state::msgFailed:
        put("work", nowMs() - t0);
        put("peak_done", double(peakWorkingSet()));
        finished = true;
        failed = m == state::msgFailed;
        PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        if (w == timeoutTimer) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

HWND makeHiddenWindow(HINSTANCE inst) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = inst;
    wc.lpszClassName = L"OrvikBenchSink";
    RegisterClassExW(&wc);
    // A top-level window that is never shown, so that the rules' repaint requests have a target.
    return CreateWindowExW(0, L"OrvikBenchSink", L"", WS_OVERLAPPEDWINDOW, 0, 0, 600, 520, nullptr, nullptr, inst,
                           nullptr);
}

void pump() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

int finish(const std::wstring& result) {
    if (!finished)
        putText("error", "timeout: no final message within 120 s");
    else if (failed)
        putText("error", "msgFailed: " + record.errorText.get());
    return writeResult(result) && finished && !failed ? 0 : 1;
}

int benchInstall(HWND wnd, const std::wstring& folder, const std::wstring& result) {
    state::WizardState& s = record;
    s.mainWnd.store(reinterpret_cast<state::handle>(wnd));
    s.uninstallMode = false;
    s.state = state::stFolder;   // where Next calls the gate
    s.installDir.set(bench::utf8(folder));
    s.statusText.set("准备安装…");
    SetTimer(wnd, timeoutTimer, 120000, nullptr);
    put("peak_gate", double(peakWorkingSet()));
    t0 = nowMs();
    wizard::beginInstall(s);   // the gate: starts the worker, which looks for the running application last
    put("gate", nowMs() - t0);
    if (s.state != state::stInstalling) {
        putText("error", "the gate did not start the install (application running?)");
        writeResult(result);
        return 1;
    }
    pump();
    return finish(result);
}

int benchUninstall(HWND wnd, const std::wstring& result) {
    state::WizardState& s = record;
    s.mainWnd.store(reinterpret_cast<state::handle>(wnd));
    s.uninstallMode = true;
    s.state = state::stConfirm;
    SetTimer(wnd, timeoutTimer, 120000, nullptr);
    t0 = nowMs();
    wizard::onClick(s, state::idUninstall);   // the click on 卸载: sets the folder, starts the worker
    put("gate", nowMs() - t0);
    if (s.state != state::stRemoving) {
        putText("error", "the click on 卸载 did not start the worker");
        writeResult(result);
        return 1;
    }
    pump();
    return finish(result);
}

// Whether the folder is one of the shell's known folders, bare: the manager's exact lookup, and
// where that settles nothing (Wine answers E_NOTIMPL) each known folder's path compared. What the
// rule that no known folder is ever removed asks of the system, at the least.
bool isKnownFolderBare(const std::wstring& dir) {
    Microsoft::WRL::ComPtr<IKnownFolderManager> manager;
    if (FAILED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&manager))))
        return false;
    Microsoft::WRL::ComPtr<IKnownFolder> folder;
    const HRESULT exact = manager->FindFolderFromPath(dir.c_str(), FFFP_EXACTMATCH, &folder);
    if (exact == S_OK) return true;
    if (exact != E_NOTIMPL) return false;
    KNOWNFOLDERID* ids = nullptr;
    UINT count = 0;
    bool found = false;
    if (SUCCEEDED(manager->GetFolderIds(&ids, &count))) {
        for (UINT i = 0; i < count && !found; ++i) {
            PWSTR p = nullptr;
            if (SUCCEEDED(SHGetKnownFolderPath(ids[i], KF_FLAG_DONT_VERIFY, nullptr, &p)) && p)
                found = lstrcmpiW(p, dir.c_str()) == 0;
            CoTaskMemFree(p);
        }
        CoTaskMemFree(ids);
    }
    return found;
}

// --- the uninstall's facts, step by step ------------------------------------------------------------
// What the uninstall worker asks of the system before its first message, in its order, each step
// timed on a thread of its own as the worker's (no COM apartment yet): the same calls, through the
// same engine functions where they are public, and through the system's where the engine keeps
// them to itself (the known-folder manager). Then the whole check once more, with everything warm.
double threadStarted = 0;

void timeFacts() {
    const std::string dir = platform::folderPart(engine::exePath());
    double d = nowMs();
    const auto lap = [&](const char* key) {
        const double now = nowMs();
        put(key, now - d);
        d = now;
    };
    engine::exePath();
    lap("facts_exe_path");
    GetFileAttributesW(bench::wide(dir).c_str());
    lap("facts_folder_attributes");
    {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        lap("facts_known_com_join");
        Microsoft::WRL::ComPtr<IKnownFolderManager> manager;
        CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&manager));
        lap("facts_known_manager");
        Microsoft::WRL::ComPtr<IKnownFolder> folder;
        const HRESULT exact =
            manager ? manager->FindFolderFromPath(bench::wide(dir).c_str(), FFFP_EXACTMATCH, &folder) : E_FAIL;
        lap("facts_known_exact");
        put("facts_known_exact_hr", double(std::uint32_t(exact)));
        KNOWNFOLDERID* ids = nullptr;
        UINT count = 0;
        if (manager && SUCCEEDED(manager->GetFolderIds(&ids, &count))) {
            for (UINT i = 0; i < count; ++i) {
                PWSTR p = nullptr;
                if (SUCCEEDED(SHGetKnownFolderPath(ids[i], KF_FLAG_DONT_VERIFY, nullptr, &p)) && p)
                    engine::samePath(dir, bench::utf8(p));
                CoTaskMemFree(p);
            }
            CoTaskMemFree(ids);
        }
        lap("facts_known_each_id");
        put("facts_known_ids", count);
        folder.Reset();
        manager.Reset();
        if (SUCCEEDED(com)) CoUninitialize();
        lap("facts_known_com_leave");
    }
    for (const char* name : {"USERPROFILE", "LOCALAPPDATA", "APPDATA"}) engine::samePath(dir, platform::getEnv(name));
    lap("facts_profile_folders");
    engine::installationFactsOf(dir, HKEY_CURRENT_USER);
    lap("facts_installation");
    const std::string recorded = engine::recordedInstallDir(HKEY_CURRENT_USER);
    lap("facts_recorded_dir");
    platform::statPath(recorded);
    lap("facts_recorded_dir_there");
    for (const std::string& name : platform::listDir(dir).value_or(std::vector<std::string>{}))
        GetFileAttributesW(bench::wide(platform::join({dir, name})).c_str());
    lap("facts_holds_link");
    engine::startMenuLnk();
    engine::desktopLnk();
    lap("facts_shortcut_paths");
    engine::appDataDir();
    engine::recordName(HKEY_CURRENT_USER);
    lap("facts_settings_record_names");
    const std::string self = engine::exePath();
    engine::samePath(engine::uninstallerPath(dir), self);
    lap("facts_self_is_uninstaller");
    engine::packedNamesOf(engine::uninstallerPath(dir));
    lap("facts_packed_names");
    {   // the same names from the running image's own block, which is that file's
        engine::packedBlock own;
        engine::readPacked(engine::appPayload(), own);
    }
    lap("facts_packed_names_own_image");
    for (const std::string& name : platform::listDir(dir).value_or(std::vector<std::string>{}))
        engine::samePath(platform::join({dir, name}), self);
    lap("facts_entries");
    platform::unique_kernel mark = engine::markRemovalPending(dir);
    lap("facts_mark");
    mark.reset();
    removal::checkInstallation(dir, HKEY_CURRENT_USER);
    lap("facts_whole_again");
}

int benchFacts(const std::wstring& result) {
    const double start = nowMs();
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            threadStarted = nowMs();
            timeFacts();
            return 0;
        },
        nullptr, 0, nullptr);
    if (!t) {
        putText("error", "facts: no thread");
        writeResult(result);
        return 1;
    }
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    put("facts_thread_start", threadStarted - start);
    return writeResult(result) ? 0 : 1;
}

// --- the floor ------------------------------------------------------------------------------------
int benchFloor(const std::wstring& folder, const std::wstring& noop, const std::wstring& result) {
    engine::packedBlock block;
    std::vector<std::uint8_t> payload;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<unsigned char> uninstaller;
    // The bytes are in memory before the clock starts: the floor writes, it does not read.
    bool unpacked =
        !engine::readPacked(engine::appPayload(), block) && !engine::unpackStream(block, appendingTo(payload));
    if (!unpacked || payload.empty() || !bench::readAll(std::wstring(self), uninstaller)) {
        putText("error", "floor: no payload, it does not unpack, or cannot read own file");
        writeResult(result);
        return 1;
    }
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring app = folder + L"\\Orvik-gauge仪表.exe", uninst = folder + L"\\卸载.exe";
    double a = nowMs();
    bool ok = bench::writeAll(app, payload.data(), payload.size()) &&
              bench::writeAll(uninst, uninstaller.data(), uninstaller.size());
    ok = bench::startAndWait(noop) && bench::startAndWait(noop) && ok;
    double b = nowMs();
    ok = DeleteFileW(app.c_str()) && DeleteFileW(uninst.c_str()) && ok;
    ok = bench::startAndWait(noop) && ok;
    double c = nowMs();
    // The floor by the rules: the block checked whole and decoded with its checks straight into
    // the application's file beside its place, the uninstaller's bytes beside theirs, both
    // flushed and renamed into place; the two running-application checks, which for a file that
    // is not there end at its identity. Uninstall: the one check of the installed file (identity,
    // then the snapshot), the two deletes and the start of the delayed removal, not waited for.
    double e = nowMs();
    ok = bench::copiesRunningFrom(app) == 0 && ok;
    ok = !engine::readPacked(engine::appPayload(), block) && unpackBeside(block, app) && ok;
    ok = bench::writeBeside(uninst, uninstaller.data(), uninstaller.size()) && ok;
    ok = bench::copiesRunningFrom(app) == 0 && ok;   // the last look, before the renames
    ok = bench::renameIntoPlace(app) && bench::renameIntoPlace(uninst) && ok;
    double f = nowMs();
    ok = bench::copiesRunningFrom(app) == 0 && ok;
    const double f1 = nowMs();
    ok = DeleteFileW(app.c_str()) && DeleteFileW(uninst.c_str()) && ok;
    const double f2 = nowMs();
    HANDLE removal = bench::startOnly(L"cmd /D /V:OFF /S /C \"rem\"");
    double g = nowMs();
    ok = removal && ok;
    if (removal) {
        WaitForSingleObject(removal, INFINITE);
        CloseHandle(removal);
    }
    RemoveDirectoryW(folder.c_str());
    put("install_floor", b - a);
    put("uninstall_floor", c - b);
    put("install_rules_floor", f - e);
    put("uninstall_rules_floor", g - f);
    put("uninstall_rules_floor_check", f1 - f);
    put("uninstall_rules_floor_deletes", f2 - f1);
    put("uninstall_rules_floor_start", g - f2);
    // Beside the rule floor: the known-folder check, which the rules ask for before any removal.
    double k = nowMs();
    isKnownFolderBare(folder);
    put("uninstall_rules_known_folder", nowMs() - k);
    // For the profile, beside the floor: the block's check and decoding alone, into memory made
    // ready before; reading the own file; one start-and-wait of the do-nothing program; the check
    // by identity with the file there (the snapshot) and not; what the uninstall's facts and its
    // delayed removal ask of the system: the kind of a program file (its version resource), a
    // program looked up on PATH.
    std::vector<std::uint8_t> fresh;
    fresh.reserve(payload.size());
    double d = nowMs();
    ok = !engine::readPacked(engine::appPayload(), block) && !engine::unpackStream(block, appendingTo(fresh)) && ok;
    put("unpack_to_memory", nowMs() - d);
    std::vector<unsigned char> again;
    d = nowMs();
    bench::readAll(std::wstring(self), again);
    put("read_own_file", nowMs() - d);
    d = nowMs();
    bench::startAndWait(noop);
    put("start_noop", nowMs() - d);
    d = nowMs();
    bench::copiesRunningFrom(app);
    put("check_missing_file", nowMs() - d);
    d = nowMs();
    bench::copiesRunningFrom(std::wstring(self));
    put("check_with_snapshot", nowMs() - d);
    d = nowMs();
    engine::fileKindOf(bench::utf8(self));
    put("file_kind_of_own_file", nowMs() - d);
    d = nowMs();
    engine::findProgram("ping");
    put("find_program", nowMs() - d);
    if (!ok) putText("error", "floor: a write, delete or start failed");
    return writeResult(result) && ok ? 0 : 1;
}

}   // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    // As the setup program starts: system-folder DLLs only, COM on the UI thread.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> a(argv, argv + argc);
    LocalFree(argv);
    std::wstring mode = argc > 1 ? a[1] : L"";
    if (mode == L"install" && argc == 4) return benchInstall(makeHiddenWindow(inst), a[2], a[3]);
    if (mode == L"uninstall" && argc == 3) return benchUninstall(makeHiddenWindow(inst), a[2]);
    if (mode == L"facts" && argc == 3) return benchFacts(a[2]);
    if (mode == L"floor" && argc == 5) return benchFloor(a[2], a[3], a[4]);
    return 2;
}
