// The uninstall worker on its own, without a window. Most cases run it in a child: this test
// program copied into the install folder and started from there, so that the worker meets its own
// running file as the real uninstaller does. Where the command line of the delayed removal is to
// be pinned, the recorder stands in for cmd; elsewhere Wine's own cmd removes the folder.
#include <gtest/gtest.h>
#include <aclapi.h>

#include <malloc.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/installation/pending_removal_win.hpp"
#include "engine/installation/registry_win.hpp"
#include "engine/product/texts.hpp"
#include "platform/syserr_win.hpp"
#include "fixture_files.hpp"
#include "packed_block.hpp"
#include "host_tool.hpp"
#include "install/install_win.hpp"
#include "removal/uninstall_plan.hpp"
#include "removal/uninstall_win.hpp"
#include "scratch_registry.hpp"
#include "tool_stand_ins.hpp"
#include "worker_support.hpp"

#include <shellapi.h>

using namespace support;

namespace {

constexpr const wchar_t* childFlag = L"--uninstall-child";

std::string envText(const wchar_t* name) {
    wchar_t buf[32768];
    DWORD n = GetEnvironmentVariableW(name, buf, 32768);
    return n && n < 32768 ? u8(std::wstring_view(buf, n)) : std::string();
}

// Child mode, before the tests are even registered:
//   <copy of this program> --uninstall-child <report file> [--again <ms>] [--dir <folder>]
// runs the worker with no folder named (it takes the folder of its running file, as the
// uninstaller does) unless --dir names one, and the parent's scratch registry key (ORVIK_TEST_REGISTRY, below
// HKEY_CURRENT_USER) as root, then, with --again, stands for the wizard's finished page: waits,
// and starts the delayed removal once more as the program does when its window closes; it writes
// what the worker reported and ends.
const bool isChild = [] {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3 || wcscmp(argv[1], childFlag)) return false;
    int againMs = -1;
    std::string dir;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!wcscmp(argv[i], L"--again")) againMs = _wtoi(argv[i + 1]);
        if (!wcscmp(argv[i], L"--dir")) dir = u8(argv[i + 1]);
    }
    HKEY root = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, w(envText(L"ORVIK_TEST_REGISTRY")).c_str(), 0, KEY_ALL_ACCESS, &root);
    recorder rec;
    auto t0 = std::chrono::steady_clock::now();
    // With --again, as the wizard: its finished page stays open until the removal starts again.
    removal::runUninstall({dir, root, againMs >= 0}, rec.sink());
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    if (againMs >= 0) {
        Sleep(DWORD(againMs));
        removal::startDelayedRemoval();
    }
    auto oneLine = [](std::string text) {
        for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;) text.replace(at, 1, "\\n");
        return text;
    };
    std::string out = std::to_string(ms) + "\n" + oneLine(rec.errorText) + "\n";
    for (const report& r : rec.reports)
        out += std::to_string(r.what) + "\t" + std::to_string(r.progress) + "\t" + oneLine(r.status) + "\n";
    for (const std::string& l : rec.left) out += "left\t" + l + "\n";
    putFile(u8(argv[2]), out);
    ExitProcess(0);
}();

const std::vector<report>& allSteps() {
    static const std::vector<report> steps = {
        {stepped, 10, std::string(engine::texts::steps::endingApp)},
        {stepped, 28, std::string(engine::texts::steps::removingShortcuts)},
        {stepped, 46, std::string(engine::texts::steps::removingSettings)},
        {stepped, 64, std::string(engine::texts::steps::removingRecord)},
        {stepped, 80, std::string(engine::texts::steps::removingFiles)},
        {stepped, 94, std::string(engine::texts::steps::removingFolder)},
        {stepped, 100, std::string(engine::texts::steps::uninstalled)},
        {finished, 100, std::string(engine::texts::steps::uninstalled)},
    };
    return steps;
}

struct childResult {
    long long ms = 0;
    std::string errorText;
    std::vector<report> reports;
    std::vector<std::string> left;
};

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    if (auto b = bytesOf(path)) {
        std::istringstream in(std::string(b->begin(), b->end()));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    return lines;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    for (int waited = 0; !done(); waited += 50) {
        if (waited >= ms) return false;
        Sleep(50);
    }
    return true;
}

// The command line of the delayed removal: the interpreter's switches, the pause by the system's
// ping, the script's steps, then the same seven times more after a longer pause while the first
// thing they remove is still there, between the outer quotes that /S strips.
std::string removalLine(const std::string& steps) {
    wchar_t sys[MAX_PATH];
    UINT n = GetSystemDirectoryW(sys, MAX_PATH);
    const std::string ping = "\"" + u8(std::wstring_view(sys, n)) + "\\ping.exe\" 127.0.0.1 -n ";
    const size_t open = steps.find('"');
    const std::string left = steps.substr(open, steps.find('"', open + 1) + 1 - open);
    std::string line = "cmd /D /V:OFF /S /C \"" + ping + "2 & " + steps;
    for (int i = 0; i < 7; ++i) line += " & if exist " + left + " (" + ping + "3 & " + steps + ")";
    return line + "\"";
}

class UninstallWorker : public ::testing::Test {
public:
    void SetUp() override {
        root = u8(fixtures::scratchDir(L"uninstall"));
        tools = root + "\\tools";
        ASSERT_TRUE(makeDir(tools));
        ASSERT_TRUE(fixtures::writeResource(fixtures::recorderId, w(tools + "\\cmd.exe")));
        log = root + "\\cmd.log";
        SetEnvironmentVariableW(L"ORVIK_RECORDER_LOG", w(log).c_str());
        SetEnvironmentVariableW(L"ORVIK_TEST_REGISTRY", registry.path().c_str());
        originalPath = envText(L"PATH");
    }
    void TearDown() override {
        // a command interpreter that is just ending may still hold a folder as its current one
        waitFor(
            [&] {
                removeAll(root);
                return !exists(root);
            },
            5000);
    }

    // cmd is the recorder, or Wine's own.
    void recordCmd(bool on) {
        std::string path = on ? tools + ";" + originalPath : originalPath;
        SetEnvironmentVariableW(L"PATH", w(path).c_str());
    }

    // An installation as the installer leaves it, with the running uninstaller's own file in it
    // and read-only entries where a plain delete fails. The shortcuts, the settings folder and the
    // record are made too.
    void install(const std::string& dir) {
        ASSERT_TRUE(makeDir(dir + "\\data\\deeper"));
        ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(dir + "\\卸载.exe").c_str(), FALSE));
        ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(dir + "\\Orvik-gauge仪表.exe")));
        ASSERT_TRUE(putFile(dir + "\\readme.txt", "read-only", FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(putFile(dir + "\\data\\deeper\\ro.txt", "read-only", FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(SetFileAttributesW(w(dir + "\\data").c_str(), FILE_ATTRIBUTE_READONLY));
        for (const std::string& lnk : {engine::startMenuLnk(), engine::desktopLnk()}) {
            ASSERT_TRUE(makeDir(lnk.substr(0, lnk.rfind('\\'))));
            ASSERT_TRUE(putFile(lnk, "shortcut"));
        }
        const std::string settings = engine::appDataDir();
        ASSERT_TRUE(makeDir(settings + "\\cache"));
        ASSERT_TRUE(putFile(settings + "\\settings.json", "{}", FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(putFile(settings + "\\cache\\c.bin", "x"));
        writeRecord(dir);
    }

    // The registration record, naming the folder as the installer writes it.
    void writeRecord(const std::string& dir) {
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, registry.recordKey().c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &k, nullptr));
        RegSetValueExW(k, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
        const std::wstring location = w(dir);
        RegSetValueExW(k, L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(location.c_str()),
                       DWORD((location.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    }

    // Runs the copy at `exe` (spelled as given) as the uninstaller, in the current folder `cwd`;
    // meanwhile, when given, runs once it has started.
    std::optional<childResult> runChild(const std::string& exe, const std::string& cwd, int againAfterMs = -1,
                                        const std::string& dir = "", const std::function<void()>& meanwhile = {}) {
        const std::string reportFile = root + "\\report.txt";
        DeleteFileW(w(reportFile).c_str());
        std::wstring cl = L"\"" + w(exe) + L"\" " + childFlag + L" \"" + w(reportFile) + L"\"";
        if (againAfterMs >= 0) cl += L" --again " + std::to_wstring(againAfterMs);
        if (!dir.empty()) cl += L" --dir \"" + w(dir) + L"\"";
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(w(exe).c_str(), cl.data(), nullptr, nullptr, FALSE, 0, nullptr, w(cwd).c_str(), &si, &pi))
            return std::nullopt;
        if (meanwhile) meanwhile();
        WaitForSingleObject(pi.hProcess, 60000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        auto lines = linesOf(reportFile);
        if (lines.size() < 2) return std::nullopt;
        childResult r;
        r.ms = std::stoll(lines[0]);
        r.errorText = lines[1];
        for (size_t at = 0; (at = r.errorText.find("\\n", at)) != std::string::npos;) r.errorText.replace(at, 2, "\n");
        for (size_t i = 2; i < lines.size(); ++i) {
            if (lines[i].starts_with("left\t")) {
                r.left.push_back(lines[i].substr(5));
                continue;
            }
            std::istringstream f(lines[i]);
            report rep{};
            unsigned what = 0;
            f >> what >> rep.progress;
            rep.what = kind(what);
            f.get();
            std::getline(f, rep.status);
            for (size_t at = 0; (at = rep.status.find("\\n", at)) != std::string::npos;)
                rep.status.replace(at, 2, "\n");
            r.reports.push_back(rep);
        }
        return r;
    }

    // An install into the folder, by the install worker, with the test's registry.
    void installInto(const std::string& dir, recorder& rec) {
        install::runInstall({dir, false, fixtures::resource(fixtures::payloadId), registry.root()}, rec.sink());
    }
    // What an install leaves, checked well after the removal before it.
    void expectInstalled(const std::string& dir) {
        const auto app = fixtures::resource(fixtures::sampleAppId);   // the payload unpacked
        EXPECT_EQ(std::vector<std::uint8_t>(app.begin(), app.end()), bytesOf(dir + "\\Orvik-gauge仪表.exe"));
        EXPECT_TRUE(exists(dir + "\\卸载.exe"));
        EXPECT_TRUE(exists(engine::startMenuLnk()));
        EXPECT_TRUE(registry.openRecord(KEY_READ));
    }

    // The command lines the recorder received, once `count` have come (it runs detached).
    std::vector<std::string> recorded(size_t count) {
        waitFor([&] { return linesOf(log).size() >= count; }, 10000);
        Sleep(200);   // and no more than those
        return linesOf(log);
    }

    userwideGuard userwide;
    scratchRegistry registry;
    std::string root, tools, log, originalPath;
};

TEST_F(UninstallWorker, RemovesTheInstallationAndKeepsItsOwnRunningFile) {
    recordCmd(true);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    // the application runs from the install folder
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION app{};
    std::wstring exe = w(dir + "\\Orvik-gauge仪表.exe"), cl = L"app --no-window";
    ASSERT_TRUE(CreateProcessW(exe.c_str(), cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &app));

    // Started as 卸载.EXE while the listing names the file 卸载.exe. The system refuses to delete
    // a running program file anyway; read-only, the file would also show an attempt to delete it.
    const std::wstring own = w(dir + "\\卸载.exe");
    ASSERT_TRUE(SetFileAttributesW(own.c_str(), FILE_ATTRIBUTE_READONLY));
    auto r = runChild(dir + "\\卸载.EXE", root, 0);
    ASSERT_TRUE(r);
    std::cout << "[ measure  ] uninstall: " << r->ms << " ms\n";
    RecordProperty("uninstall_ms", int(r->ms));

    EXPECT_EQ(allSteps(), r->reports);
    EXPECT_EQ("", r->errorText);
    EXPECT_EQ(std::vector<std::string>{}, r->left);

    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(app.hProcess, 5000)) << "the application still runs";
    TerminateProcess(app.hProcess, 0);
    CloseHandle(app.hProcess);
    CloseHandle(app.hThread);

    EXPECT_FALSE(exists(engine::startMenuLnk()));
    EXPECT_FALSE(exists(engine::desktopLnk()));
    EXPECT_FALSE(exists(engine::appDataDir()));
    EXPECT_FALSE(registry.openRecord(KEY_READ));

    EXPECT_EQ(std::vector<std::string>{"卸载.exe"}, namesIn(dir));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_READONLY), GetFileAttributesW(own.c_str()) & FILE_ATTRIBUTE_READONLY);

    // No folder was named: the worker took the folder of its running file. The removal was
    // started at its step and, the run completed, once more as the window closes.
    const std::string line = removalLine("rd /s /q \"" + dir + "\"");
    EXPECT_EQ(std::vector<std::string>({line, line}), recorded(2));
}

// Wine's own cmd removes the folder once the uninstaller has ended, even when the finished page
// stayed open longer than the pause and the uninstaller's current folder was the folder itself.
// A '%' or a '!' in the parent's name reaches rd unchanged, and a ping.exe in the working folder
// never runs. The parent and its other files stay. (Wine's cmd reads neither AutoRun nor the
// DelayedExpansion default from the registry: what /D and /V:OFF guard against shows only on
// Windows, so the command lines are pinned instead.)
TEST_F(UninstallWorker, TheDelayedRemovalTakesTheWholeFolderAfterTheUninstallerEnds) {
    recordCmd(false);
    // The first case keeps the finished page open well past the first removal.
    for (auto [parent, pageOpenMs] : {std::pair{"Programs", 4000}, {"100%PATH%x & y^z (1)", 0}, {"a!PATH!b & c", 0}}) {
        SCOPED_TRACE(parent);
        const std::string up = root + "\\" + parent, dir = up + "\\Orvik-gauge仪表";
        install(dir);
        ASSERT_TRUE(putFile(up + "\\keep.txt", "the user's"));
        ASSERT_TRUE(fixtures::writeResource(fixtures::recorderId, w(up + "\\ping.exe")));
        DeleteFileW(w(log).c_str());
        auto r = runChild(dir + "\\卸载.exe", dir, pageOpenMs);
        ASSERT_TRUE(r);
        EXPECT_TRUE(waitFor([&] { return !exists(dir); }, 15000)) << "left: " << dir;
        EXPECT_TRUE(exists(up + "\\keep.txt"));
        EXPECT_FALSE(exists(log)) << "the ping.exe of the working folder ran";
    }
}

// Something (a scanner, the uninstaller's own slow exit) holds a file in the folder for four seconds
// after the uninstaller has ended: the delayed removal tries again, and the folder goes once the
// file is free.
TEST_F(UninstallWorker, TheDelayedRemovalOutlastsAFileHeldAfterTheEnd) {
    recordCmd(false);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    ASSERT_TRUE(putFile(dir + "\\scanned.tmp", "held"));
    HANDLE held = CreateFileW(w(dir + "\\scanned.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    auto r = runChild(dir + "\\卸载.exe", root);
    Sleep(4000);
    const bool stillThere = exists(dir + "\\scanned.tmp");
    CloseHandle(held);
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    EXPECT_TRUE(stillThere);
    EXPECT_TRUE(waitFor([&] { return !exists(dir); }, 15000)) << "left: " << dir;
}

// A folder whose path is past MAX_PATH (300 characters) goes too: the interpreter works from the
// short form of its parent. (The uninstaller runs from a short path here: started from inside the
// folder, this test's child never reported under Wine.)
TEST_F(UninstallWorker, TheDelayedRemovalTakesAFolderPastMaxPath) {
    recordCmd(false);
    std::string up = root;
    for (char c : {'L', 'M'}) {
        up += "\\" + std::string(130, c);
        ASSERT_TRUE(CreateDirectoryW(w(up).c_str(), nullptr)) << up.size();
    }
    const std::string dir = up + "\\Orvik-gauge仪表";
    ASSERT_GT(w(dir).size(), 300u);
    ASSERT_TRUE(CreateDirectoryW(w(dir).c_str(), nullptr));
    // our own uninstaller, known by its version resource (read by its short name, that deep)
    ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(dir + "\\卸载.exe")));
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(dir + "\\Orvik-gauge仪表.exe")));
    ASSERT_TRUE(putFile(up + "\\keep.txt", "the user's"));
    ASSERT_FALSE(engine::writeUninstallReg(registry.root(), dir, 1));
    const std::string runner = root + "\\runner.exe";
    ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(runner).c_str(), FALSE));
    auto r = runChild(runner, root, -1, dir);
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    EXPECT_TRUE(waitFor([&] { return !exists(dir); }, 15000)) << "left: " << dir;
    EXPECT_TRUE(exists(up + "\\keep.txt"));
}

// Elsewhere than in the product's own folder only the installer's two files go, and the folder
// only when nothing else is left in it.
TEST_F(UninstallWorker, OutsideItsOwnFolderOnlyItsOwnFilesGo) {
    struct place {
        const char* what;
        std::string folder;         // below root
        bool knownFolder;           // LOCALAPPDATA names it
        bool userFiles;             // the user keeps files in it
        std::string steps;          // of the command line; D stands for the folder
        bool withWineCmd;           // run once more with Wine's cmd, to see what it leaves
        bool shellFolder = false;   // the shell's Music folder is redirected to it
    };
    const std::string narrow = "del /f /q \"D\\卸载.exe\" & rd /q \"D\"";
    const place places[] = {
        {"a folder of the user's", "My Tools", false, true, narrow, true},
        {"an empty folder of the user's", "Gadgets", false, false, narrow, true},
        {"a known folder named like the product", "Orvik-gauge仪表", true, true, "del /f /q \"D\\卸载.exe\"", false},
        {"a '%' in the folder's own name", "100%PATH%x & y^z (1)", false, true, "del /f /q \"卸载.exe\"", true},
        // any known folder the shell lists, empty or not, stays
        {"the shell's empty Music folder", "Music of mine", false, false, "del /f /q \"D\\卸载.exe\"", true, true},
    };
    for (const place& p : places) {
        for (bool recorder : {true, false}) {
            if (!recorder && !p.withWineCmd) continue;
            SCOPED_TRACE(std::string(p.what) + (recorder ? ", recorded" : ", Wine's cmd"));
            const std::string dir = root + "\\" + p.folder;
            ASSERT_TRUE(makeDir(dir));
            ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(dir + "\\卸载.exe").c_str(), FALSE));
            ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(dir + "\\Orvik-gauge仪表.exe")));
            writeRecord(dir);
            if (p.userFiles) {
                ASSERT_TRUE(putFile(dir + "\\notes.txt", "mine"));
                ASSERT_TRUE(makeDir(dir + "\\photos"));
                ASSERT_TRUE(putFile(dir + "\\photos\\a.jpg", "mine"));
            }
            const std::string localAppData = envText(L"LOCALAPPDATA");
            if (p.knownFolder) SetEnvironmentVariableW(L"LOCALAPPDATA", w(dir).c_str());
            std::optional<standins::ShellFolder> music;
            if (p.shellFolder) {
                music.emplace(L"My Music", w(dir));
                ASSERT_TRUE(music->ok());
            }
            recordCmd(recorder);
            DeleteFileW(w(log).c_str());

            auto r = runChild(dir + "\\卸载.exe", root);
            SetEnvironmentVariableW(L"LOCALAPPDATA", w(localAppData).c_str());
            ASSERT_TRUE(r);
            EXPECT_EQ(allSteps(), r->reports);
            EXPECT_FALSE(exists(dir + "\\Orvik-gauge仪表.exe"));
            if (recorder) {
                std::string steps = p.steps;
                for (size_t at = 0; (at = steps.find("\"D", at)) != std::string::npos; at += dir.size())
                    steps.replace(at + 1, 1, dir);
                EXPECT_EQ(std::vector<std::string>{removalLine(steps)}, recorded(1));
                EXPECT_TRUE(exists(dir + "\\卸载.exe"));
            } else {
                EXPECT_TRUE(waitFor([&] { return !exists(dir + "\\卸载.exe"); }, 15000));
                if (p.userFiles || p.shellFolder) {
                    Sleep(500);   // rd would come right after del
                    EXPECT_TRUE(exists(dir));
                } else {
                    EXPECT_TRUE(waitFor([&] { return !exists(dir); }, 5000)) << "the empty folder stayed";
                }
            }
            if (p.userFiles) {
                EXPECT_TRUE(exists(dir + "\\notes.txt"));
                EXPECT_TRUE(exists(dir + "\\photos\\a.jpg"));
            }
            removeAll(dir);
        }
    }
}

// A file set in a folder of the user's: its 卸载.exe lists what it installed (its own packed
// table), and exactly that goes, with the subfolders it leaves empty; the user's files stay, and
// so does a subfolder that still holds one.
TEST_F(UninstallWorker, AFileSetGoesByItsListAndTheUsersFilesStay) {
    const std::string dir = root + "\\My Tools";
    const std::vector<std::string> listed = {"Orvik-gauge仪表.exe", "helper.dll", "data\\a.txt", "data\\maps\\b.bin"};
    std::vector<packedfixture::file> set;
    for (const std::string& n : listed) set.push_back({n, {'x'}});
    ASSERT_TRUE(makeDir(dir + "\\data\\maps"));
    const std::string self = dir + "\\卸载.exe";
    ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(self).c_str(), FALSE));
    ASSERT_TRUE(fixtures::replacePayload(w(self), packedfixture::storedBlock(set)));
    for (const std::string& n : listed) ASSERT_TRUE(putFile(dir + "\\" + n, "x"));
    const std::vector<std::string> mine = {"notes.txt", "data\\mine.txt", "helper.dll.bak"};
    for (const std::string& n : mine) ASSERT_TRUE(putFile(dir + "\\" + n, "mine"));
    writeRecord(dir);
    recordCmd(true);

    auto r = runChild(self, root);
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    for (const std::string& n : listed) EXPECT_FALSE(exists(dir + "\\" + n)) << n;
    EXPECT_FALSE(exists(dir + "\\data\\maps"));
    for (const std::string& n : mine) EXPECT_TRUE(exists(dir + "\\" + n)) << n;
    removeAll(dir);
}

// A link inside the folder is never entered: what it points to stays, and the folder that still
// holds the link is not handed to rd /s, which under Wine would follow it.
TEST_F(UninstallWorker, ALinkInsideTheFolderIsNeverFollowed) {
    recordCmd(false);
    const std::string outside = root + "\\outside", dir = root + "\\Programs\\Orvik-gauge仪表";
    ASSERT_TRUE(makeDir(outside + "\\album"));
    ASSERT_TRUE(putFile(outside + "\\precious.txt", "keep"));
    ASSERT_TRUE(putFile(outside + "\\album\\photo.jpg", "keep"));
    install(dir);
    ASSERT_TRUE(makeDir(dir + "\\plugins"));
    ASSERT_TRUE(hosttool::symlink(dir + "\\plugins\\linked", outside)) << "could not make a link with ln -s";

    auto r = runChild(dir + "\\卸载.exe", root);
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    // the narrow command: the uninstaller's file goes, the folder with the link stays
    EXPECT_TRUE(waitFor([&] { return !exists(dir + "\\卸载.exe"); }, 15000));
    Sleep(500);
    EXPECT_TRUE(exists(outside + "\\precious.txt"));
    EXPECT_TRUE(exists(outside + "\\album\\photo.jpg"));
    EXPECT_FALSE(exists(dir + "\\readme.txt"));
    EXPECT_FALSE(exists(dir + "\\data"));
    EXPECT_TRUE(GetFileAttributesW(w(dir + "\\plugins\\linked").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    hosttool::unlink(dir + "\\plugins\\linked");
}

// A scanner or Explorer holds a file for a moment: the delete is tried again until it goes. A file
// held past the bound stays, and the run goes on as before.
TEST_F(UninstallWorker, FilesHeldForAMomentStillGo) {
    recordCmd(true);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    struct hold {
        std::string path;
        DWORD ms;
    };
    const hold holds[] = {{dir + "\\Orvik-gauge仪表.exe", 2000}, {engine::desktopLnk(), 2000}};
    std::vector<std::thread> holders;
    for (const hold& h : holds) {
        HANDLE f = CreateFileW(w(h.path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f) << h.path;
        holders.emplace_back([f, ms = h.ms] {
            Sleep(ms);
            CloseHandle(f);
        });
    }
    // held for the whole run, however long the machine takes to reach it
    HANDLE held = CreateFileW(w(dir + "\\readme.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    auto r = runChild(dir + "\\卸载.exe", root);
    CloseHandle(held);
    for (std::thread& t : holders) t.join();
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    EXPECT_FALSE(exists(dir + "\\Orvik-gauge仪表.exe"));
    EXPECT_FALSE(exists(engine::desktopLnk()));
    EXPECT_TRUE(exists(dir + "\\readme.txt")) << "held past the bound";
    EXPECT_EQ(std::vector<std::string>{dir + "\\readme.txt"}, r->left);   // for the finished page
    EXPECT_FALSE(exists(dir + "\\data"));
    EXPECT_GE(r->ms, 5000);   // the held files were waited for
}

// Held files share one wait: three files held for good cost the run about ten seconds, not five
// each. Timed from the step that deletes the program files to the next one.
TEST_F(UninstallWorker, HeldFilesShareOneWaitPerRun) {
    recordCmd(true);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    std::vector<HANDLE> held;
    for (const char* name : {"\\a.dat", "\\b.dat", "\\c.dat"}) {
        ASSERT_TRUE(putFile(dir + name, "held"));
        held.push_back(CreateFileW(w(dir + name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(INVALID_HANDLE_VALUE, held.back());
    }
    struct timed {
        std::vector<std::pair<std::int64_t, ULONGLONG>> steps;   // progress, tick
    } t;
    engine::sink out;
    out.context = &t;
    out.progress = [](void* c, std::int64_t p, std::string_view) {
        static_cast<timed*>(c)->steps.push_back({p, GetTickCount64()});
    };
    out.finished = [](void*) {};
    out.failed = [](void*, engine::exitCode, std::string_view) {};
    removal::runUninstall({dir, registry.root()}, out);
    for (HANDLE h : held) CloseHandle(h);
    ULONGLONG files = 0, next = 0;
    for (auto [p, tick] : t.steps) {
        if (p == 80) files = tick;
        if (p == 94) next = tick;
    }
    ASSERT_TRUE(files && next);
    const long long ms = (long long)(next - files);
    std::cout << "[ measure  ] deleting the program files with three held: " << ms << " ms\n";
    for (const char* name : {"\\a.dat", "\\b.dat", "\\c.dat"}) EXPECT_TRUE(exists(dir + name)) << name;
    EXPECT_FALSE(exists(dir + "\\readme.txt"));
    EXPECT_GE(ms, 9500);
    EXPECT_LT(ms, 12500);
}

// In the test program itself: a folder that is gone and no APPDATA are no failure.
TEST_F(UninstallWorker, AMissingFolderAndNoSettingsLocationAreNoFailure) {
    recordCmd(true);
    const std::string settings = engine::appDataDir();
    ASSERT_TRUE(makeDir(settings));
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    const std::string dir = root + "\\Orvik-gauge仪表";   // gone, its parent still there
    writeRecord(dir);
    recorder rec;

    removal::runUninstall({dir, registry.root()}, rec.sink());

    EXPECT_EQ(allSteps(), rec.reports);
    EXPECT_EQ("", rec.errorText);
    EXPECT_TRUE(isDir(settings));   // APPDATA unset: no settings folder is looked for
    EXPECT_EQ(std::vector<std::string>{removalLine("rd /s /q \"" + dir + "\"")}, recorded(1));
}

// Started where no installation of ours is, the uninstaller removes nothing there and leaves the
// real installation, its record, shortcuts and settings whole: a downloads folder with another
// program's 卸载.exe and the user's copy of the application, and a folder named like the product
// that an archive was unpacked into.
TEST_F(UninstallWorker, NothingIsRemovedWhereNoInstallationOfOursIs) {
    recordCmd(true);
    const std::string real = root + "\\Programs\\Orvik-gauge仪表";
    install(real);
    wchar_t sys[MAX_PATH];
    const std::wstring notepad = std::wstring(sys, GetSystemDirectoryW(sys, MAX_PATH)) + L"\\notepad.exe";

    const std::string downloads = root + "\\Downloads", unpacked = downloads + "\\Orvik-gauge仪表";
    ASSERT_TRUE(makeDir(unpacked + "\\photos"));
    ASSERT_TRUE(CopyFileW(notepad.c_str(), w(downloads + "\\卸载.exe").c_str(), FALSE));
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(downloads + "\\Orvik-gauge仪表.exe")));
    ASSERT_TRUE(putFile(downloads + "\\报告.docx", "the user's"));
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(unpacked + "\\Orvik-gauge仪表.exe")));
    ASSERT_TRUE(putFile(unpacked + "\\说明.txt", "the user's"));
    ASSERT_TRUE(putFile(unpacked + "\\photos\\a.jpg", "the user's"));

    // Every file of both folders and of the installation, with its bytes.
    auto everything = [&] {
        std::vector<std::pair<std::string, std::optional<std::vector<std::uint8_t>>>> all;
        std::function<void(const std::string&)> walk = [&](const std::string& d) {
            WIN32_FIND_DATAW fd;
            HANDLE h = FindFirstFileW(w(d + "\\*").c_str(), &fd);
            if (h == INVALID_HANDLE_VALUE) return;
            do {
                const std::string n = u8(fd.cFileName), p = d + "\\" + n;
                if (n == "." || n == "..") continue;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    walk(p);
                else
                    all.emplace_back(p, bytesOf(p));
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        };
        walk(downloads);
        walk(real);
        for (const std::string& p :
             {engine::startMenuLnk(), engine::desktopLnk(), engine::appDataDir() + "\\settings.json"})
            all.emplace_back(p, bytesOf(p));
        return all;
    };

    struct place {
        std::string dir;
        std::string recorded;   // where the message says the installation is
    };
    // The setup program, started with --uninstall where it was downloaded or unpacked.
    for (const place& p : {place{downloads, real}, place{unpacked, real}, place{unpacked, ""}}) {
        SCOPED_TRACE(p.dir + (p.recorded.empty() ? ", no record" : ""));
        if (p.recorded.empty()) registry.deleteRecord();
        const std::string exe = p.dir + "\\OrvikGaugeSetup.exe";
        ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(exe).c_str(), FALSE));
        const auto before = everything();
        DeleteFileW(w(log).c_str());

        const std::string refusal = engine::texts::removal::notAnInstallationText(p.dir, p.recorded);
        EXPECT_EQ(refusal,
                  removal::checkInstallation(p.dir, registry.root()).refused.value_or(platform::Error{"none"}).message);
        auto r = runChild(exe, root);
        ASSERT_TRUE(r);
        EXPECT_EQ(std::vector<report>({{failed, 0, ""}}), r->reports);
        EXPECT_EQ(refusal, r->errorText);
        Sleep(2500);   // longer than a delayed removal's pause: none may have been started
        EXPECT_FALSE(exists(log)) << "a command was started";
        EXPECT_EQ(before, everything());
        EXPECT_EQ(!p.recorded.empty(), registry.openRecord(KEY_READ) != nullptr);
        DeleteFileW(w(exe).c_str());
    }
}

// An installation is also a folder where our own 卸载.exe stands beside the application, without
// a record that names it; within an installation another program's 卸载.exe is never deleted.
TEST_F(UninstallWorker, AnInstallationIsRecognisedByItsOwnUninstallerAndForeignOnesStay) {
    recordCmd(true);
    const std::string realDir = root + "\\Programs\\Orvik-gauge仪表";
    install(realDir);
    const std::string copy = root + "\\Copy\\Orvik-gauge仪表";
    ASSERT_TRUE(makeDir(copy + "\\data"));
    ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(copy + "\\卸载.exe")));   // the setup program
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(copy + "\\Orvik-gauge仪表.exe")));
    ASSERT_TRUE(putFile(copy + "\\data\\x.bin", "x"));
    ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(copy + "\\setup-copy.exe").c_str(), FALSE));

    auto r = runChild(copy + "\\setup-copy.exe", root);
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    EXPECT_FALSE(exists(copy + "\\卸载.exe"));
    EXPECT_FALSE(exists(copy + "\\Orvik-gauge仪表.exe"));
    EXPECT_FALSE(exists(copy + "\\data"));
    EXPECT_EQ(std::vector<std::string>{removalLine("rd /s /q \"" + copy + "\"")}, recorded(1));
    // the record names the other installation: it keeps its record, shortcuts, settings and files
    EXPECT_TRUE(registry.openRecord(KEY_READ));
    EXPECT_TRUE(exists(engine::startMenuLnk()));
    EXPECT_TRUE(exists(engine::desktopLnk()));
    EXPECT_TRUE(exists(engine::appDataDir()));
    EXPECT_TRUE(exists(realDir + "\\Orvik-gauge仪表.exe"));

    // The recorded installation now holds another program's 卸载.exe: everything else goes, and
    // the delayed command neither deletes it nor hands the folder to rd /s.
    wchar_t sys[MAX_PATH];
    const std::wstring notepad = std::wstring(sys, GetSystemDirectoryW(sys, MAX_PATH)) + L"\\notepad.exe";
    ASSERT_TRUE(SetFileAttributesW(w(realDir + "\\卸载.exe").c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(CopyFileW(notepad.c_str(), w(realDir + "\\卸载.exe").c_str(), FALSE));
    const auto foreign = bytesOf(realDir + "\\卸载.exe");
    ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(realDir + "\\setup-copy.exe").c_str(), FALSE));
    DeleteFileW(w(log).c_str());
    r = runChild(realDir + "\\setup-copy.exe", root);
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    EXPECT_EQ(foreign, bytesOf(realDir + "\\卸载.exe"));
    EXPECT_FALSE(exists(realDir + "\\Orvik-gauge仪表.exe"));
    EXPECT_FALSE(exists(realDir + "\\data"));
    EXPECT_FALSE(registry.openRecord(KEY_READ));
    EXPECT_EQ(std::vector<std::string>{removalLine("rd /q \"" + realDir + "\"")}, recorded(1));
}

// What stays is named, besides files: a record that could not be deleted, and the folder when
// no command could be started to remove it (here no cmd and no ping on PATH).
TEST_F(UninstallWorker, ARecordThatStaysAndARemovalNeverStartedAreNamed) {
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    ASSERT_TRUE(makeDir(dir + "\\data"));
    ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(dir + "\\卸载.exe")));
    ASSERT_TRUE(fixtures::writeResource(fixtures::sampleAppId, w(dir + "\\Orvik-gauge仪表.exe")));
    writeRecord(dir);
    // A key below the record, added by some other tool: the record's key cannot be deleted then.
    HKEY sub;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (registry.recordKey() + L"\\Other").c_str(), 0, nullptr,
                                             0, KEY_ALL_ACCESS, nullptr, &sub, nullptr));
    RegCloseKey(sub);
    ASSERT_TRUE(makeDir(root + "\\empty"));
    SetEnvironmentVariableW(L"PATH", w(root + "\\empty").c_str());
    recorder rec;
    removal::runUninstall({dir, registry.root()}, rec.sink());
    EXPECT_EQ(allSteps(), rec.reports);
    EXPECT_EQ(std::vector<std::string>({std::string(engine::uninstallKeyPath), dir}), rec.left);
    EXPECT_EQ(std::vector<std::string>{}, namesIn(dir));
    EXPECT_TRUE(registry.openRecord(KEY_READ));
}

// A 卸载.exe that cannot be read (held without sharing for the whole run) is not known to be ours:
// it stays, is named, and the folder that holds it is not handed to rd /s.
TEST_F(UninstallWorker, AnUninstallerThatCannotBeReadIsKeptAndNamed) {
    recordCmd(true);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表", own = dir + "\\卸载.exe";
    install(dir);
    ASSERT_TRUE(fixtures::writeResource(fixtures::programId, w(own)));
    const auto before = bytesOf(own);
    HANDLE held = CreateFileW(w(own).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    recorder rec;
    removal::runUninstall({dir, registry.root()}, rec.sink());
    CloseHandle(held);
    EXPECT_EQ(allSteps(), rec.reports);
    EXPECT_EQ(std::vector<std::string>{own}, rec.left);
    EXPECT_EQ(before, bytesOf(own));
    EXPECT_EQ(std::vector<std::string>{"卸载.exe"}, namesIn(dir));
    EXPECT_EQ(std::vector<std::string>{removalLine("rd /q \"" + dir + "\"")}, recorded(1));
}

// The folder was deleted by hand: the setup program started elsewhere with --uninstall removes
// the record, the shortcuts and the settings, says so first, and touches nothing where it runs.
// A folder on a drive that is not there is out of reach, not gone: nothing is removed then.
TEST_F(UninstallWorker, ARecordedFolderThatIsGoneLosesItsRecordShortcutsAndSettings) {
    recordCmd(true);
    const std::string gone = root + "\\Programs\\Orvik-gauge仪表", downloads = root + "\\Downloads";
    install(gone);
    removeAll(gone);
    ASSERT_TRUE(makeDir(downloads));
    ASSERT_TRUE(putFile(downloads + "\\报告.docx", "the user's"));
    const std::string exe = downloads + "\\OrvikGaugeSetup.exe";
    ASSERT_TRUE(CopyFileW(w(selfPath()).c_str(), w(exe).c_str(), FALSE));

    const removal::installationCheck check = removal::checkInstallation(downloads, registry.root());
    EXPECT_EQ(gone, check.goneDir);
    EXPECT_FALSE(check.refused);
    auto r = runChild(exe, root);
    ASSERT_TRUE(r);
    std::vector<report> steps = {{stepped, 4, engine::texts::removal::goneFolderText(gone)}};
    for (const report& step : allSteps()) steps.push_back(step);
    EXPECT_EQ(steps, r->reports);
    EXPECT_EQ("", r->errorText);
    EXPECT_FALSE(registry.openRecord(KEY_READ));
    EXPECT_FALSE(exists(engine::startMenuLnk()));
    EXPECT_FALSE(exists(engine::desktopLnk()));
    EXPECT_FALSE(exists(engine::appDataDir()));
    EXPECT_EQ(std::vector<std::string>({"OrvikGaugeSetup.exe", "报告.docx"}), namesIn(downloads));
    Sleep(2500);   // longer than a delayed removal's pause: none may have been started
    EXPECT_FALSE(exists(log)) << "a command was started";

    install(root + "\\Programs\\x");   // shortcuts and settings again
    writeRecord("Q:\\Apps\\Orvik-gauge仪表");
    EXPECT_EQ("", removal::checkInstallation(downloads, registry.root()).goneDir);
    r = runChild(exe, root);
    ASSERT_TRUE(r);
    EXPECT_EQ(std::vector<report>({{failed, 0, ""}}), r->reports);
    EXPECT_TRUE(registry.openRecord(KEY_READ));
    EXPECT_TRUE(exists(engine::startMenuLnk()));
    EXPECT_TRUE(exists(engine::appDataDir()));
}

// An install into the folder right after the uninstaller ended, while its delayed removal is
// still to come: the install waits for the removal, and its files stay.
TEST_F(UninstallWorker, AnInstallRightAfterTheUninstallStaysInstalled) {
    recordCmd(false);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    auto r = runChild(dir + "\\卸载.exe", root);
    ASSERT_TRUE(r);
    ASSERT_EQ(allSteps(), r->reports);

    recorder rec;
    installInto(dir, rec);
    ASSERT_FALSE(rec.reports.empty());
    EXPECT_EQ(finished, rec.reports.back().what) << rec.errorText;
    EXPECT_EQ((report{stepped, 4, std::string(engine::texts::steps::waitingForRemoval)}), rec.reports.front());
    Sleep(4000);   // past the removal's first tries
    expectInstalled(dir);
}

// An install into the folder while its uninstall is at work, here held at its shortcut step (a
// scanner holds the desktop shortcut for four seconds): the install waits for the whole removal,
// the command after the uninstaller's end included, and then its files stay.
TEST_F(UninstallWorker, AnInstallDuringTheUninstallWaitsForTheWholeRemoval) {
    recordCmd(false);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    HANDLE held = CreateFileW(w(engine::desktopLnk()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::thread scanner([held] {
        Sleep(4000);
        CloseHandle(held);
    });
    recorder rec;
    auto r = runChild(dir + "\\卸载.exe", root, -1, "", [&] {
        Sleep(1500);
        installInto(dir, rec);
    });
    scanner.join();
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    ASSERT_FALSE(rec.reports.empty());
    EXPECT_EQ((report{stepped, 4, std::string(engine::texts::steps::waitingForRemoval)}), rec.reports.front());
    EXPECT_EQ(finished, rec.reports.back().what) << rec.errorText;
    Sleep(2000);   // whatever the removal might still do
    expectInstalled(dir);
}

// The uninstaller's finished page is left open: an install into the folder meanwhile stops at once
// and says to close that page (waiting would wait for a person), having written nothing. Once the
// page has closed, an install waits for the removal that the closing started, and stays.
TEST_F(UninstallWorker, AnInstallWhileTheFinishedPageIsOpenStopsAtOnce) {
    recordCmd(false);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    recorder during;
    long long ms = -1;
    auto r = runChild(dir + "\\卸载.exe", root, 6000, "", [&] {
        ASSERT_TRUE(waitFor([&] { return engine::pendingRemovalOf(dir) == engine::pendingRemoval::pageOpen; }, 5000));
        const auto t0 = std::chrono::steady_clock::now();
        installInto(dir, during);
        ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(allSteps(), r->reports);
    EXPECT_EQ(std::vector<report>({{failed, 0, ""}}), during.reports);
    EXPECT_EQ(engine::exitCode::writeFailed, during.cause);
    EXPECT_EQ(engine::texts::install::uninstallerPageOpen(dir), during.errorText);
    EXPECT_LT(ms, 1000);
    EXPECT_FALSE(exists(dir + "\\Orvik-gauge仪表.exe"));

    recorder after;
    installInto(dir, after);
    ASSERT_FALSE(after.reports.empty());
    EXPECT_EQ((report{stepped, 4, std::string(engine::texts::steps::waitingForRemoval)}), after.reports.front());
    EXPECT_EQ(finished, after.reports.back().what) << after.errorText;
    Sleep(2000);
    expectInstalled(dir);
}

// Another program holds the mark's name, as a mutex: the uninstall cannot mark the folder's
// removal. It says so first, removes what it can, and starts no delayed removal, which nothing
// would then keep from removing an install right after: the folder and the uninstaller's own file
// stay, named. An install into the folder stops at once: a name held so tells nothing.
TEST_F(UninstallWorker, AMarkNameHeldByAnotherKindOfObjectIsNotNothing) {
    recordCmd(true);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    const platform::unique_kernel squatter(CreateMutexW(nullptr, FALSE, w(engine::removalMarkName(dir)).c_str()));
    ASSERT_TRUE(squatter);
    EXPECT_EQ(engine::pendingRemoval::unknown, engine::pendingRemovalOf(dir));

    auto r = runChild(dir + "\\卸载.exe", root);
    ASSERT_TRUE(r);
    std::vector<report> steps = {
        {stepped, 4, engine::texts::removal::notMarkedText(dir, platform::systemMessage(ERROR_INVALID_HANDLE))}};
    for (const report& step : allSteps()) steps.push_back(step);
    EXPECT_EQ(steps, r->reports);
    EXPECT_EQ(std::vector<std::string>({dir + "\\卸载.exe", dir}), r->left);
    EXPECT_EQ(std::vector<std::string>{"卸载.exe"}, namesIn(dir));
    Sleep(2500);   // longer than a delayed removal's pause: none may have been started
    EXPECT_FALSE(exists(log)) << "a command was started";

    recorder rec;
    installInto(dir, rec);
    EXPECT_EQ(std::vector<report>({{failed, 0, ""}}), rec.reports);
    EXPECT_EQ(engine::texts::install::removalUnknown(dir), rec.errorText);
    EXPECT_EQ(std::vector<std::string>{"卸载.exe"}, namesIn(dir));
}

// A deep tree goes with little stack left: the removal keeps nothing on the stack for each level
// (the look for links before it neither). Windows allows paths of 32767 characters, some sixteen
// thousand levels, where a walk by recursion, a few hundred bytes of stack a level, overflows a
// worker's whole stack. Wine gives a thread at least 1 MiB and ends paths at Linux's 4096 bytes,
// each level as slow as its path is long: so here the worker has used all but 96 KiB of its stack
// already, as if deep inside its caller, and the tree has four hundred levels.
TEST_F(UninstallWorker, ADeepTreeGoesWithLittleStackLeft) {
    constexpr int levels = 400;
    recordCmd(true);
    const std::string dir = root + "\\Programs\\Orvik-gauge仪表";
    install(dir);
    std::string deep = dir + "\\data";
    for (int i = 0; i < levels; ++i) {
        deep += "\\a";
        ASSERT_TRUE(CreateDirectoryW(w(deep).c_str(), nullptr)) << "level " << i;
    }
    ASSERT_TRUE(putFile(deep + "\\leaf.txt", "x", FILE_ATTRIBUTE_READONLY));
    struct work {
        std::string dir;
        HKEY root;
        recorder rec;
    } in{dir, registry.root(), {}};
    const auto t0 = std::chrono::steady_clock::now();
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            ULONG_PTR low = 0, high = 0;
            GetCurrentThreadStackLimits(&low, &high);
            volatile char here = 0;
            const size_t free = reinterpret_cast<ULONG_PTR>(&here) - low;
            volatile char* used = static_cast<char*>(alloca(free - (96 << 10)));
            used[0] = here;
            auto& in = *static_cast<work*>(p);
            removal::runUninstall({in.dir, in.root}, in.rec.sink());
            return 0;
        },
        &in, 0, nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 240000));
    CloseHandle(t);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    std::cout << "[ measure  ] uninstall with " << levels << " levels: " << ms.count() << " ms\n";
    EXPECT_EQ(allSteps(), in.rec.reports);
    EXPECT_EQ(std::vector<std::string>{}, in.rec.left);
    EXPECT_FALSE(exists(dir + "\\data"));
}

// The mark of a pending removal is the current user's alone: its DACL grants that user's SID and
// no one else (a default DACL may grant others).
TEST(PendingRemovalMark, GrantsTheCurrentUserAlone) {
    platform::unique_kernel mark = engine::markRemovalPending(u8(fixtures::scratchDir(L"marked")));
    ASSERT_TRUE(mark);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(DWORD(ERROR_SUCCESS), GetSecurityInfo(mark.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                    nullptr, &dacl, nullptr, &sd));
    ASSERT_TRUE(dacl);
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    alignas(TOKEN_USER) BYTE user[256];
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof user, &size));
    CloseHandle(token);
    EXPECT_EQ(1, dacl->AceCount);
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType);
        EXPECT_TRUE(EqualSid(&ace->SidStart, reinterpret_cast<TOKEN_USER*>(user)->User.Sid)) << "ACE " << i;
    }
    LocalFree(sd);
}

}   // namespace
