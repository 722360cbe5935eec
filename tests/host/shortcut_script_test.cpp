/*
 * Pins, as exact strings and without running it, the PowerShell script that creates a shortcut.
 * The quoting rule is tested by itself first, then the finished script, whose paths must appear as
 * single-quoted literals in that form. The script is one line, its statements parted by
 * semicolons.
 */
#include <gtest/gtest.h>

#include "install/shortcut.hpp"

using engine::psQuote;
using engine::shortcutScript;

// PowerShell reads U+2018 to U+201B as single quotes too, so one left undoubled would end the
// literal in the middle of a path. A lone ' comes out as four: itself doubled, inside the
// enclosing pair.
TEST(PsQuote, DoublesEachOfTheFiveSingleQuotesAndNothingElse) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "''"},
        {R"(D:\Apps\Gauge)", R"('D:\Apps\Gauge')"},
        {R"(D:\Bob's Apps)", R"('D:\Bob''s Apps')"},
        {"'", "''''"},
        {"a\u2018b", "'a\u2018\u2018b'"},
        {"a\u2019b", "'a\u2019\u2019b'"},
        {"a\u201Ab", "'a\u201A\u201Ab'"},
        {"a\u201Bb", "'a\u201B\u201Bb'"},
        {"\u2018\u2019'\u201A\u201B", "'\u2018\u2018\u2019\u2019''\u201A\u201A\u201B\u201B'"},
        // neighbours of the range and other punctuation pass unchanged
        {"\u2017\u201C\u201D\"`$", "'\u2017\u201C\u201D\"`$'"},
        {"仪表 ‘x’", "'仪表 ‘‘x’’'"},
        // a cut-off sequence at the end is copied as it is
        {"a\xE2\x80", "'a\xE2\x80'"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, psQuote(c.in)) << "text: [" << c.in << "]";
}

TEST(ShortcutScript, FillsTheOneLineTemplateInOrder) {
    EXPECT_EQ("$ws = New-Object -ComObject WScript.Shell; $s = $ws.CreateShortcut("
              "'C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk'); "
              "$s.TargetPath = 'D:\\Apps\\Gauge\\Orvik-gauge仪表.exe'; "
              "$s.WorkingDirectory = 'D:\\Apps\\Gauge'; "
              "$s.IconLocation = 'D:\\Apps\\Gauge\\Orvik-gauge仪表.exe,0'; $s.Save()",
              shortcutScript("C:\\Users\\Ann\\Desktop\\Orvik-gauge仪表.lnk", "D:\\Apps\\Gauge\\Orvik-gauge仪表.exe",
                             "D:\\Apps\\Gauge"));
    // An apostrophe in the folder is doubled in all three properties. The icon's ",0" belongs
    // inside the closing quote, as part of the same string.
    EXPECT_EQ("$ws = New-Object -ComObject WScript.Shell; $s = $ws.CreateShortcut('L'); "
              "$s.TargetPath = 'D:\\Bob''s Apps\\Orvik-gauge仪表.exe'; "
              "$s.WorkingDirectory = 'D:\\Bob''s Apps'; "
              "$s.IconLocation = 'D:\\Bob''s Apps\\Orvik-gauge仪表.exe,0'; $s.Save()",
              shortcutScript("L", "D:\\Bob's Apps\\Orvik-gauge仪表.exe", "D:\\Bob's Apps"));
}
