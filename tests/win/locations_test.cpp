// Locations and start mode against the real system: the process image, the environment, the
// full-path resolution, and copies of this program that decide their mode by their own name.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/product/texts.hpp"
#include "engine/places/locations_win.hpp"
#include "fixture_files.hpp"
#include "platform/files_win.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"
#include "tool_stand_ins.hpp"

using platform::toUtf8;
using platform::toWide;

namespace {

constexpr DWORD exitUninstall = 7, exitInstall = 8, exitWrote = 9;

// Started by a test below as a child, this program answers and ends before GoogleTest starts:
//   --print-mode          exit code 7 in uninstall mode, 8 in install mode
//   --print-exe <file>    writes exePath() to <file>, exit code 9
//   --print-switches <file>  writes the folder and the first problem of its switches to <file>,
//                         exit code 9 (--print-switches is a problem itself: the one after those before it)
const bool childAnswered = [] {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) {
        std::wstring_view a = argv[i];
        if (a == L"--print-mode") ExitProcess(engine::commandSwitches().uninstall ? exitUninstall : exitInstall);
        if (a == L"--print-switches" && i + 1 < argc) {
            const engine::switches sw = engine::commandSwitches();
            if (!standins::writeFileUtf8(argv[i + 1], "dir=" + sw.dir.value_or("(none)") + "\nproblem=" + sw.problem))
                ExitProcess(1);
            ExitProcess(exitWrote);
        }
        if (a == L"--print-exe" && i + 1 < argc) {
            std::string exe = engine::exePath();
            if (!standins::writeFileUtf8(argv[i + 1], exe)) ExitProcess(1);
            ExitProcess(exitWrote);
        }
    }
    if (argv) LocalFree(argv);
    return false;
}();

// Runs a program with arguments and returns its exit code (or ~0u when it did not run).
DWORD run(const std::wstring& exe, const std::wstring& args) {
    std::wstring line = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return ~0u;
    DWORD code = ~0u;
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// A copy of this test program at dir\name, made the way the installer makes the uninstaller: the
// running program file copied.
bool copySelf(const std::wstring& dir, const std::wstring& name) {
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::string to = toUtf8(dir + L"\\" + name);
    platform::newFile f;
    bool sourceFailed = false, keptOld = false;
    return !platform::createNew(f, to) && !platform::copyInto(f, engine::exePath(), sourceFailed) &&
           !platform::finishNew(f) && !platform::replaceKeepingOld(to, keptOld);
}

// Saves the three variables and puts them back, set or unset as they were.
struct EnvGuard {
    struct Saved {
        const wchar_t* name;
        std::optional<std::wstring> value;
    };
    std::vector<Saved> saved;
    EnvGuard() {
        for (const wchar_t* n : {L"LOCALAPPDATA", L"USERPROFILE", L"APPDATA"}) {
            wchar_t buf[32768];
            SetLastError(0);
            DWORD len = GetEnvironmentVariableW(n, buf, 32768);
            if (len == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                saved.push_back({n, std::nullopt});
            else
                saved.push_back({n, std::wstring(buf, len)});
        }
    }
    ~EnvGuard() {
        for (const auto& s : saved) SetEnvironmentVariableW(s.name, s.value ? s.value->c_str() : nullptr);
    }
};

void setEnv(const wchar_t* name, const char* value) {   // nullptr: unset
    SetEnvironmentVariableW(name, value ? toWide(value).c_str() : nullptr);
}

}   // namespace

TEST(ExePath, IsTheFullPathOfThisProgramFile) {
    ASSERT_FALSE(childAnswered);
    std::string exe = engine::exePath();
    EXPECT_EQ("win_locations_test.exe", platform::lastElement(exe));
    EXPECT_EQ(exe, platform::fullPath(exe).value_or("?"));   // already absolute and clean
    DWORD a = GetFileAttributesW(toWide(exe).c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, a);
    EXPECT_FALSE(a & FILE_ATTRIBUTE_DIRECTORY);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    ASSERT_TRUE(argv);
    EXPECT_TRUE(engine::samePath(exe, toUtf8(argv[0]))) << exe;
    LocalFree(argv);
    EXPECT_FALSE(engine::commandSwitches().uninstall);   // this program has its own name and no flag
}

TEST(ExePath, OfACopyInAChineseFolder) {
    std::wstring base = fixtures::scratchDir(L"exe");
    std::wstring dir = base + L"\\仪表 文件夹 (x86)";
    ASSERT_TRUE(copySelf(dir, L"卸载.exe"));
    std::wstring exe = dir + L"\\卸载.exe", out = base + L"\\exe.txt";
    ASSERT_EQ(exitWrote, run(exe, L"--print-exe \"" + out + L"\""));
    char got[4096] = {};
    DWORD n = 0;
    HANDLE f = CreateFileW(out.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    ReadFile(f, got, sizeof got, &n, nullptr);
    CloseHandle(f);
    EXPECT_EQ(toUtf8(exe), std::string(got, n));
    DeleteFileW(exe.c_str());
    DeleteFileW(out.c_str());
    RemoveDirectoryW(dir.c_str());
    RemoveDirectoryW(base.c_str());
}

// A copy named 卸载.exe runs as uninstaller by its name alone; near names do not.
TEST(StartMode, CopiesDecideByTheirOwnNameOrTheFlag) {
    struct Case {
        const wchar_t* name;
        const wchar_t* args;
        DWORD want;
    } cases[] = {
        {L"卸载.exe", L"", exitUninstall},
        {L"卸载.EXE", L"", exitUninstall},
        {L"卸载 (1).exe", L"", exitInstall},
        {L"卸载.tar.exe", L"", exitInstall},
        {L"卸载程序.exe", L"", exitInstall},
        {L"OrvikGaugeSetup.exe", L"", exitInstall},
        {L"OrvikGaugeSetup.exe", L"--uninstall", exitUninstall},
        {L"OrvikGaugeSetup.exe", L"--UNINSTALL", exitInstall},
        {L"OrvikGaugeSetup.exe", L"/uninstall", exitInstall},
        {L"OrvikGaugeSetup.exe", L"\"--uninstall\"", exitUninstall},   // the split argument counts
        {L"OrvikGaugeSetup.exe", L"--uninstall=1", exitInstall},
    };
    std::wstring base = fixtures::scratchDir(L"mode");
    int i = 0;
    for (const auto& c : cases) {
        // one folder per copy: 卸载.exe and 卸载.EXE are one file to the system
        std::wstring dir = base + L"\\" + std::to_wstring(++i);
        ASSERT_TRUE(copySelf(dir, c.name));
        std::wstring exe = dir + L"\\" + c.name;
        EXPECT_EQ(c.want, run(exe, std::wstring(L"--print-mode ") + c.args)) << toUtf8(c.name) << " " << toUtf8(c.args);
        DeleteFileW(exe.c_str());
        RemoveDirectoryW(dir.c_str());
    }
    RemoveDirectoryW(base.c_str());
}

// The command line as the system gives it, in UTF-16: a lone surrogate in --dir is refused with
// its argument (U+FFFD where it stood), never taken as a folder named with U+FFFD.
TEST(Switches, ALoneSurrogateInTheCommandLineIsRefused) {
    const std::wstring dir = fixtures::scratchDir(L"surrogate");
    const std::wstring out = dir + L"\\switches.txt";
    const std::string unknown = std::string(engine::texts::help::unknown) + "--print-switches";
    const struct {
        std::wstring folder;
        std::string want;
    } cases[] = {
        {std::wstring(L"C:\\A") + wchar_t(0xD800) + L"B",
         "dir=(none)\nproblem=" + std::string(engine::texts::help::invalidCharacter) + "--dir=C:\\A\uFFFDB"},
        {std::wstring(L"C:\\A") + wchar_t(0xDC00),
         "dir=(none)\nproblem=" + std::string(engine::texts::help::invalidCharacter) + "--dir=C:\\A\uFFFD"},
        {std::wstring(L"C:\\A") + wchar_t(0xD83D) + wchar_t(0xDE00), "dir=C:\\A\U0001F600\nproblem=" + unknown},
    };
    for (const auto& c : cases) {
        DeleteFileW(out.c_str());
        EXPECT_EQ(exitWrote,
                  run(toWide(engine::exePath()), L"\"--dir=" + c.folder + L"\" --print-switches \"" + out + L"\""));
        const auto text = standins::readFileUtf8(out);
        EXPECT_EQ(c.want, text);
    }
}

TEST(SamePath, ResolvesAgainstTheCurrentFolderAndFoldsCase) {
    EXPECT_TRUE(engine::samePath("C:\\Apps\\Gauge\\卸载.exe", "c:\\apps\\gauge\\.\\卸载.exe"));
    EXPECT_FALSE(engine::samePath("C:\\Apps\\Gauge\\卸载.exe", "C:\\Apps\\Gauge\\Orvik-gauge仪表.exe"));
    EXPECT_TRUE(engine::samePath("C:\\Apps\\Gauge\\Orvik-gauge仪表.exe", "C:/APPS/gauge/x/../ORVIK-GAUGE仪表.EXE"));

    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    std::string here = toUtf8(cwd);
    EXPECT_TRUE(engine::samePath("卸载.exe", here + "\\卸载.exe"));
    EXPECT_TRUE(engine::samePath("", here));
    EXPECT_EQ(platform::clean(here), platform::fullPath("").value_or("?"));
    EXPECT_EQ("C:\\y", platform::fullPath("C:\\x\\..\\y\\").value_or("?"));

    // resolution past MAX_PATH
    std::string longPath = "C:\\" + std::string(300, 'a') + "\\..\\b";
    EXPECT_EQ("C:\\b", platform::fullPath(longPath).value_or("?"));

    // a text with a NUL names no path: it has no absolute form, and two such texts are not
    // made the same by the "?" that would stand in for each of them
    std::string nulA("C:\\a\0x", 6), nulB("C:\\b\0y", 6);
    EXPECT_FALSE(platform::fullPath(nulA));
    EXPECT_FALSE(engine::samePath(nulA, nulB));
    EXPECT_TRUE(engine::samePath(nulA, std::string("c:\\A\0X", 6)));
}

TEST(Locations, ReadTheEnvironmentOnEveryCall) {
    EnvGuard guard;
    // as the system set them
    wchar_t local[32768], appdata[32768], profile[32768];
    ASSERT_NE(0u, GetEnvironmentVariableW(L"LOCALAPPDATA", local, 32768));
    ASSERT_NE(0u, GetEnvironmentVariableW(L"APPDATA", appdata, 32768));
    ASSERT_NE(0u, GetEnvironmentVariableW(L"USERPROFILE", profile, 32768));
    EXPECT_EQ(toUtf8(local) + "\\Programs\\Orvik-gauge仪表", engine::defaultInstallDir());
    const std::string startMenu = toUtf8(appdata) + "\\Microsoft\\Windows\\Start Menu\\Programs\\Orvik-gauge仪表.lnk";
    const std::string desktop = toUtf8(profile) + "\\Desktop\\Orvik-gauge仪表.lnk";
    // here the shell's folders are where the environment points
    EXPECT_EQ(startMenu, engine::startMenuLnk());
    EXPECT_EQ(desktop, engine::desktopLnk());
    EXPECT_EQ(toUtf8(appdata) + "\\Vistrel", engine::appDataDir());

    setEnv(L"LOCALAPPDATA", "D:\\Data\\");
    setEnv(L"USERPROFILE", "C:\\Users\\安");
    setEnv(L"APPDATA", "C:\\Users\\安\\AppData\\Roaming");
    EXPECT_EQ("D:\\Data\\Programs\\Orvik-gauge仪表", engine::defaultInstallDir());
    // the shortcuts stay in the shell's folders (the environment is only the fallback, below)
    EXPECT_EQ(startMenu, engine::startMenuLnk());
    EXPECT_EQ(desktop, engine::desktopLnk());
    EXPECT_EQ("C:\\Users\\安\\AppData\\Roaming\\Vistrel", engine::appDataDir());

    // a value longer than a first guess at its size
    std::string longBase = "C:\\" + std::string(400, 'L');
    setEnv(L"LOCALAPPDATA", longBase.c_str());
    EXPECT_EQ(longBase + "\\Programs\\Orvik-gauge仪表", engine::defaultInstallDir());

    // unset and set-but-empty read alike
    for (const char* gone : {static_cast<const char*>(nullptr), ""}) {
        setEnv(L"LOCALAPPDATA", gone);
        setEnv(L"USERPROFILE", "C:\\Users\\安");
        EXPECT_EQ("C:\\Users\\安\\AppData\\Local\\Programs\\Orvik-gauge仪表", engine::defaultInstallDir());
        setEnv(L"USERPROFILE", gone);
        setEnv(L"APPDATA", gone);
        EXPECT_EQ("C:\\Users\\Public\\Programs\\Orvik-gauge仪表", engine::defaultInstallDir());
        EXPECT_EQ(startMenu, engine::startMenuLnk());
        EXPECT_EQ(desktop, engine::desktopLnk());
        EXPECT_EQ("", engine::appDataDir());
    }
}

// The shortcuts go where the shell's Desktop and Programs folders are, redirected or not; the
// environment's paths only when the shell gives no folder.
TEST(Locations, ShortcutsFollowTheShellsFolders) {
    EnvGuard guard;
    const std::string root = toUtf8(fixtures::scratchDir(L"shellfolders"));
    const std::string desktop = root + "\\OneDrive\\桌面", programs = root + "\\Roaming\\开始\\程序";
    ASSERT_FALSE(platform::makeDirs(desktop));
    ASSERT_FALSE(platform::makeDirs(programs));
    setEnv(L"USERPROFILE", "C:\\Users\\安");
    setEnv(L"APPDATA", "C:\\Users\\安\\AppData\\Roaming");
    {
        standins::ShellFolder d(L"Desktop", toWide(desktop)), p(L"Programs", toWide(programs));
        ASSERT_TRUE(d.ok() && p.ok());
        EXPECT_EQ(desktop + "\\Orvik-gauge仪表.lnk", engine::desktopLnk());
        EXPECT_EQ(programs + "\\Orvik-gauge仪表.lnk", engine::startMenuLnk());
        // a redirection to a folder that is not there gives no folder
        ASSERT_TRUE(d.set(toWide(root + "\\gone\\Desktop")) && p.set(toWide(root + "\\gone\\Programs")));
        EXPECT_EQ("C:\\Users\\安\\Desktop\\Orvik-gauge仪表.lnk", engine::desktopLnk());
        EXPECT_EQ("C:\\Users\\安\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Orvik-gauge仪表.lnk",
                  engine::startMenuLnk());
    }
}

// The system's side of the one folder resolution: its drives, its full paths, its long names.
TEST(Locations, AChosenFolderIsResolvedWithTheSystemsAnswers) {
    // Made full and cleaned (the letter case of names that exist is the system's to give).
    EXPECT_TRUE(platform::equalFold("C:\\Users\\Ann\\Orvik-gauge仪表",
                                    engine::resolveInstallDir("c:\\Users\\.\\Ann\\Orvik-gauge仪表\\").dir));
    EXPECT_EQ("\\\\server\\share\\Apps",
              engine::resolveInstallDir("\\\\server\\share\\Apps").dir);   // no drive to look for
    const engine::resolvedFolder missing =
        engine::resolveInstallDir("Q:\\Apps\\Orvik-gauge仪表");   // the prefix has no Q:
    EXPECT_EQ("", missing.dir);
    EXPECT_EQ(engine::texts::folder::driveMissing("Q:"), missing.problem);
    // The names first: on a missing drive they are what is to mend first.
    EXPECT_EQ(engine::texts::folder::badName({platform::nameFault::deviceName, "NUL"}),
              engine::resolveInstallDir("Q:\\NUL").problem);

    // An 8.3 name is spelt out as far as the folder exists; what does not exist yet stays as typed.
    const std::wstring base = fixtures::scratchDir(L"long");
    const std::wstring folder = base + L"\\Orvik-gauge仪表 long name";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    wchar_t shortBuf[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameW(folder.c_str(), shortBuf, MAX_PATH));
    const std::string shortForm = toUtf8(shortBuf);
    ASSERT_NE(toUtf8(folder), shortForm) << "the system gave no short name";
    EXPECT_EQ(toUtf8(folder), engine::resolveInstallDir(shortForm).dir);
    EXPECT_EQ(toUtf8(folder) + "\\new\\ABCDEF~1", engine::resolveInstallDir(shortForm + "\\new\\ABCDEF~1").dir);
}

// What the wizard makes of a typed folder: the system's own resolution against the current folder,
// the current folder of the drive named ("=D:" in the environment) and the current drive's root.
TEST(FullPath, RelativeFoldersAsTheSystemResolvesThem) {
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    const std::wstring base = fixtures::scratchDir(L"full");   // on C:
    ASSERT_TRUE(SetCurrentDirectoryW(base.c_str()));
    const std::string here = toUtf8(base);
    EXPECT_EQ(here + "\\Gauge", platform::fullPath("Gauge").value_or("?"));
    EXPECT_EQ(here + "\\Gauge", platform::fullPath("C:Gauge").value_or("?"));   // C: is the current drive
    EXPECT_EQ("C:\\Gauge", platform::fullPath("\\Gauge").value_or("?"));
    EXPECT_EQ(here + "\\a\\Orvik-gauge仪表", platform::fullPath(".\\a\\b\\..\\Orvik-gauge仪表\\").value_or("?"));
    ASSERT_TRUE(SetEnvironmentVariableW(L"=D:", L"D:\\Work"));
    EXPECT_EQ("D:\\Work\\Gauge", platform::fullPath("D:Gauge").value_or("?"));
    SetEnvironmentVariableW(L"=D:", nullptr);
    EXPECT_EQ("D:\\Gauge", platform::fullPath("D:Gauge").value_or("?"));
    SetCurrentDirectoryW(cwd);
    RemoveDirectoryW(base.c_str());
}
