// Path rules, locations and the start-mode decision, on explicit inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/places/folder_rules.hpp"
#include "engine/places/installdir.hpp"
#include "engine/startup/self.hpp"
#include "engine/places/user_folders.hpp"
#include "engine/product/texts.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

using namespace engine;
using namespace platform;

namespace {
struct PathCase {
    const char* in;
    const char* out;
};
}   // namespace

TEST(Paths, Clean) {
    PathCase cases[] = {
        {"", "."},
        {".", "."},
        {"a/b\\c", "a\\b\\c"},
        {"a\\\\b//c", "a\\b\\c"},
        {"a\\.\\b\\.", "a\\b"},
        {"a\\b\\", "a\\b"},
        {"a\\b\\..\\c", "a\\c"},
        {"a\\..", "."},
        {"..", ".."},
        {"..\\a", "..\\a"},   // '..' at the start of a relative path stays
        {"a\\..\\..\\b", "..\\b"},
        {"..\\..\\a\\..\\b", "..\\..\\b"},
        {"\\..", "\\"},   // directly after a root it is removed
        {"\\..\\a", "\\a"},
        {"\\", "\\"},
        {"//x//", "\\x"},   // no server and share: only a rooted path
        {"C:\\", "C:\\"},   // the root keeps its separator
        {"C:/", "C:\\"},
        {"C:\\..\\..\\x", "C:\\x"},
        {"C:\\Users\\..\\..", "C:\\"},
        {"C:", "C:."},
        {"C:..", "C:.."},
        {"C:a\\..\\..", "C:.."},
        {"c:/x//y/", "c:\\x\\y"},
        {"D:\\Data\\", "D:\\Data"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"\\\\server\\share\\..\\..\\x", "\\\\server\\share\\x"},
        {"//server/share/a/./b/", "\\\\server\\share\\a\\b"},
        {"\\\\server", "\\server"},
        {"a\\..\\C:\\x", ".\\C:\\x"},   // a relative path never turns into a drive path
        {"仪表\\.\\..\\卸载.exe", "卸载.exe"},
        {"...\\a", "...\\a"},   // three dots are a name
        {"a\\..b", "a\\..b"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, clean(c.in)) << "clean(" << c.in << ")";
    // cleaning is idempotent
    for (const auto& c : cases) EXPECT_EQ(c.out, clean(c.out)) << "clean(" << c.out << ")";
}

TEST(Paths, Join) {
    struct Case {
        std::vector<std::string> in;
        const char* out;
    } cases[] = {
        {{}, ""},
        {{"", ""}, ""},
        {{"a", "b"}, "a\\b"},
        {{"", "Microsoft", "x.lnk"}, "Microsoft\\x.lnk"},
        {{"a", "", "b"}, "a\\b"},
        {{"D:\\Data\\", "Programs"}, "D:\\Data\\Programs"},
        {{"a\\", "\\\\b"}, "a\\b"},   // leading separators dropped after a separator
        {{"a", "\\b"}, "a\\b"},
        {{"C:", "x"}, "C:x"},   // nothing inserted after ':'
        {{"C:", "\\x"}, "C:\\x"},
        {{"C:\\", "..", "x"}, "C:\\x"},
        {{"a", "..", "..", "b"}, "..\\b"},
        {{"/", "x"}, "\\x"},
        {{"a/b", "c/"}, "a\\b\\c"},
        {{"\\\\server\\share", "x"}, "\\\\server\\share\\x"},
        {{"C:\\Apps", "仪表", "卸载.exe"}, "C:\\Apps\\仪表\\卸载.exe"},
        {{".", ""}, "."},
    };
    for (const auto& c : cases) {
        std::string got;
        switch (c.in.size()) {
        case 0: got = join({}); break;
        case 2: got = join({c.in[0], c.in[1]}); break;
        case 3: got = join({c.in[0], c.in[1], c.in[2]}); break;
        case 4: got = join({c.in[0], c.in[1], c.in[2], c.in[3]}); break;
        default: FAIL() << "no case of " << c.in.size() << " elements";
        }
        EXPECT_EQ(c.out, got) << "join of " << c.in.size() << " elements, first '" << (c.in.empty() ? "" : c.in[0])
                              << "'";
    }
}

TEST(Paths, FolderPart) {
    PathCase cases[] = {
        {"", "."},
        {"卸载.exe", "."},
        {"C:\\Apps\\Gauge\\卸载.exe", "C:\\Apps\\Gauge"},
        {"C:/Apps//Gauge/卸载.exe", "C:\\Apps\\Gauge"},
        {"C:\\卸载.exe", "C:\\"},
        {"C:\\", "C:\\"},
        {"C:", "C:."},
        {"C:卸载.exe", "C:."},
        {"a\\b\\", "a\\b"},
        {"a\\.\\b", "a"},
        {"\\x", "\\"},
        {"..\\x", ".."},
        {"\\\\server\\share\\x.exe", "\\\\server\\share\\"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"C:\\\\srv\\sh\\f", "C:\\srv\\sh"},   // a UNC-like run after a drive is no second volume
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, folderPart(c.in)) << "folderPart(" << c.in << ")";
}

TEST(Paths, LastElement) {
    PathCase cases[] = {
        {"", "."},
        {"\\\\\\", "\\"},
        {"///", "\\"},
        {"C:\\Apps\\卸载.exe", "卸载.exe"},
        {"C:/Apps/卸载.exe", "卸载.exe"},
        {"C:\\Apps\\", "Apps"},
        {"C:\\", "\\"},
        {"C:", "\\"},
        {"C:x", "x"},
        {"\\\\server\\share", "\\"},
        {"\\\\server\\share\\x\\\\", "x"},
        {"卸载", "卸载"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, lastElement(c.in)) << "lastElement(" << c.in << ")";
}

TEST(Paths, Extension) {
    PathCase cases[] = {
        {"", ""},
        {"卸载.exe", ".exe"},
        {"卸载.EXE", ".EXE"},
        {"卸载.tar.exe", ".exe"},
        {"卸载", ""},
        {"a.b\\c", ""},
        {"a.b/c", ""},
        {"C:\\x.d\\f.", "."},
        {".profile", ".profile"},
        {"C:\\Apps\\卸载 (1).exe", ".exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, extension(c.in)) << "extension(" << c.in << ")";
}

TEST(Paths, Predicates) {
    struct Case {
        const char* path;
        bool unc, full, root;
    } cases[] = {
        {"C:\\", false, true, true},
        {"c:/", false, true, true},
        {"C:", false, false, true},
        {"C:x", false, false, false},
        {"C:\\x", false, true, false},
        {"\\", false, false, true},   // a lone separator: the current drive's root
        {"/", false, false, true},
        {"\\x", false, false, false},
        {"x", false, false, false},
        {"", false, false, false},
        {"Orvik-gauge仪表", false, false, false},
        {"\\\\server\\share", true, true, true},
        {"\\\\server\\share\\", true, true, true},
        {"//srv/x", true, true, true},
        {"\\\\server", true, true, true},
        {"\\\\server\\share\\x", true, true, false},
        {"\\\\\\x", true, true, true},    // two separators: a share, as the system reads it
        {"1:\\x", false, false, false},   // no drive letter
        // The same roots written another way
        {"C:\\x\\..", false, true, true},
        {"C:\\x\\..\\", false, true, true},
        {"C:\\x\\.\\..\\y\\..", false, true, true},
        {"C:\\x\\..\\y", false, true, false},
        {"\\\\server\\share\\x\\..", true, true, true},
        {"\\\\?\\C:\\", true, true, true},
        {"\\\\?\\C:\\x", true, true, false},
        {"\\\\?\\UNC\\srv\\share\\", true, true, true},
        {"\\\\?\\unc\\srv\\share", true, true, true},
        {"\\\\?\\UNC\\srv\\share\\x", true, true, false},
        {"\\\\.\\D:\\", true, true, true},
        {"\\\\?\\UNCx\\srv\\share\\x", true, true, false},   // no UNC: a folder named so
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.unc, isUnc(c.path)) << c.path;
        EXPECT_EQ(c.full, isFullPath(c.path)) << c.path;
        EXPECT_EQ(c.root, isRoot(c.path)) << c.path;
    }
}

TEST(Paths, ParentOf) {
    PathCase cases[] = {
        {"C:\\Apps\\Orvik-gauge仪表", "C:\\Apps"},
        {"C:\\Apps\\Orvik-gauge仪表\\", "C:\\Apps"},   // a trailing separator is no element
        {"C:\\Apps\\Orvik-gauge仪表\\\\", "C:\\Apps"},
        {"C:/Apps/x/", "C:\\Apps"},
        {"C:\\Orvik-gauge仪表", "C:\\"},
        {"C:\\", "C:\\"},   // a root is its own parent
        {"\\\\server\\share\\x\\", "\\\\server\\share\\"},
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"Gauge\\Orvik-gauge仪表", "Gauge"},
        {"rel", "."},
        {"", "."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, parentOf(c.in)) << "parentOf(" << c.in << ")";
}

TEST(Paths, NamesTheSystemWouldChangeOrRefuse) {
    struct Case {
        const char* path;
        nameFault fault;
        const char* element;   // the first element at fault
        char character;
    } cases[] = {
        {"C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表", nameFault::none, "", 0},
        {"C:\\Apps\\..\\.\\Tools\\", nameFault::none, "", 0},   // '.' and '..' move, they name nothing
        {"\\\\server\\share\\Apps", nameFault::none, "", 0},
        {"D:Apps\\x.y", nameFault::none, "", 0},   // the drive's colon, then a relative path
        {"C:\\.config\\a b\\c.d", nameFault::none, "", 0},
        {"C:\\Console\\NULL\\COM10\\LPT0\\COMx\\AUXI\\CO", nameFault::none, "", 0},   // near misses
        {"C:\\Apps\\Orvik-gauge仪表. .", nameFault::trailingDotOrSpace, "Orvik-gauge仪表. .", 0},
        {"C:\\Apps \\x", nameFault::trailingDotOrSpace, "Apps ", 0},   // any element, not only the last
        {"C:\\Apps\\...", nameFault::trailingDotOrSpace, "...", 0},
        {"C:\\Apps.\\NUL", nameFault::trailingDotOrSpace, "Apps.", 0},   // the first fault counts
        {"C:\\Apps\\NUL", nameFault::deviceName, "NUL", 0},
        {"C:\\Apps\\nul.txt", nameFault::deviceName, "nul.txt", 0},   // letter case and extension aside
        {"C:\\Con\\x", nameFault::deviceName, "Con", 0},
        {"C:\\prn.a.b", nameFault::deviceName, "prn.a.b", 0},
        {"C:\\x\\AUX .log", nameFault::deviceName, "AUX .log", 0},   // blanks before the extension too
        {"C:\\com1", nameFault::deviceName, "com1", 0},
        {"C:\\LPT9\\y", nameFault::deviceName, "LPT9", 0},
        {"C:\\COM²", nameFault::deviceName, "COM²", 0},
        {"C:\\lpt³.txt", nameFault::deviceName, "lpt³.txt", 0},
        {"\\\\server\\NUL\\x", nameFault::deviceName, "NUL", 0},
        {"C:\\Apps\\CONIN$", nameFault::deviceName, "CONIN$", 0},
        {"C:\\conout$\\x", nameFault::deviceName, "conout$", 0},
        {"C:\\CONOUT$ .x", nameFault::deviceName, "CONOUT$ .x", 0},
        {"C:\\CONIN$x\\CONOUT\\CONIN", nameFault::none, "", 0},   // near misses
        {"C:\\Apps\\a<b", nameFault::badCharacter, "a<b", '<'},
        {"C:\\a>b", nameFault::badCharacter, "a>b", '>'},
        {"C:\\Apps\\\"x\"", nameFault::badCharacter, "\"x\"", '"'},
        {"C:\\a|b", nameFault::badCharacter, "a|b", '|'},
        {"C:\\what?", nameFault::badCharacter, "what?", '?'},
        {"C:\\*", nameFault::badCharacter, "*", '*'},
        {"C:\\a\tb", nameFault::badCharacter, "a\tb", '\t'},
        {"C:\\Apps\\x:y", nameFault::badCharacter, "x:y", ':'},
        {"C:\\D:\\x", nameFault::badCharacter, "D:", ':'},     // a drive only at the start
        {"\\\\?\\C:\\x", nameFault::badCharacter, "?", '?'},   // no device-path prefixes either
        {"Apps:\\x", nameFault::badCharacter, "Apps:", ':'},
    };
    for (const Case& c : cases) {
        const nameCheck got = checkNames(c.path);
        EXPECT_EQ(c.fault, got.fault) << c.path;
        EXPECT_EQ(c.element, got.element) << c.path;
        EXPECT_EQ(c.character, got.character) << c.path;
    }
}

TEST(Locations, InstallFolderNamesAreRefusedWithTheirElementNamed) {
    EXPECT_FALSE(checkInstallDirNames("C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表"));
    struct Case {
        const char* dir;
        const char* text;
    } cases[] = {
        {"C:\\Apps\\Orvik-gauge仪表. .",
         "安装路径中的「Orvik-gauge仪表. .」以点或空格结尾，Windows 会去掉它们，不能用作文件夹名。\n请修改安装路径。"},
        {"C:\\Apps\\NUL\\Orvik-gauge仪表",
         "安装路径中的「NUL」是 Windows 保留的设备名，不能用作文件夹名。\n请修改安装路径。"},
        {"C:\\Apps\\a|b", "安装路径中的「a|b」含有 Windows 不允许的字符「|」。\n请修改安装路径。"},
        {"C:\\Apps\\x:y", "安装路径中的「x:y」含有「:」，它只能跟在开头的驱动器号后面（如 C:\\）。\n请修改安装路径。"},
        {"C:\\Apps\\a\x01", "安装路径中的「a\x01」含有控制字符，不能用作文件夹名。\n请修改安装路径。"},
    };
    for (const Case& c : cases) {
        const platform::Status s = checkInstallDirNames(c.dir);
        ASSERT_TRUE(s) << c.dir;
        EXPECT_EQ(c.text, s->message);
    }
}

TEST(Locations, FromVariables) {
    // "" is an unset variable as well as a set empty one; the callers read them that way.
    struct Case {
        std::string got;
        const char* want;
    } cases[] = {
        {defaultInstallDirFrom("C:\\Users\\Ann\\AppData\\Local", "C:\\Users\\Bob"),
         "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表"},
        {defaultInstallDirFrom("", "C:\\Users\\Ann"), "C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表"},
        {defaultInstallDirFrom("D:\\Data\\", ""), "D:\\Data\\Programs\\Orvik-gauge仪表"},
        {defaultInstallDirFrom("", ""), "C:\\Users\\Public\\Programs\\Orvik-gauge仪表"},
        {defaultInstallDirFrom(" D:\\x ", ""), " D:\\x \\Programs\\Orvik-gauge仪表"},   // values are not trimmed
        {startMenuLnkFrom("C:\\Users\\Ann\\AppData\\Roaming"),
         "C:\\Users\\Ann\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Orvik-gauge仪表.lnk"},
        {startMenuLnkFrom(""), "Microsoft\\Windows\\Start Menu\\Programs\\Orvik-gauge仪表.lnk"},
        {desktopLnkFrom("C:\\Users\\Ann\\"), "C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk"},
        {desktopLnkFrom(""), "Desktop\\Orvik-gauge仪表.lnk"},
        {appDataDirFrom("C:\\Users\\Ann\\AppData\\Roaming"), "C:\\Users\\Ann\\AppData\\Roaming\\Vistrel"},
        {appDataDirFrom(""), ""},
        {appPath("D:\\Apps\\"), "D:\\Apps\\Orvik-gauge仪表.exe"},
        {uninstallerPath("D:/Apps/Orvik-gauge仪表"), "D:\\Apps\\Orvik-gauge仪表\\卸载.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST(StartMode, ArgumentsAndFileName) {
    struct Case {
        std::vector<std::string> args;
        const char* image;
        bool uninstall;
    } cases[] = {
        {{"setup.exe", "--uninstall"}, "C:\\d\\OrvikGaugeSetup.exe", true},
        {{"setup.exe", "x", "--uninstall"}, "C:\\d\\OrvikGaugeSetup.exe", true},
        {{"setup.exe"}, "C:\\d\\OrvikGaugeSetup.exe", false},
        {{"setup.exe", "--UNINSTALL"}, "C:\\d\\OrvikGaugeSetup.exe", false},
        {{"setup.exe", "/uninstall"}, "C:\\d\\OrvikGaugeSetup.exe", false},
        {{"setup.exe", "--uninstall=1"}, "C:\\d\\OrvikGaugeSetup.exe", false},
        {{"setup.exe", " --uninstall"}, "C:\\d\\OrvikGaugeSetup.exe", false},
        {{"--uninstall"}, "C:\\d\\OrvikGaugeSetup.exe", false},   // element 0 is never the flag
        {{"setup.exe"}, "C:\\Apps\\卸载.exe", true},
        {{"setup.exe"}, "C:\\Apps\\卸载.EXE", true},
        {{"setup.exe"}, "C:\\Apps\\卸载", true},
        {{"setup.exe", "--UNINSTALL"}, "C:\\Apps\\卸载.exe", true},
        {{"setup.exe"}, "C:\\Apps\\卸载 (1).exe", false},
        {{"setup.exe"}, "C:\\Apps\\卸载.tar.exe", false},
        {{"setup.exe"}, "C:\\Apps\\卸载程序.exe", false},
        {{"setup.exe"}, "C:\\Apps\\卸載.exe", false},                  // byte for byte: traditional 載 differs
        {{"setup.exe"}, "C:\\卸载.exe\\OrvikGaugeSetup.exe", false},   // only the file name counts
        {{"C:\\x\\卸载.exe"}, "", true},                               // without the image path, argument 0
        {{"卸载"}, "", true},
        {{"C:\\x\\卸载 (1).exe"}, "", false},
        {{"卸载.exe"}, "C:\\x\\OrvikGaugeSetup.exe", false},   // the image path wins over argument 0
        {{}, "", false},
        {{}, "C:\\x\\卸载.exe", true},
    };
    for (const auto& c : cases) {
        std::string args;
        for (const auto& a : c.args) args += "[" + a + "]";
        EXPECT_EQ(c.uninstall, isUninstallModeFor(c.args, c.image)) << args << " image " << c.image;
    }
}

namespace {
// Module-name queries answered from a script, calls recorded.
std::vector<std::uintptr_t> queried;
std::optional<std::string> byHInstance, byProcess;
std::optional<std::string> fakeModuleFileName(std::uintptr_t module) {
    queried.push_back(module);
    return module == 0 ? byProcess : byHInstance;
}
}   // namespace

TEST(ExePath, FallsBackStepByStep) {
    const std::uintptr_t hInst = 0x140000000;
    struct Case {
        const char* image;
        std::optional<std::string> byHInstance, byProcess;
        std::vector<std::string> args;
        const char* want;
        std::vector<std::uintptr_t> queries;
    } cases[] = {
        {"C:\\a\\setup.exe", "C:\\m.exe", "C:\\p.exe", {"x"}, "C:\\a\\setup.exe", {}},
        {"", "C:\\m.exe", "C:\\p.exe", {"x"}, "C:\\m.exe", {hInst}},
        {"", std::nullopt, "C:\\p.exe", {"x"}, "C:\\p.exe", {hInst, 0}},
        {"", std::nullopt, std::nullopt, {"C:\\arg0.exe", "b"}, "C:\\arg0.exe", {hInst, 0}},
        {"", std::nullopt, std::nullopt, {}, "", {hInst, 0}},
        // units came back but the text ends at once in a NUL: that is the answer, no further step
        {"", "", "C:\\p.exe", {"x"}, "", {hInst}},
    };
    for (const auto& c : cases) {
        queried.clear();
        byHInstance = c.byHInstance;
        byProcess = c.byProcess;
        EXPECT_EQ(c.want, exePathFrom(c.image, hInst, fakeModuleFileName, c.args)) << c.want;
        EXPECT_EQ(c.queries, queried) << c.want;
    }
}

namespace {
// Resolves against C:\cwd; texts starting with '?' cannot be resolved.
std::optional<std::string> fakeAbsolute(const std::string& p) {
    if (!p.empty() && p[0] == '?') return std::nullopt;
    if (p.size() >= 2 && p[1] == ':') return clean(p);
    return join({"C:\\cwd", p});
}
}   // namespace

TEST(SamePath, ComparesAbsoluteFormsByCaseFolding) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Apps\\Gauge\\卸载.exe", "c:\\apps\\gauge\\.\\卸载.exe", true},
        {"C:\\Apps\\Gauge\\卸载.exe", "C:\\Apps\\Gauge\\Orvik-gauge仪表.exe", false},
        {"C:\\cwd\\x", "X", true},
        {"C:\\Apps\\\u212A", "c:/apps/k", true},   // Kelvin sign folds to k
        {"?A\\.\\b", "?a\\.\\B", true},            // no absolute form: the texts as passed
        {"?a\\.\\b", "?a\\b", false},              // ... and nothing else is normalised
        {"?x", "C:\\cwd\\?x", false},
        {"C:\\cwd\\y", "?C:\\CWD\\Y", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.same, samePathWith(c.a, c.b, fakeAbsolute)) << c.a << " | " << c.b;
        EXPECT_EQ(c.same, samePathWith(c.b, c.a, fakeAbsolute)) << c.b << " | " << c.a;
    }
}

// One order for every folder text: trimmed, not empty, names, drive, full path, long form. The
// system's answers are scripted: drive Q: is missing, "Gauge" and "C:Gauge" are relative, "bad"
// has no full path, and ORVIK~1 is the short name of Orvik-gauge仪表.
TEST(InstallDir, OneResolutionForEveryFolderText) {
    static constexpr engine::folderQueries scripted = {
        [](char letter) { return letter != 'Q' && letter != 'q'; },
        [](const std::string& t) -> std::optional<std::string> {
            if (t == "bad") return std::nullopt;
            if (t == "Gauge" || t == "C:Gauge") return "C:\\Work\\Gauge";
            return platform::clean(t);
        },
        [](const std::string& full) {
            const std::string shortName = "C:\\Apps\\ORVIK~1";
            return full.starts_with(shortName) ? "C:\\Apps\\Orvik-gauge仪表" + full.substr(shortName.size()) : full;
        },
    };
    const std::string again = "\n请修改安装路径。";
    struct Case {
        const char* text;
        std::string dir, problem;
    } cases[] = {
        {"C:\\Apps\\Gauge", "C:\\Apps\\Gauge", ""},
        {"  C:\\Apps\\Gauge\\\t", "C:\\Apps\\Gauge", ""},   // trimmed, a trailing separator dropped
        {"Gauge", "C:\\Work\\Gauge", ""},                   // relative: made full
        {"C:Gauge", "C:\\Work\\Gauge", ""},
        {"C:\\Apps\\ORVIK~1", "C:\\Apps\\Orvik-gauge仪表", ""},   // spelt long
        {"C:\\Apps\\ORVIK~1\\sub", "C:\\Apps\\Orvik-gauge仪表\\sub", ""},
        {"", "", "请选择安装文件夹。"},
        {"  ", "", "请选择安装文件夹。"},
        // Names before the full path, which would drop the dot and install elsewhere.
        {"C:\\Apps\\Gauge.", "",
         "安装路径中的「Gauge.」以点或空格结尾，Windows 会去掉它们，不能用作文件夹名。" + again},
        {"C:\\Apps\\CONIN$", "", "安装路径中的「CONIN$」是 Windows 保留的设备名，不能用作文件夹名。" + again},
        {"Q:\\NUL", "", "安装路径中的「NUL」是 Windows 保留的设备名，不能用作文件夹名。" + again},   // names first
        {"Q:\\Apps", "", "驱动器 Q: 不存在。" + again},
        {"bad", "", "无法使用此安装文件夹：\nbad"},
    };
    for (const Case& c : cases) {
        const engine::resolvedFolder got = engine::resolveInstallDirWith(c.text, scripted);
        EXPECT_EQ(c.dir, got.dir) << "[" << c.text << "]";
        EXPECT_EQ(c.problem, got.problem) << "[" << c.text << "]";
    }
}

// The folder's length in UTF-16 units, as the system counts it: every file the install writes
// there, the application's new content beside it the longest ("\Orvik-gauge仪表.exe.new", 22
// units), stays below MAX_PATH (259 units and the NUL), so a folder of 237 units is the longest
// taken; the folder's own limit of CreateDirectory (247) never binds before it. Characters
// beyond U+FFFF count two; a short (8.3) text is measured in its long form.
TEST(InstallDir, LengthWithinWhatTheSystemStartsAndRemoves) {
    // "C:\" and then the filler up to the given number of units.
    auto folder = [](std::size_t units, std::string_view filler, std::size_t fillerUnits) {
        std::string dir = "C:\\";
        while (platform::utf16Length(dir) + fillerUnits <= units) dir += filler;
        while (platform::utf16Length(dir) < units) dir += 'x';
        return dir;
    };
    const std::string tooLong(engine::texts::folder::tooLong);
    struct Case {
        std::string dir;
        bool taken;
    } cases[] = {
        {folder(237, "x", 1), true},
        {folder(238, "x", 1), false},
        {folder(237, "仪", 1), true},   // 3 bytes, 1 unit
        {folder(238, "仪", 1), false},
        {folder(237, "\U0001F600", 2), true},   // 4 bytes, 2 units
        {folder(238, "\U0001F600", 2), false},
        {folder(247, "x", 1), false},   // CreateDirectory would take it; the files would not fit
        {folder(3015, "x", 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(platform::utf16Length(c.dir)) + " units");
        const platform::Status s = engine::checkInstallDirLength(c.dir);
        EXPECT_EQ(!c.taken, bool(s));
        if (s) {
            EXPECT_EQ(tooLong, s->message);
        }
    }

    // Through the one resolution: measured after the short form is spelt long, and a text too long
    // as it stands never reaches the long-form lookup (Wine's faulted on one).
    static int longFormAsked = 0;
    static constexpr engine::folderQueries scripted = {
        [](char) { return true; },
        [](const std::string& t) -> std::optional<std::string> { return platform::clean(t); },
        [](const std::string& full) {
            ++longFormAsked;
            const std::string shortName = "C:\\ORVIK~1";
            return full.starts_with(shortName) ? "C:\\" + std::string(230, 'o') + full.substr(shortName.size()) : full;
        },
    };
    EXPECT_EQ(tooLong, engine::resolveInstallDirWith(folder(3015, "x", 1), scripted).problem);
    EXPECT_EQ(0, longFormAsked);
    const engine::resolvedFolder fits = engine::resolveInstallDirWith("C:\\ORVIK~1\\abc", scripted);
    EXPECT_EQ("C:\\" + std::string(230, 'o') + "\\abc", fits.dir);   // 237 units
    const engine::resolvedFolder over = engine::resolveInstallDirWith("C:\\ORVIK~1\\abcd", scripted);
    EXPECT_EQ("", over.dir);
    EXPECT_EQ(tooLong, over.problem);
}
