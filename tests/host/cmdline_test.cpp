#include <gtest/gtest.h>

#include "engine/cmdline.hpp"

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
}
