// The install worker on its own, without a window: real files, shortcuts, registry and processes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

#include "fixture_files.hpp"
#include "engine/processes/appcontrol_win.hpp"
#include "engine/product/texts.hpp"
#include "engine/reporting/log_win.hpp"
#include "engine/installation/pending_removal_win.hpp"
#include "packed_block.hpp"
#include "engine/installation/registry_win.hpp"
#include "install/install_win.hpp"
#include "platform/files_win.hpp"
#include "scratch_registry.hpp"
#include "worker_support.hpp"
#include "product.h"   // the expected version and publisher: the build settings

#include <shellapi.h>

using namespace support;

namespace steps = engine::texts::steps;

namespace {

// Child mode, before the tests are even registered:
//   <this program> --install-child <folder>
// installs a payload of 512 MiB into the folder, to be ended from outside while it writes the
// application: a stored block whose bytes are pages never written, zeros that cost no memory. The
// record would go below the parent's scratch key (ORVIK_TEST_REGISTRY).
const bool isChild = [] {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3 || wcscmp(argv[1], L"--install-child")) return false;
    const size_t size = packedfixture::oneFileHeadSize + (size_t(512) << 20);
    void* payload = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!payload) ExitProcess(2);
    packedfixture::writeStoredHeader({static_cast<std::uint8_t*>(payload), size});
    wchar_t key[256];
    DWORD n = GetEnvironmentVariableW(L"ORVIK_TEST_REGISTRY", key, 256);
    HKEY root = nullptr;
    if (n && n < 256) RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &root);
    if (!root) ExitProcess(3);
    recorder rec;
    install::runInstall({u8(argv[2]), false, {static_cast<const std::uint8_t*>(payload), size}, root}, rec.sink());
    ExitProcess(rec.errorText.empty() ? 0 : 1);
}();

std::string sysText(const char* op, const std::string& path, DWORD code) {
    return platform::fileError(op, path, code).message;
}

std::vector<std::uint8_t> resourceBytes(int id) {
    auto p = fixtures::resource(id);
    return {p.begin(), p.end()};
}
// The application the packed payload holds.
std::vector<std::uint8_t> payloadBytes() { return resourceBytes(fixtures::sampleAppId); }

// Reads one value of the registration record: its type and data as text or number.
struct regRead {
    DWORD type = 0;
    std::string text;
    DWORD number = 0;
};
std::optional<regRead> readValue(HKEY k, const char* name) {
    BYTE buf[4096];
    DWORD type = 0, size = sizeof buf;
    if (RegQueryValueExW(k, w(name).c_str(), nullptr, &type, buf, &size)) return std::nullopt;
    regRead r;
    r.type = type;
    if (type == REG_DWORD && size == 4) memcpy(&r.number, buf, 4);
    if (type == REG_SZ) {
        EXPECT_TRUE(size >= 2 && buf[size - 1] == 0 && buf[size - 2] == 0) << name << ": stored without its NUL";
        r.text = u8(std::wstring_view(reinterpret_cast<const wchar_t*>(buf), size / 2 - 1));
    }
    return r;
}

class InstallWorker : public ::testing::Test {
public:
    void SetUp() override {
        root = u8(fixtures::scratchDir(L"install"));
        reset();
    }
    void TearDown() override { removeAll(root); }
    // A fresh start for a run: nothing left of an earlier one (the record, the shortcuts, what is
    // in the scratch folder), and a new job and sink for a run into a folder several missing levels
    // deep, with a blank in it.
    void reset() {
        registry.deleteRecord();
        DeleteFileW(w(engine::startMenuLnk()).c_str());
        DeleteFileW(w(engine::desktopLnk()).c_str());
        removeAll(root);
        makeDir(root);
        dir = root + "\\Apps and Tools\\x\\y\\" + std::string(engine::productName);
        app = dir + "\\" + std::string(engine::productExe);
        uninstaller = dir + "\\" + std::string(engine::uninstallerExe);
        job = {dir, true, fixtures::resource(fixtures::payloadId), registry.root()};
        rec = {};
        rec.status = std::string(steps::preparingInstall);
    }
    void run() { install::runInstall(job, rec.sink()); }
    // The run, timed.
    long long timedRun() {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    }
    // What the run reported last (stepped when it reported nothing).
    kind lastReport() const { return rec.reports.empty() ? stepped : rec.reports.back().what; }
    // An earlier installation in the folder: the application and our own uninstaller.
    bool installEarlier() const {
        return makeDir(dir) && fixtures::writeResource(fixtures::sampleAppId, w(app)) &&
               fixtures::writeResource(fixtures::programId, w(uninstaller));
    }

    userwideGuard userwide;
    scratchRegistry registry;
    std::string root, dir, app, uninstaller;
    install::job job;
    recorder rec;
};

// A program the test starts; ended, if it still runs, when it goes.
class startedProgram {
public:
    startedProgram(const std::string& program, std::wstring commandLine) {
        STARTUPINFOW si{sizeof si};
        if (!CreateProcessW(w(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi_))
            pi_ = {};
    }
    ~startedProgram() {
        if (!pi_.hProcess) return;
        end(0);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    startedProgram(const startedProgram&) = delete;
    startedProgram& operator=(const startedProgram&) = delete;

    explicit operator bool() const { return pi_.hProcess != nullptr; }
    bool running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
    // Ends it with this code, if it still runs, and gives the code it ended with.
    DWORD end(UINT code) {
        TerminateProcess(pi_.hProcess, code);
        WaitForSingleObject(pi_.hProcess, 30000);
        DWORD ended = 0;
        GetExitCodeProcess(pi_.hProcess, &ended);
        return ended;
    }

private:
    PROCESS_INFORMATION pi_{};
};

std::vector<report> progressReports(std::initializer_list<std::pair<int, std::string_view>> steps) {
    std::vector<report> r;
    for (auto [p, s] : steps) r.push_back({stepped, p, std::string(s)});
    return r;
}

// The reports of a whole install, each step in its order, with or without the desktop shortcut.
std::vector<report> wholeInstall(bool desktop) {
    auto r = progressReports({{8, steps::creatingFolder},
                              {28, steps::writingApp},
                              {50, steps::writingUninstaller},
                              {68, steps::creatingStartMenuShortcut},
                              {82, desktop ? steps::creatingDesktopShortcut : steps::skippedDesktopShortcut},
                              {92, steps::writingRecord},
                              {100, steps::installed}});
    r.push_back({finished, 100, std::string(steps::installed)});
    return r;
}

TEST_F(InstallWorker, WritesEverythingIntoAFreshFolderSeveralLevelsDeep) {
    // The worker joins COM itself: the test thread is outside it, and Wine has no PowerShell for
    // the fallback, so the shortcuts can only come from the shell-link object.
    const long long ms = timedRun();
    std::cout << "[ measure  ] install of " << payloadBytes().size() << " + " << bytesOf(selfPath())->size()
              << " bytes: " << ms << " ms\n";
    RecordProperty("install_ms", int(ms));

    EXPECT_EQ(wholeInstall(true), rec.reports);
    EXPECT_EQ("", rec.errorText);

    // COM was left as it was found: the thread can join an apartment afresh
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

    EXPECT_EQ(payloadBytes(), bytesOf(app));
    EXPECT_EQ(bytesOf(selfPath()), bytesOf(uninstaller));
    EXPECT_EQ(0u, GetFileAttributesW(w(app).c_str()) & FILE_ATTRIBUTE_READONLY);

    for (const std::string& lnk : {engine::startMenuLnk(), engine::desktopLnk()}) {
        auto s = readLink(lnk);
        ASSERT_TRUE(s) << lnk;
        EXPECT_EQ(app, s->target);
        EXPECT_EQ(dir, s->folder);
        EXPECT_EQ(app, s->icon);
        EXPECT_EQ(0, s->iconIndex);
    }
    CoUninitialize();

    HKEY k = registry.openRecord(KEY_READ);
    ASSERT_TRUE(k) << "no record below the scratch root";
    auto kib = [](std::size_t n) { return DWORD((n + 1023) / 1024); };
    const DWORD size = kib(payloadBytes().size()) + kib(bytesOf(selfPath())->size());
    struct value {
        const char* name;
        DWORD type;
        std::string text;
        DWORD number;
    };
    const value values[] = {
        {"DisplayName", REG_SZ, "Orvik-gauge仪表", 0},
        {"DisplayIcon", REG_SZ, app + ",0", 0},
        {"Publisher", REG_SZ, ORVIK_PUBLISHER, 0},
        {"InstallLocation", REG_SZ, dir, 0},
        {"UninstallString", REG_SZ, "\"" + uninstaller + "\" --uninstall", 0},
        {"QuietUninstallString", REG_SZ, "\"" + uninstaller + "\" --uninstall --quiet", 0},
        {"DisplayVersion", REG_SZ, ORVIK_VERSION, 0},
        {"NoModify", REG_DWORD, "", 1},
        {"NoRepair", REG_DWORD, "", 1},
        {"EstimatedSize", REG_DWORD, "", size},
    };
    for (const value& v : values) {
        auto got = readValue(k, v.name);
        ASSERT_TRUE(got) << v.name;
        EXPECT_EQ(v.type, got->type) << v.name;
        EXPECT_EQ(v.text, got->text) << v.name;
        EXPECT_EQ(v.number, got->number) << v.name;
    }
    DWORD count = 0;
    RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                     nullptr);
    EXPECT_EQ(10u, count);
    RegCloseKey(k);
}

TEST_F(InstallWorker, WithoutTheDesktopBoxTheDesktopIsLeftAlone) {
    // a desktop shortcut of an earlier installation stays as it is
    const std::string desktop = engine::desktopLnk();
    ASSERT_TRUE(makeDir(desktop.substr(0, desktop.rfind('\\'))));
    ASSERT_TRUE(putFile(desktop, "earlier shortcut"));
    job.desktopShortcut = false;

    run();

    EXPECT_EQ(wholeInstall(false), rec.reports);
    auto bytes = bytesOf(desktop);
    ASSERT_TRUE(bytes);
    EXPECT_EQ("earlier shortcut", std::string(bytes->begin(), bytes->end()));
    EXPECT_TRUE(exists(engine::startMenuLnk()));
}

TEST_F(InstallWorker, AnEmptyPayloadFailsFirstAndCreatesNothing) {
    job.payload = {};
    run();
    EXPECT_EQ(std::vector<report>({{failed, 0, std::string(steps::preparingInstall)}}), rec.reports);
    EXPECT_EQ(engine::texts::install::payloadMissing, rec.errorText);
    EXPECT_EQ(engine::exitCode::damagedSetup, rec.cause);
    EXPECT_FALSE(exists(root + "\\Apps and Tools"));
    EXPECT_FALSE(exists(engine::startMenuLnk()));
    EXPECT_FALSE(registry.openRecord(KEY_READ));
}

// A setup program damaged on the way. Damage anywhere in the packed application is found before
// anything is written; data that passes the block's check but does not unpack to the
// application's bytes is refused in its new file, before it replaces the installed one.
TEST_F(InstallWorker, ADamagedPayloadIsRefusedAndTheInstalledApplicationStays) {
    const auto fixture = fixtures::resource(fixtures::payloadId);
    const std::vector<std::uint8_t> good(fixture.begin(), fixture.end());
    ASSERT_GT(good.size(), 1000u);
    ASSERT_NE(0, good[4]) << "the sample application is carried packed";
    auto changed = [&](std::size_t at, bool resealed) {
        std::vector<std::uint8_t> b = good;
        b[at] ^= 0x10;
        if (resealed) packedfixture::reseal(b);
        return b;
    };
    struct {
        const char* what;
        std::vector<std::uint8_t> block;
        bool installed;      // an earlier installation is there
        const char* found;   // what the text names after the first line
    } cases[] = {
        {"a byte in the middle", changed(good.size() / 2, false), false, "程序数据校验不符：CRC-32 应为 "},
        {"the last byte", changed(good.size() - 1, false), true, "程序数据校验不符：CRC-32 应为 "},
        {"the size in the header", changed(10, false), true, "程序数据校验不符：CRC-32 应为 "},
        {"data behind a good block check", changed(good.size() / 2, true), true, ""},
        {"the application's CRC behind a good block check", changed(engine::packedHeaderSize + 8, true), true,
         "解压后的文件“Orvik-gauge仪表.exe”校验不符：CRC-32 应为 "},
        // not a full disk: no file can be that large
        {"a size of 2^63 behind a good block check",
         [&] {
             std::vector<std::uint8_t> b = good;
             for (int i = 0; i < 8; ++i) b[10 + i] = b[engine::packedHeaderSize + i] = i == 7 ? 0x80 : 0;
             packedfixture::reseal(b);
             return b;
         }(),
         true, "程序数据中的程序文件大小不可能（9223372036854775808 字节）。"},
    };
    const std::string oldApp = "the installed application";
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        if (c.installed) {
            ASSERT_TRUE(makeDir(dir));
            ASSERT_TRUE(putFile(app, oldApp));
            ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(uninstaller)));
        }
        job.payload = c.block;
        run();
        EXPECT_EQ(failed, lastReport());
        EXPECT_EQ(engine::exitCode::damagedSetup, rec.cause);
        const std::string head = engine::texts::install::damaged("");
        EXPECT_EQ(head, rec.errorText.substr(0, head.size())) << rec.errorText;
        EXPECT_NE(std::string::npos, rec.errorText.find(c.found, head.size())) << rec.errorText;
        if (!c.installed) {
            EXPECT_FALSE(exists(root + "\\Apps and Tools")) << "a folder was made";
        } else {
            auto now = bytesOf(app);
            ASSERT_TRUE(now);
            EXPECT_EQ(oldApp, std::string(now->begin(), now->end())) << "the installed application changed";
            EXPECT_EQ((std::vector<std::string>{std::string(engine::productExe), std::string(engine::uninstallerExe)}),
                      namesIn(dir))
                << "a new file was left";
            EXPECT_EQ(resourceBytes(fixtures::programId), bytesOf(uninstaller));
        }
        EXPECT_FALSE(exists(engine::startMenuLnk()));
        EXPECT_FALSE(registry.openRecord(KEY_READ));
    }
}

// Each failure ends the run with its text at once. A fresh install takes back what it made
// (files, shortcuts, record, the folders it made); what was there before stays, and an update
// keeps what it wrote.
TEST_F(InstallWorker, AFailingStepEndsTheRunAndAFreshInstallLeavesNothingOfItsOwn) {
    using member = std::string InstallWorker::*;
    struct failure {
        const char* what;
        std::function<void(InstallWorker&, std::vector<HANDLE>&)> arrange;
        std::function<std::string(InstallWorker&)> text;
        engine::exitCode cause;
        int lastProgress;
        std::vector<member> left;   // files that stay
        std::vector<member> gone;   // files that must not be there
        bool shortcutsLeft;
        bool folderLeft;   // the install folder; else nothing of "Apps and Tools" is left either
    };
    // Held from before the run, readable by others but neither writable nor deletable.
    auto holdOpen = [](const std::string& path, std::vector<HANDLE>& held, int bytesId = 0) {
        makeDir(path.substr(0, path.rfind('\\')));
        if (bytesId) {
            ASSERT_TRUE(fixtures::writeResource(bytesId, w(path)));
        }
        HANDLE h = CreateFileW(w(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               bytesId ? OPEN_EXISTING : CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
        held.push_back(h);
    };
    auto denyRecord = [](InstallWorker& t) {
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, t.registry.recordKey().c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &k, nullptr));
        RegCloseKey(k);
        ASSERT_TRUE(t.registry.setAccess(true));
    };
    // One case a line.
    // clang-format off
    const failure failures[] = {
        {"the install folder is a file",
         [](InstallWorker& t, std::vector<HANDLE>&) {
             t.dir = t.root + "\\taken";
             t.job.dir = t.dir;
             ASSERT_TRUE(putFile(t.dir, "a file"));
         },
         [](InstallWorker& t) {
             return engine::texts::install::folderNotCreated(t.dir, sysText("mkdir", t.dir, ERROR_ALREADY_EXISTS));
         },
         engine::exitCode::badFolder, 8, {&InstallWorker::dir}, {}, false, true},
        {"the drive does not exist",
         [](InstallWorker& t, std::vector<HANDLE>&) {
             t.dir = "Q:\\Apps\\" + std::string(engine::productName);
             t.job.dir = t.dir;
         },
         [](InstallWorker& t) {
             // Windows says the path is not found, Wine the file: either way, no hint.
             const DWORD code = t.rec.errorText.find("File not found") != std::string::npos ? ERROR_FILE_NOT_FOUND
                                                                                            : ERROR_PATH_NOT_FOUND;
             return engine::texts::install::folderNotCreated(t.dir, sysText("mkdir", "Q:\\Apps", code));
         },
         engine::exitCode::badFolder, 8, {}, {}, false, false},
        // Access denied is tried again for five seconds before it counts.
        // Both new files are written before either takes its place.
        {"the application file is held open: the new uninstaller goes again",
         [&](InstallWorker& t, std::vector<HANDLE>& held) { holdOpen(t.app, held); },
         [](InstallWorker& t) {
             return engine::texts::install::appNotWritten(t.app, sysText("replace", t.app, ERROR_SHARING_VIOLATION));
         },
         engine::exitCode::writeFailed, 50, {&InstallWorker::app}, {&InstallWorker::uninstaller}, false, true},
        {"our uninstaller is held open: the application put in place before goes again",
         [&](InstallWorker& t, std::vector<HANDLE>& held) { holdOpen(t.uninstaller, held, fixtures::programId); },
         [](InstallWorker& t) {
             return engine::texts::install::uninstallerNotWritten(
                 t.uninstaller, sysText("replace", t.uninstaller, ERROR_SHARING_VIOLATION));
         },
         engine::exitCode::writeFailed, 50, {&InstallWorker::uninstaller}, {&InstallWorker::app}, false, true},
        {"the registration record refuses to be written: files, shortcuts and folders go again",
         [&](InstallWorker& t, std::vector<HANDLE>&) { denyRecord(t); },
         [](InstallWorker&) { return std::string(engine::texts::system::recordNotWritten); },
         engine::exitCode::recordFailed, 92, {}, {&InstallWorker::app, &InstallWorker::uninstaller}, false, false},
        {"an update whose record refuses puts the earlier application and uninstaller back",
         [&](InstallWorker& t, std::vector<HANDLE>&) {
             ASSERT_TRUE(t.installEarlier());
             ASSERT_TRUE(putFile(t.app, "the earlier application"));
             denyRecord(t);
         },
         [](InstallWorker&) { return std::string(engine::texts::system::recordNotWritten); },
         engine::exitCode::recordFailed, 92, {&InstallWorker::app, &InstallWorker::uninstaller}, {}, true, true},
    };
    // clang-format on
    for (const failure& f : failures) {
        SCOPED_TRACE(f.what);
        reset();
        std::vector<HANDLE> held;
        f.arrange(*this, held);
        run();
        for (HANDLE h : held) CloseHandle(h);

        ASSERT_GE(rec.reports.size(), 2u);
        EXPECT_EQ((report{failed, f.lastProgress, rec.reports.back().status}), rec.reports.back());
        EXPECT_EQ(stepped, rec.reports.end()[-2].what);
        EXPECT_EQ(f.text(*this), rec.errorText);
        EXPECT_EQ(f.cause, rec.cause);
        for (member file : f.left) EXPECT_TRUE(exists(this->*file)) << this->*file;
        for (member file : f.gone) EXPECT_FALSE(exists(this->*file)) << this->*file;
        // the new file of a failed replacement is gone, and so is the old one kept beside
        for (const std::string* file : {&app, &uninstaller}) {
            EXPECT_FALSE(exists(*file + ".new")) << *file;
            EXPECT_FALSE(exists(*file + ".old")) << *file;
        }
        EXPECT_EQ(f.shortcutsLeft, exists(engine::startMenuLnk()));
        EXPECT_EQ(f.shortcutsLeft, exists(engine::desktopLnk()));
        EXPECT_EQ(f.folderLeft, exists(dir));
        if (!f.folderLeft) {
            EXPECT_FALSE(exists(root + "\\Apps and Tools")) << "a folder the run made is left";
        }
        if (f.what ==
            std::string_view("an update whose record refuses puts the earlier application and uninstaller back")) {
            // the application, 卸载.exe and the record of one version: the earlier one
            const std::string_view earlier = "the earlier application";
            EXPECT_EQ(std::vector<std::uint8_t>(earlier.begin(), earlier.end()), bytesOf(app));
            EXPECT_EQ(resourceBytes(fixtures::programId), bytesOf(uninstaller));
        }
    }
}

// A copy of the application running elsewhere, with windows of the same classes, is none of the
// installation's: the install goes on beside it, and the copy keeps running.
TEST_F(InstallWorker, ACopyRunningElsewhereDoesNotStopTheInstall) {
    const std::string sample = root + "\\OrvikSampleApp.exe";
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(sample)));
    startedProgram running(sample, L"\"" + w(sample) + L"\"");
    ASSERT_TRUE(running);
    for (int i = 0; i < 100 && !FindWindowW(L"Vistrel", nullptr); ++i) Sleep(50);
    ASSERT_TRUE(FindWindowW(L"Vistrel", nullptr));

    run();

    EXPECT_EQ(finished, lastReport()) << rec.errorText;
    EXPECT_EQ(payloadBytes(), bytesOf(app));
    EXPECT_TRUE(running.running());
}

// The installation's own application runs when the install starts: the run stops before
// anything is done, with the cause that has the wizard offer Stop.
TEST_F(InstallWorker, TheRunningApplicationStopsTheRunBeforeAnythingIsDone) {
    ASSERT_TRUE(installEarlier());
    const auto appBefore = bytesOf(app);
    const auto uninstallerBefore = bytesOf(uninstaller);
    startedProgram running(app, L"app --no-window");
    ASSERT_TRUE(running);
    for (int i = 0; i < 100 && !engine::appFileRunning(app); ++i) Sleep(50);
    ASSERT_TRUE(engine::appFileRunning(app));

    run();

    EXPECT_EQ(std::vector<report>({{failed, 0, std::string(steps::preparingInstall)}}), rec.reports);
    EXPECT_EQ(engine::texts::install::appRunning, rec.errorText);
    EXPECT_EQ(engine::exitCode::appRunning, rec.cause);
    EXPECT_TRUE(running.running());
    EXPECT_EQ(appBefore, bytesOf(app));
    EXPECT_EQ(uninstallerBefore, bytesOf(uninstaller));
    EXPECT_TRUE(engine::stopAppFile(app));
}

// Started after the facts were gathered, found by the last look before the files are replaced:
// the new files go, and so does the folder the run made.
TEST_F(InstallWorker, TheApplicationStartedMeanwhileStopsTheRunAndWhatItMadeGoesAgain) {
    static int looks;
    looks = 0;
    job.startedMeanwhile = [] { return ++looks > 1; };   // not with the facts, then at the last look
    run();
    EXPECT_EQ(2, looks);
    ASSERT_FALSE(rec.reports.empty());
    EXPECT_EQ((report{failed, 50, std::string(steps::writingUninstaller)}), rec.reports.back());
    EXPECT_EQ(engine::texts::install::appRunning, rec.errorText);
    EXPECT_EQ(engine::exitCode::appRunning, rec.cause);
    EXPECT_FALSE(exists(root + "\\Apps and Tools"));
}

// A run that may end the application itself (quiet and passive runs): a check that fails leaves
// the running application alone; the run ends it only after every check and every write, and
// starts it again when it has ended, well or not.
TEST_F(InstallWorker, ARunThatMayEndTheApplicationEndsItOnlyAfterEveryCheckAndStartsItAgain) {
    const auto fixture = fixtures::resource(fixtures::payloadId);
    std::vector<std::uint8_t> damaged(fixture.begin(), fixture.end());
    damaged[damaged.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        std::function<void(InstallWorker&)> arrange;
        engine::exitCode cause;
        bool ended;      // ended by the run, and so started again
        bool replaced;   // the new version stands
    };
    const Case cases[] = {
        {"a damaged download", [&](InstallWorker& t) { t.job.payload = damaged; }, engine::exitCode::damagedSetup,
         false, false},
        {"another program's 卸载.exe in the recorded folder",
         [](InstallWorker& t) {
             ASSERT_FALSE(engine::writeUninstallReg(t.registry.root(), t.dir, 1));
             ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(t.uninstaller)));
         },
         engine::exitCode::foreignUninstaller, false, false},
        {"a disk without the room",
         [](InstallWorker& t) {
             t.job.roomAt = [](const std::string&) { return std::optional(install::room{1u << 20, 4096}); };
         },
         engine::exitCode::diskFull, false, false},
        {"the record refuses after the files took their places",
         [](InstallWorker& t) {
             HKEY k;
             ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, t.registry.recordKey().c_str(), 0, nullptr, 0,
                                                      KEY_ALL_ACCESS, nullptr, &k, nullptr));
             RegCloseKey(k);
             ASSERT_TRUE(t.registry.setAccess(true));
         },
         engine::exitCode::recordFailed, true, false},
        {"nothing in the way", [](InstallWorker&) {}, engine::exitCode::ok, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_TRUE(installEarlier());
        job.app = engine::installPolicy(true);
        c.arrange(*this);
        const auto uninstallerBefore = bytesOf(uninstaller);
        startedProgram running(app, L"app --no-window");
        ASSERT_TRUE(running);
        for (int i = 0; i < 100 && !engine::appFileRunning(app); ++i) Sleep(50);
        ASSERT_TRUE(engine::appFileRunning(app));

        run();
        EXPECT_EQ(c.cause, rec.cause) << rec.errorText;
        EXPECT_EQ(c.ended, !running.running()) << "the application was ended: " << c.ended;
        const bool announced = std::any_of(rec.reports.begin(), rec.reports.end(),
                                           [](const report& r) { return r.status == steps::stoppingApp; });
        EXPECT_EQ(c.ended, announced);
        if (c.ended) {
            // started again, from the installation's file, by the desktop's way
            bool again = false;
            for (int i = 0; i < 200 && !(again = engine::appFileRunning(app)); ++i) Sleep(50);
            EXPECT_TRUE(again) << "not started again";
            EXPECT_EQ(std::string(steps::restartingApp), rec.reports.end()[-2].status);
            EXPECT_TRUE(engine::stopAppFile(app));
        }
        EXPECT_EQ(c.replaced ? bytesOf(selfPath()) : uninstallerBefore, bytesOf(uninstaller));
        EXPECT_EQ(payloadBytes(), bytesOf(app));
        EXPECT_EQ((std::vector<std::string>{std::string(engine::productExe), std::string(engine::uninstallerExe)}),
                  namesIn(dir));
    }
}

// 卸载.exe is a common name: one that is not known to be a copy of this setup program (by its
// version resource) stops the run before anything is written: another program, a file that is no
// program, one that cannot be read. So does a folder under either of our names. Another version
// of ours is updated over.
TEST_F(InstallWorker, OnlyOurOwnFilesAreWrittenOverAndNothingIsWrittenBeforeTheCheck) {
    const std::string foreignText(engine::texts::install::foreignUninstaller);
    const std::string notAProgramText(engine::texts::install::uninstallerNotAProgram);
    wchar_t sys[MAX_PATH];
    UINT n = GetSystemDirectoryW(sys, MAX_PATH);
    const std::wstring notepad = std::wstring(sys, n) + L"\\notepad.exe";   // another product's version resource
    // The setup program with every copy of its version text in its version resource changed (each
    // digit to another): another version of ours.
    auto program = fixtures::resource(fixtures::programId);
    std::vector<std::uint8_t> otherVersion(program.begin(), program.end());
    std::u16string from, to;
    for (char c : std::string_view(ORVIK_VERSION)) {
        from += char16_t(c);
        to += char16_t(c >= '0' && c <= '9' ? (c == '9' ? '8' : '9') : c);
    }
    from += u'\0';
    to += u'\0';
    int patched = 0;
    const size_t len = from.size() * 2;
    for (size_t i = 0; i + len <= otherVersion.size(); ++i)
        if (!memcmp(&otherVersion[i], from.data(), len)) {
            memcpy(&otherVersion[i], to.data(), len);
            ++patched;
        }
    ASSERT_GE(patched, 2);   // FileVersion and ProductVersion
    struct existing {
        const char* what;
        std::function<bool(InstallWorker&)> make;
        std::function<std::string(InstallWorker&)> refusal;   // nothing: the install goes ahead
        engine::exitCode cause = engine::exitCode::foreignUninstaller;
        bool holdIt = false;   // held without sharing through the run
    };
    const auto foreign = [&](InstallWorker&) { return foreignText; };
    const existing cases[] = {
        {"a program without a version resource",
         [](InstallWorker& t) { return fixtures::writeResource(fixtures::sampleAppId, w(t.uninstaller)); }, foreign},
        {"another product's program",
         [&](InstallWorker& t) { return CopyFileW(notepad.c_str(), w(t.uninstaller).c_str(), FALSE) != 0; }, foreign},
        {"another version of ours",
         [&](InstallWorker& t) {
             return putFile(t.uninstaller,
                            std::string_view(reinterpret_cast<const char*>(otherVersion.data()), otherVersion.size()));
         },
         nullptr},
        {"a file that is no program (the user's, or one cut short)",
         [](InstallWorker& t) { return putFile(t.uninstaller, "MZ"); },
         [&](InstallWorker&) { return notAProgramText; }},
        // Tried again for five seconds before it counts.
        {"our own program, held without sharing: it cannot be read",
         [&](InstallWorker& t) { return fixtures::writeResource(fixtures::programId, w(t.uninstaller)); },
         [](InstallWorker& t) { return engine::texts::install::uninstallerUnreadable(t.uninstaller); },
         engine::exitCode::foreignUninstaller, true},
        {"a folder named 卸载.exe", [](InstallWorker& t) { return makeDir(t.uninstaller); },
         [](InstallWorker& t) { return engine::texts::install::uninstallerNameTaken(t.uninstaller); },
         engine::exitCode::writeFailed},
        {"a folder named as the application", [](InstallWorker& t) { return makeDir(t.app + "\\inside"); },
         [](InstallWorker& t) { return engine::texts::install::appNameTaken(t.app); }, engine::exitCode::writeFailed},
    };
    for (const existing& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_TRUE(makeDir(dir));
        ASSERT_TRUE(c.make(*this));
        auto before = bytesOf(uninstaller);
        const auto appBefore = namesIn(app);
        HANDLE held = c.holdIt
                          ? CreateFileW(w(uninstaller).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                          : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.holdIt, held != INVALID_HANDLE_VALUE);
        run();
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        if (c.refusal) {
            EXPECT_EQ(std::vector<report>({{failed, 0, std::string(steps::preparingInstall)}}), rec.reports);
            EXPECT_EQ(c.refusal(*this), rec.errorText);
            EXPECT_EQ(c.cause, rec.cause);
            EXPECT_EQ(before, bytesOf(uninstaller));
            EXPECT_EQ(appBefore, namesIn(app));
            EXPECT_TRUE(isDir(app) || !exists(app));
            EXPECT_FALSE(exists(engine::startMenuLnk()));
            EXPECT_FALSE(registry.openRecord(KEY_READ));
        } else {
            EXPECT_EQ(finished, lastReport()) << rec.errorText;
            EXPECT_EQ(bytesOf(selfPath()), bytesOf(uninstaller));
        }
    }
}

// The process ended in the middle of writing the application (as by a crash, or by a power cut as far
// as the folder can tell): the installed application stays as it was, byte for byte, and the next
// install goes through and leaves nothing of the ended one.
TEST_F(InstallWorker, AnInstallEndedMidWriteLeavesTheOldApplication) {
    ASSERT_TRUE(installEarlier());
    const auto oldApp = bytesOf(app);
    ASSERT_TRUE(oldApp);
    SetEnvironmentVariableW(L"ORVIK_TEST_REGISTRY", registry.path().c_str());
    startedProgram child(selfPath(), L"\"" + w(selfPath()) + L"\" --install-child \"" + w(dir) + L"\"");
    ASSERT_TRUE(child);

    // Ended as soon as the write is under way: the application's size changed, or another file of
    // the folder passed 8 MiB.
    auto writing = [&] {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(w(dir + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return false;
        bool seen = false;
        do {
            std::uint64_t size = (std::uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
            std::string name = u8(fd.cFileName);
            if (name == engine::productExe)
                seen = size != oldApp->size();
            else if (name != engine::uninstallerExe)
                seen = size >= (8u << 20);
        } while (!seen && FindNextFileW(h, &fd));
        FindClose(h);
        return seen;
    };
    bool seen = false;
    for (int waited = 0; waited < 60000 && !seen && child.running(); waited += 5)
        if (!(seen = writing())) Sleep(5);
    const DWORD code = child.end(77);
    ASSERT_TRUE(seen) << "nothing was written (exit code " << code << ")";
    ASSERT_EQ(77u, code) << "the install ended by itself before it was ended";
    EXPECT_EQ(oldApp, bytesOf(app)) << "the installed application was cut short";

    run();
    EXPECT_EQ(finished, lastReport()) << rec.errorText;
    EXPECT_EQ(payloadBytes(), bytesOf(app));
    EXPECT_EQ((std::vector<std::string>{std::string(engine::productExe), std::string(engine::uninstallerExe)}),
              namesIn(dir));
}

// A folder named as the product's own that holds the user's files stops the install before
// anything is written: the uninstaller would remove the folder with them. The installation being
// updated (by its record, or by our own 卸载.exe beside the application) goes ahead, and so does
// a folder of another name, from which the uninstaller takes only its own files.
TEST_F(InstallWorker, AProductFolderHoldingTheUsersFilesIsNotTakenOver) {
    const std::string refused = engine::texts::install::userFiles(dir);
    auto userFiles = [](const std::string& d) {
        return makeDir(d + "\\photos") && putFile(d + "\\photos\\a.jpg", "the user's") &&
               putFile(d + "\\报告.docx", "the user's");
    };
    ASSERT_TRUE(userFiles(dir));
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(app)));   // an unpacked copy of the application
    const auto before = bytesOf(app);
    run();
    EXPECT_EQ(std::vector<report>({{failed, 0, std::string(steps::preparingInstall)}}), rec.reports);
    EXPECT_EQ(refused, rec.errorText);
    EXPECT_EQ(before, bytesOf(app));
    EXPECT_FALSE(exists(uninstaller));
    EXPECT_FALSE(exists(engine::startMenuLnk()));
    EXPECT_FALSE(registry.openRecord(KEY_READ));

    struct ahead {
        const char* what;
        std::function<bool()> make;
    };
    const ahead cases[] = {
        {"the record names the folder", [&] { return !engine::writeUninstallReg(registry.root(), dir, 1); }},
        {"our own 卸载.exe beside the application",
         [&] { return fixtures::writeResource(fixtures::programId, w(uninstaller)); }},
        {"a folder of another name",
         [&] {
             dir = root + "\\Apps and Tools\\Gauge";
             app = dir + "\\" + std::string(engine::productExe);
             uninstaller = dir + "\\" + std::string(engine::uninstallerExe);
             job.dir = dir;
             return userFiles(dir);
         }},
    };
    for (const ahead& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_TRUE(userFiles(dir));
        ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(app)));
        ASSERT_TRUE(c.make());
        run();
        EXPECT_EQ(finished, lastReport()) << rec.errorText;
        EXPECT_EQ(payloadBytes(), bytesOf(app));
        EXPECT_TRUE(exists(dir + "\\报告.docx"));
    }
}

// A scanner opens the fresh program file for a moment: the write waits for it and succeeds.
TEST_F(InstallWorker, AFileHeldForAMomentIsWrittenOnceFree) {
    ASSERT_TRUE(makeDir(dir));
    HANDLE h = CreateFileW(w(app).c_str(), GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::thread scanner([h] {
        Sleep(2000);
        CloseHandle(h);
    });
    const long long ms = timedRun();
    scanner.join();
    EXPECT_EQ(finished, lastReport()) << rec.errorText;
    EXPECT_EQ(payloadBytes(), bytesOf(app));
    EXPECT_GE(ms, 1900);
}

// The log this run writes into a folder named as the product's own is no file of another program:
// the install goes ahead. A file of the user's beside it still stops it.
TEST_F(InstallWorker, ItsOwnLogInTheFolderIsNoOtherProgramsFile) {
    ASSERT_TRUE(makeDir(dir));
    const std::string log = dir + "\\setup.log";
    engine::openLog(log);
    engine::logLine("a line before the install");
    run();
    EXPECT_EQ(finished, lastReport()) << rec.errorText;
    EXPECT_EQ(payloadBytes(), bytesOf(app));

    reset();
    ASSERT_TRUE(makeDir(dir));
    ASSERT_TRUE(putFile(dir + "\\notes.txt", "the user's"));
    engine::logLine("a line before the install");
    run();
    engine::openLog("");
    EXPECT_EQ(engine::exitCode::foreignFiles, rec.cause);
    EXPECT_FALSE(exists(app));
}

// An uninstall's delayed removal of the same folder is still to come: the install waits until it
// is over before it writes anything, and says so.
TEST_F(InstallWorker, AnInstallWaitsForAPendingRemovalOfItsFolder) {
    ASSERT_TRUE(makeDir(dir));
    platform::unique_kernel pending = engine::markRemovalPending(dir);
    ASSERT_TRUE(pending);
    // the same folder, spelled in another letter case
    EXPECT_EQ(engine::pendingRemoval::underWay, engine::pendingRemovalOf(platform::toUtf8(CharUpperW(w(dir).data()))));
    EXPECT_EQ(engine::pendingRemoval::none, engine::pendingRemovalOf(root + "\\Elsewhere"));
    std::thread removal([&] {
        Sleep(1500);
        EXPECT_FALSE(exists(app)) << "written while the removal was pending";
        pending.reset();
    });
    const long long ms = timedRun();
    removal.join();
    ASSERT_GE(rec.reports.size(), 2u);
    EXPECT_EQ((report{stepped, 4, std::string(steps::waitingForRemoval)}), rec.reports[0]);
    EXPECT_EQ((report{stepped, 8, std::string(steps::creatingFolder)}), rec.reports[1]);
    EXPECT_EQ(finished, lastReport()) << rec.errorText;
    EXPECT_GE(ms, 1400);
    EXPECT_EQ(payloadBytes(), bytesOf(app));
}

// The application runs from the installed file without a window of the known classes, and the
// caller's look missed it: the install stops before writing, with the cause of a running
// application (the wizard then offers Stop), not a denied write and the administrator hint.
TEST_F(InstallWorker, TheApplicationRunningFromItsFileIsFoundByTheFile) {
    ASSERT_TRUE(installEarlier());
    const auto before = bytesOf(app);
    startedProgram running(app, L"app --no-window");
    ASSERT_TRUE(running);
    Sleep(300);
    run();
    running.end(0);
    EXPECT_EQ(engine::exitCode::appRunning, rec.cause);
    EXPECT_EQ(engine::texts::install::appRunning, rec.errorText);
    EXPECT_EQ(before, bytesOf(app));
    EXPECT_FALSE(engine::appFileRunning(app));
}

}   // namespace

namespace {
std::vector<std::uint8_t> bytesFrom(std::string_view s) { return {s.begin(), s.end()}; }
}   // namespace

// A folder as the application: every file written whole beside its place and all put in place
// together; an update drops what the earlier version had and this one has not (by the earlier
// 卸载.exe's own list), adds what is new; an update that fails midway leaves the earlier set
// whole, and takes away the subfolder it made.
TEST_F(InstallWorker, AFileSetIsInstalledAndUpdatedWhole) {
    const auto program = resourceBytes(fixtures::sampleAppId);
    auto program2 = program;
    program2.push_back(0);   // the next version's: replaced before a.txt, and put back with it
    using set = std::vector<packedfixture::file>;
    const set v1 = {{"Orvik-gauge仪表.exe", program},
                    {"helper.dll", bytesFrom("helper 1")},
                    {"data\\a.txt", bytesFrom("a 1")},
                    {"data\\old.txt", bytesFrom("old")}};
    const set v2 = {{"Orvik-gauge仪表.exe", program2},
                    {"data\\a.txt", bytesFrom("a 2")},
                    {"data\\maps\\b.bin", bytesFrom("b 2")},
                    {"new.dll", bytesFrom("new 2")}};
    const auto block1 = packedfixture::storedBlock(v1), block2 = packedfixture::storedBlock(v2);
    auto expectSet = [&](const set& files) {
        for (const auto& f : files) EXPECT_EQ(f.bytes, bytesOf(dir + "\\" + f.name)) << f.name;
    };
    auto expectNoneBeside = [&](const set& files) {
        for (const auto& f : files)
            for (const char* suffix : {".new", ".old"}) EXPECT_FALSE(exists(dir + "\\" + f.name + suffix)) << f.name;
    };
    // What v1's own setup program would leave as 卸载.exe: a copy of it, listing v1.
    auto asInstalledByV1 = [&] {
        ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(uninstaller)));
        ASSERT_TRUE(fixtures::replacePayload(w(uninstaller), block1));
    };

    job.payload = block1;
    run();
    ASSERT_EQ(finished, lastReport()) << rec.errorText;
    expectSet(v1);
    expectNoneBeside(v1);
    asInstalledByV1();

    // An update that fails when its files take their places: the held a.txt cannot be replaced.
    HANDLE held = CreateFileW(w(dir + "\\data\\a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    job.payload = block2;
    rec = {};
    run();
    CloseHandle(held);
    EXPECT_EQ(failed, lastReport());
    EXPECT_EQ(engine::exitCode::writeFailed, rec.cause) << rec.errorText;
    expectSet(v1);
    expectNoneBeside(v1);
    expectNoneBeside(v2);
    EXPECT_FALSE(exists(dir + "\\data\\maps")) << "the subfolder the failed run made";
    EXPECT_FALSE(exists(dir + "\\new.dll"));

    // The same update, free to run.
    rec = {};
    run();
    ASSERT_EQ(finished, lastReport()) << rec.errorText;
    expectSet(v2);
    expectNoneBeside(v2);
    EXPECT_FALSE(exists(dir + "\\helper.dll"));
    EXPECT_FALSE(exists(dir + "\\data\\old.txt"));
    // EstimatedSize (KiB, rounded up) counts the whole set beside 卸载.exe
    std::uint64_t total = 0;
    for (const auto& f : v2) total += f.bytes.size();
    auto kib = [](std::uint64_t n) { return DWORD((n + 1023) / 1024); };
    HKEY k = registry.openRecord(KEY_READ);
    ASSERT_TRUE(k);
    const auto size = readValue(k, "EstimatedSize");
    RegCloseKey(k);
    ASSERT_TRUE(size);
    EXPECT_EQ(kib(total) + kib(bytesOf(uninstaller)->size()), size->number);
}

// A fresh install into a folder where one of the set's names is taken by a file of someone else's
// writes nothing: the uninstaller would take that file with it.
TEST_F(InstallWorker, AFreshInstallLeavesAFileUnderOneOfItsNamesAlone) {
    const std::string other = root + "\\Tools";
    job.dir = other;
    ASSERT_TRUE(makeDir(other + "\\data"));
    ASSERT_TRUE(putFile(other + "\\data\\a.txt", "someone else's"));
    const auto block = packedfixture::storedBlock(std::vector<packedfixture::file>{
        {"Orvik-gauge仪表.exe", resourceBytes(fixtures::sampleAppId)}, {"data\\a.txt", bytesFrom("ours")}});
    job.payload = block;
    run();
    EXPECT_EQ(engine::exitCode::foreignFiles, rec.cause) << rec.errorText;
    EXPECT_EQ(bytesFrom("someone else's"), bytesOf(other + "\\data\\a.txt"));
    EXPECT_EQ((std::vector<std::string>{"data"}), namesIn(other));
}

// A real application of several files: the program needs the DLL beside it, and reads nothing
// else; installed from one packed stream, it starts from the install folder and gets the DLL's
// answer (a loader's failure would end it with an NTSTATUS instead).
TEST_F(InstallWorker, AnInstalledProgramFindsItsDllBesideIt) {
    const auto block = packedfixture::storedBlock(
        std::vector<packedfixture::file>{{"Orvik-gauge仪表.exe", resourceBytes(fixtures::folderAppId)},
                                         {"data\\settings.ini", bytesFrom("[a]")},
                                         {"helper.dll", resourceBytes(fixtures::helperDllId)}});
    job.payload = block;
    run();
    ASSERT_EQ(finished, lastReport()) << rec.errorText;
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + w(app) + L"\"";
    ASSERT_TRUE(
        CreateProcessW(w(app).c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, w(root).c_str(), &si, &pi));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 20000));
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(42u, code);
    EXPECT_EQ(bytesFrom("[a]"), bytesOf(dir + "\\data\\settings.ini"));
}
