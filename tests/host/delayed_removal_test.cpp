#include <gtest/gtest.h>

#include "removal/delayed_removal.hpp"

using namespace removal;

TEST(RemovalPlan, OnlyTheProductsOwnFolderGoesWhole) {
    struct Case {
        const char* dir;
        folderFacts facts;
        bool whole;
    };
    const Case cases[] = {
        {"C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表", {}, true},
        {"C:\\Users\\Ann\\AppData\\Local\\Programs\\Orvik-gauge仪表\\", {}, true},
        {"D:\\Apps\\ORVIK-GAUGE仪表", {}, true},   // letter case aside
        {"\\\\server\\share\\Apps\\orvik-gauge仪表", {}, true},
        {"C:\\Users\\Ann\\Desktop", {}, false},   // a folder the user chose by hand
        {"C:\\Apps\\Orvik-gauge仪表 (2)", {}, false},
        {"C:\\Apps\\Orvik-gauge", {}, false},
        {"C:\\Apps\\Orvik-gauge仪表", {true, false}, false},   // a link
        {"C:\\Apps\\Orvik-gauge仪表", {false, true}, false},   // a known folder of the user
        {"C:\\", {}, false},
        {"\\\\server\\Orvik-gauge仪表", {}, false},   // a share's root
        {"", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.whole, isProductFolder(c.dir, c.facts)) << c.dir;
}

// The line for a script's steps: the first try after a second's pause, then seven more every two
// seconds while `left` (the first thing the steps remove) is still there, and the closing quote that
// /S strips.
std::string removalLine(const std::string& steps, const std::string& left,
                        const std::string& ping = "C:\\Windows\\system32\\PING.EXE") {
    std::string line = "cmd /D /V:OFF /S /C \"\"" + ping + "\" 127.0.0.1 -n 2 & " + steps;
    for (int i = 0; i < 7; ++i) line += " & if exist " + left + " (\"" + ping + "\" 127.0.0.1 -n 3 & " + steps + ")";
    return line + "\"";
}
std::string rd(const std::string& f) { return removalLine("rd /s /q \"" + f + "\"", "\"" + f + "\""); }

TEST(RemovalPlan, CommandLines) {
    const removalScope whole{true, true, false};
    const removalScope narrow{false, true, true};
    struct Case {
        const char* dir;
        removalScope scope;
        std::string commandLine;
        const char* workDir;
    };
    const Case cases[] = {
        // the product's own folder: exactly this line
        {"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表", whole,
         rd("C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表"),
         "C:\\Users\\Ann Lee\\AppData\\Local\\Programs"},
        {"C:\\Orvik-gauge仪表", whole, rd("C:\\Orvik-gauge仪表"), "C:\\"},
        // a trailing separator: the folder unchanged, and still its parent as working folder
        {"C:\\Apps\\Orvik-gauge仪表\\", whole, rd("C:\\Apps\\Orvik-gauge仪表\\"), "C:\\Apps"},
        {"C:\\t\\a%b\\Orvik-gauge仪表\\", whole, rd("Orvik-gauge仪表"), "C:\\t\\a%b"},
        // a relative folder keeps the current folder it is relative to
        {"Gauge\\Orvik-gauge仪表", whole, rd("Gauge\\Orvik-gauge仪表"), ""},
        // elsewhere: only the uninstaller's file, then the folder if it is empty
        {"C:\\Users\\Ann\\Desktop", narrow,
         removalLine("del /f /q \"C:\\Users\\Ann\\Desktop\\卸载.exe\" & rd /q \"C:\\Users\\Ann\\Desktop\"",
                     "\"C:\\Users\\Ann\\Desktop\\卸载.exe\""),
         "C:\\Users\\Ann"},
        {"C:\\Users\\Ann\\Desktop",
         {false, true, false},
         removalLine("del /f /q \"C:\\Users\\Ann\\Desktop\\卸载.exe\"", "\"C:\\Users\\Ann\\Desktop\\卸载.exe\""),
         "C:\\Users\\Ann"},
        {"C:\\Tools", {false, false, true}, removalLine("rd /q \"C:\\Tools\"", "\"C:\\Tools\""), "C:\\"},
        {"C:\\Tools", {false, false, false}, "", ""},
        // a '%' in the parent: the folder is named relative to the parent
        {"C:\\t\\100%PATH%x & y^z (1)\\Orvik-gauge仪表", whole, rd("Orvik-gauge仪表"), "C:\\t\\100%PATH%x & y^z (1)"},
        {"C:\\t\\%USERPROFILE%\\Apps", narrow,
         removalLine("del /f /q \"Apps\\卸载.exe\" & rd /q \"Apps\"", "\"Apps\\卸载.exe\""), "C:\\t\\%USERPROFILE%"},
        // a '%' in the folder's own name: from inside, the uninstaller's file only
        {"C:\\t\\100%PATH%x & y^z (1)", narrow, removalLine("del /f /q \"卸载.exe\"", "\"卸载.exe\""),
         "C:\\t\\100%PATH%x & y^z (1)"},
        {"C:\\t\\100%PATH%x", {false, false, true}, "", ""},
        // a share as working folder would put cmd into the Windows folder: nothing is started
        {"\\\\srv\\a%b\\Orvik-gauge仪表", whole, "", ""},
    };
    for (const Case& c : cases) {
        removalCommand cmd = delayedRemoval(c.dir, c.scope, "C:\\Windows\\system32\\PING.EXE");
        EXPECT_EQ(c.commandLine, cmd.commandLine) << c.dir;
        EXPECT_EQ(c.workDir, cmd.workDir) << c.dir;
        EXPECT_EQ(std::string::npos, cmd.commandLine.find('%')) << c.dir;
    }
}

// The exact line of the common case, and a ping whose path would split or start a command.
TEST(RemovalPlan, TheInterpreterRunsOnlyWhatWeWrote) {
    const char* dir = "C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表";
    const removalScope whole{true, true, false};
    const std::string retry = " & if exist \"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\" "
                              "(\"C:\\Windows\\system32\\PING.EXE\" 127.0.0.1 -n 3 & rd /s /q "
                              "\"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\")";
    EXPECT_EQ("cmd /D /V:OFF /S /C \"\"C:\\Windows\\system32\\PING.EXE\" 127.0.0.1 -n 2 & rd /s /q "
              "\"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\"" +
                  retry + retry + retry + retry + retry + retry + retry + "\"",
              delayedRemoval(dir, whole, "C:\\Windows\\system32\\PING.EXE").commandLine);
    EXPECT_EQ(removalLine("rd /s /q \"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\"",
                          "\"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\"",
                          "C:\\Net Tools (x86) & more\\ping.exe"),
              delayedRemoval(dir, whole, "C:\\Net Tools (x86) & more\\ping.exe").commandLine);
    // no ping found, or one the interpreter would expand: nothing is started
    for (const char* ping : {"", "C:\\100%PATH%\\ping.exe"}) {
        removalCommand cmd = delayedRemoval(dir, whole, ping);
        EXPECT_EQ("", cmd.commandLine) << ping;
        EXPECT_EQ("", cmd.workDir) << ping;
    }
}

// A quote would end the folder's name early and let the rest run as commands; a line feed would
// end the script there (with "C:\\Users\\Ann" left to rd /s). Nothing is started for either.
TEST(RemovalPlan, AFolderTextWithAQuoteOrAControlCharacterStartsNothing) {
    const removalScope whole{true, true, false}, narrow{false, true, true};
    for (const std::string& dir : std::vector<std::string>{
             "C:\\Users\\Ann\"& del /s /q C:\\x & \"\\Orvik-gauge仪表", "C:\\Users\\Ann\n\\Orvik-gauge仪表",
             "C:\\Users\\Ann\r\\Orvik-gauge仪表", "C:\\a\tb\\Orvik-gauge仪表", "C:\\a\x1f\\Orvik-gauge仪表",
             std::string("C:\\a\0b", 6) + "\\Orvik-gauge仪表", "C:\\a%b\"\\Orvik-gauge仪表"})
        for (const removalScope& scope : {whole, narrow}) {
            removalCommand cmd = delayedRemoval(dir, scope, "C:\\Windows\\system32\\PING.EXE");
            EXPECT_EQ("", cmd.commandLine) << dir;
            EXPECT_EQ("", cmd.workDir) << dir;
        }
    // a blank and every other printable character are fine
    EXPECT_NE("", delayedRemoval("C:\\a b~!#$&'()+,;=@[]^`{}\\Orvik-gauge仪表", whole, "C:\\ping.exe").commandLine);
}

// The interpreter takes no current folder past MAX_PATH - 2 characters and no name past MAX_PATH - 1
// (UTF-16 units: the Chinese letters count one each). A folder too long for it is removed from the
// short form of its parent, named by its own name; when even that is too long, or there is no short
// form, nothing is started.
TEST(RemovalPlan, AFolderPastMaxPathIsNamedFromTheShortFormOfItsParent) {
    const removalScope whole{true, true, false}, narrow{false, true, true};
    // 232 characters in 248 bytes, and 239 characters
    const std::string within = "C:\\" + std::string(220, 'p') + "\\仪表仪表仪表仪表", past = within + "\\qqqqqq";
    const std::string shortParent = "C:\\PPPPPP~1\\E5D2~1\\QQQQQQ";
    struct Case {
        std::string dir, shortDir;
        removalScope scope;
        std::string commandLine;
        std::string workDir;
    };
    const Case cases[] = {
        // within, by its UTF-16 length (not by its UTF-8 bytes): the full path, as always
        {within + "\\Orvik-gauge仪表", "", whole, rd(within + "\\Orvik-gauge仪表"), within},
        // past it once "\\卸载.exe" is added inside
        {past + "\\Orvik-gauge仪表", shortParent + "\\ORVIK-~1", whole, rd("Orvik-gauge仪表"), shortParent},
        {past + "\\Orvik-gauge仪表\\", shortParent + "\\ORVIK-~1\\", whole, rd("Orvik-gauge仪表"), shortParent},
        {past + "\\My Tools and Apps", shortParent + "\\MYTOOL~1", narrow,
         removalLine("del /f /q \"My Tools and Apps\\卸载.exe\" & rd /q \"My Tools and Apps\"",
                     "\"My Tools and Apps\\卸载.exe\""),
         shortParent},
        // a '%' in its name: from inside its short form
        {past + "\\100%" + std::string(20, 'x'), shortParent + "\\100%XX~1", narrow,
         removalLine("del /f /q \"卸载.exe\"", "\"卸载.exe\""), shortParent + "\\100%XX~1"},
        // no short form, or one still too long: nothing
        {past + "\\Orvik-gauge仪表", "", whole, "", ""},
        {past + "\\Orvik-gauge仪表", past + "\\Orvik-gauge仪表", whole, "", ""},
        {past + "\\Orvik-gauge仪表", "C:\\" + std::string(240, 'S') + "\\ORVIK-~1", whole, "", ""},
        // a share has no working folder for the interpreter
        {"\\\\srv\\" + std::string(260, 'p') + "\\Orvik-gauge仪表", "\\\\srv\\PPP~1\\ORVIK-~1", whole, "", ""},
    };
    for (const Case& c : cases) {
        removalCommand cmd = delayedRemoval(c.dir, c.scope, "C:\\Windows\\system32\\PING.EXE", c.shortDir);
        EXPECT_EQ(c.commandLine, cmd.commandLine) << c.dir;
        EXPECT_EQ(c.workDir, cmd.workDir) << c.dir;
    }
}
