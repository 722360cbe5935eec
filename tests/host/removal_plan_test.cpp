#include <gtest/gtest.h>

#include "removal/plan.hpp"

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

TEST(RemovalPlan, CommandLines) {
    // the pause, by the full path of ping, and the closing quote that /S strips
    const std::string P = "cmd /D /V:OFF /S /C \"\"C:\\Windows\\system32\\PING.EXE\" 127.0.0.1 -n 2", Q = "\"";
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
         P + " & rd /s /q \"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\"" + Q,
         "C:\\Users\\Ann Lee\\AppData\\Local\\Programs"},
        {"C:\\Orvik-gauge仪表", whole, P + " & rd /s /q \"C:\\Orvik-gauge仪表\"" + Q, "C:\\"},
        // a trailing separator: the folder unchanged, and still its parent as working folder
        {"C:\\Apps\\Orvik-gauge仪表\\", whole, P + " & rd /s /q \"C:\\Apps\\Orvik-gauge仪表\\\"" + Q, "C:\\Apps"},
        {"C:\\t\\a%b\\Orvik-gauge仪表\\", whole, P + " & rd /s /q \"Orvik-gauge仪表\"" + Q, "C:\\t\\a%b"},
        // a relative folder keeps the current folder it is relative to
        {"Gauge\\Orvik-gauge仪表", whole, P + " & rd /s /q \"Gauge\\Orvik-gauge仪表\"" + Q, ""},
        // elsewhere: only the uninstaller's file, then the folder if it is empty
        {"C:\\Users\\Ann\\Desktop", narrow,
         P + " & del /f /q \"C:\\Users\\Ann\\Desktop\\卸载.exe\" & rd /q \"C:\\Users\\Ann\\Desktop\"" + Q,
         "C:\\Users\\Ann"},
        {"C:\\Users\\Ann\\Desktop",
         {false, true, false},
         P + " & del /f /q \"C:\\Users\\Ann\\Desktop\\卸载.exe\"" + Q,
         "C:\\Users\\Ann"},
        {"C:\\Tools", {false, false, true}, P + " & rd /q \"C:\\Tools\"" + Q, "C:\\"},
        {"C:\\Tools", {false, false, false}, "", ""},
        // a '%' in the parent: the folder is named relative to the parent
        {"C:\\t\\100%PATH%x & y^z (1)\\Orvik-gauge仪表", whole, P + " & rd /s /q \"Orvik-gauge仪表\"" + Q,
         "C:\\t\\100%PATH%x & y^z (1)"},
        {"C:\\t\\%USERPROFILE%\\Apps", narrow, P + " & del /f /q \"Apps\\卸载.exe\" & rd /q \"Apps\"" + Q,
         "C:\\t\\%USERPROFILE%"},
        // a '%' in the folder's own name: from inside, the uninstaller's file only
        {"C:\\t\\100%PATH%x & y^z (1)", narrow, P + " & del /f /q \"卸载.exe\"" + Q, "C:\\t\\100%PATH%x & y^z (1)"},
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
    EXPECT_EQ("cmd /D /V:OFF /S /C \"\"C:\\Windows\\system32\\PING.EXE\" 127.0.0.1 -n 2 & rd /s /q "
              "\"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\"\"",
              delayedRemoval(dir, whole, "C:\\Windows\\system32\\PING.EXE").commandLine);
    EXPECT_EQ("cmd /D /V:OFF /S /C \"\"C:\\Net Tools (x86) & more\\ping.exe\" 127.0.0.1 -n 2 & rd /s /q "
              "\"C:\\Users\\Ann Lee\\AppData\\Local\\Programs\\Orvik-gauge仪表\"\"",
              delayedRemoval(dir, whole, "C:\\Net Tools (x86) & more\\ping.exe").commandLine);
    // no ping found, or one the interpreter would expand: nothing is started
    for (const char* ping : {"", "C:\\100%PATH%\\ping.exe"}) {
        removalCommand cmd = delayedRemoval(dir, whole, ping);
        EXPECT_EQ("", cmd.commandLine) << ping;
        EXPECT_EQ("", cmd.workDir) << ping;
    }
}
