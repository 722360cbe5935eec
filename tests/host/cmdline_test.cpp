#include <gtest/gtest.h>

#include "engine/startup/cmdline.hpp"

using engine::commandLine;
using engine::escapeArg;

TEST(EscapeArg, Table) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", R"("")"},
        {"plain", "plain"},
        {"仪表", "仪表"},
        {R"(a\b)", R"(a\b)"},       // backslashes alone stay as they are
        {R"(a\\b\)", R"(a\\b\)"},   // even at the end when nothing is quoted
        {"a b", R"("a b")"},
        {"a\tb", "\"a\tb\""},   // a tab quotes like a blank
        {"\t", "\"\t\""},
        {R"(a"b)", R"(a\"b)"},      // a quote without blanks: escaped, not enclosed
        {R"(a\"b)", R"(a\\\"b)"},   // n backslashes + quote -> 2n+1 + quote
        {R"(a\\"b)", R"(a\\\\\"b)"},
        {R"(")", R"(\")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\Program Files\App\)", R"("C:\Program Files\App\\")"},   // trailing run doubled
        {R"(C:\Program Files\App\\)", R"("C:\Program Files\App\\\\")"},
        {R"(a b\c)", R"("a b\c")"},   // inner backslash before a letter unchanged
        {R"(x y\")", R"("x y\\\"")"},
        {"IMAGENAME eq Orvik-gauge仪表.exe", "\"IMAGENAME eq Orvik-gauge仪表.exe\""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, escapeArg(c.in)) << "argument: [" << c.in << "]";
}

TEST(CommandLine, ProgramNameFirstThenArgumentsJoinedByOneBlank) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {"tasklist", {""}, R"(tasklist "")"},
        {"tasklist", {R"(C:\Program Files\App\)"}, R"(tasklist "C:\Program Files\App\\")"},
        {"tasklist",
         {"/FI", "IMAGENAME eq Orvik-gauge仪表.exe", "/NH"},
         R"(tasklist /FI "IMAGENAME eq Orvik-gauge仪表.exe" /NH)"},
        {"taskkill", {"/F", "/IM", "Orvik-gauge仪表.exe"}, "taskkill /F /IM Orvik-gauge仪表.exe"},
        {"taskkill", {"/IM", "Orvik-gauge仪表.exe"}, "taskkill /IM Orvik-gauge仪表.exe"},
        {"powershell",
         {"-NoProfile", "-WindowStyle", "Hidden", "-Command", R"($a = 'C:\x y'; $a.Go())"},
         R"x(powershell -NoProfile -WindowStyle Hidden -Command "$a = 'C:\x y'; $a.Go()")x"},
        {R"(C:\Users\Ann Lee\AppData\Local\Programs\Orvik-gauge仪表\Orvik-gauge仪表.exe)",
         {},
         R"("C:\Users\Ann Lee\AppData\Local\Programs\Orvik-gauge仪表\Orvik-gauge仪表.exe")"},
        {R"(C:\Apps\Orvik-gauge仪表.exe)", {}, R"(C:\Apps\Orvik-gauge仪表.exe)"},
        {"p", {"", "", "a"}, R"(p "" "" a)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, commandLine(c.name, c.args)) << "program: " << c.name;
    // The arguments alone, as the desktop's shell takes them beside the program.
    EXPECT_EQ("", engine::argumentLine({}));
    EXPECT_EQ(R"("" "a b" --dir=C:\x)", engine::argumentLine({"", "a b", R"(--dir=C:\x)"}));
}

// The program's own reading of its command line: the system's rule, except that a --dir= or
// --log= value ends at the quote that closes it, backslashes before it included.
TEST(SplitCommandLine, Table) {
    using list = std::vector<std::string>;
    struct Case {
        const char* line;
        list args;
    } cases[] = {
        {R"(setup.exe)", {"setup.exe"}},
        {R"("C:\My Apps\setup.exe" /S)", {R"(C:\My Apps\setup.exe)", "/S"}},
        {R"(C:\a\"b c)", {R"(C:\a\"b)", "c"}},   // the name: no escapes, ends at a blank
        {"setup.exe \t /S  \t--quiet ", {"setup.exe", "/S", "--quiet"}},
        {R"(setup.exe "" "a b" a"b c"d)", {"setup.exe", "", "a b", "ab cd"}},
        {R"(setup.exe a\b a\\b a\\\"b a\\\\"b c")", {"setup.exe", R"(a\b)", R"(a\\b)", R"(a\"b)", R"(a\\b c)"}},
        {R"(setup.exe "a""b" c)", {"setup.exe", R"(a"b c)"}},   // "" in quotes: a quote, quoting ends
        {R"(setup.exe """" x)", {"setup.exe", R"(" x)"}},
        // Not a path switch: the system's rule, a closing \" is a quote.
        {R"(setup.exe "--other=C:\A B\" --quiet")", {"setup.exe", R"(--other=C:\A B" --quiet)"}},
        // A typed folder with its trailing backslash, as winget passes it.
        {R"(setup.exe /S --dir="C:\A B\" --log="C:\x.log")",
         {"setup.exe", "/S", R"(--dir=C:\A B\)", R"(--log=C:\x.log)"}},
        {R"(setup.exe --log="C:\Logs\" --dir="D:\")", {"setup.exe", R"(--log=C:\Logs\)", R"(--dir=D:\)"}},
        {R"(setup.exe "--dir=C:\A B\\" /S)", {"setup.exe", R"(--dir=C:\A B\\)", "/S"}},   // escaped as the rule says
        {R"(setup.exe --dir="C:\仪表 x\\\" /S)", {"setup.exe", R"(--dir=C:\仪表 x\\\)", "/S"}},
        {R"(setup.exe --dir=C:\A\ /S)", {"setup.exe", R"(--dir=C:\A\)", "/S"}},   // unquoted: as it stands
        {R"(setup.exe --dir="C:\A B)", {"setup.exe", R"(--dir=C:\A B)"}},         // unclosed: to the end
    };
    for (const Case& c : cases) EXPECT_EQ(c.args, engine::splitCommandLine(c.line)) << "line: [" << c.line << "]";
}
