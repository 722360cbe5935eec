// The command line's switches, the log's lines and the help text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/startup/cmdline.hpp"
#include "engine/product/exitcodes.hpp"
#include "engine/reporting/log.hpp"
#include "engine/startup/switches.hpp"
#include "engine/product/texts.hpp"
#include "platform/unicode.hpp"

namespace {
// The image path matters as well as the arguments: /S alone is a quiet install under this name and
// a quiet uninstall under the uninstaller's.
const std::string setup = "C:\\Downloads\\OrvikGaugeSetup.exe";
const std::string uninstaller = "C:\\Apps\\Orvik-gauge仪表\\卸载.exe";
// Each refusal: its reason, then the argument.
const std::string unknown(engine::texts::help::unknown), repeated(engine::texts::help::repeated),
    missingValue(engine::texts::help::missingValue), dirWithUninstall(engine::texts::help::dirWithUninstall);
}   // namespace

TEST(Switches, Table) {
    struct Case {
        const char* what;
        std::string image;
        std::vector<std::string> args;
        // desktop is true unless --no-desktop-shortcut is given, so it also stays true in the
        // uninstall and help cases.
        bool quiet, uninstall, help, desktop;
        // Optional, because no --dir and an empty "--dir=" are different results: the first leaves
        // it unset, the second sets it to an empty string.
        std::optional<std::string> dir;
        // An empty log here means none was set. problem is the reason with the argument joined
        // directly to it, and empty when nothing is refused; for an empty argument the reason
        // stands alone.
        std::string log, problem;
    };
    using o = std::optional<std::string>;
    // One case a line.
    // clang-format off
    const Case cases[] = {
        {"none: the wizard with its own choices", setup, {}, false, false, false, true, {}, "", ""},
        {"--quiet", setup, {"--quiet"}, true, false, false, true, {}, "", ""},
        {"/S, what deployment tools try first", setup, {"/S"}, true, false, false, true, {}, "", ""},
        {"the whole set", setup, {"/S", "--dir=D:\\Tools\\Gauge", "--no-desktop-shortcut", "--log=C:\\t\\s.log"},
         true, false, false, false, o("D:\\Tools\\Gauge"), "C:\\t\\s.log", ""},
        {"a folder with blanks and '=' kept whole", setup, {"--dir=D:\\a b=c\\"}, false, false, false, true,
         o("D:\\a b=c\\"), "", ""},
        {"an empty folder is for the folder rules", setup, {"--quiet", "--dir="}, true, false, false, true, o(""), "", ""},
        {"a mistyped switch is refused, the rest still read", setup, {"--quiet", "--dri=D:\\x", "--no-desktop-shortcut"},
         true, false, false, false, {}, "", unknown + "--dri=D:\\x"},
        {"--dir without its '='", setup, {"--quiet", "--dir", "D:\\x"}, true, false, false, true, {}, "",
         unknown + "--dir"},
        {"switches are matched exactly", setup, {"/s", "--QUIET"}, false, false, false, true, {}, "", unknown + "/s"},
        {"an empty argument", setup, {""}, false, false, false, true, {}, "", unknown},
        {"two folders: which one was meant?", setup, {"--dir=D:\\a", "--dir=D:\\b"}, false, false, false, true,
         o("D:\\a"), "", repeated + "--dir=D:\\b"},
        {"a log without a file", setup, {"--quiet", "--log="}, true, false, false, true, {}, "", missingValue + "--log="},
        {"two logs", setup, {"--log=a", "--log=b"}, false, false, false, true, {}, "a", repeated + "--log=b"},
        {"the first problem is the one kept", setup, {"-q", "--log="}, false, false, false, true, {}, "",
         unknown + "-q"},
        {"/? and --help", setup, {"/?"}, false, false, true, true, {}, "", ""},
        {"--help beside quiet", setup, {"--quiet", "--help"}, true, false, true, true, {}, "", ""},
        {"--uninstall --quiet, the record's quiet command", uninstaller, {"--uninstall", "--quiet"}, true, true,
         false, true, {}, "", ""},
        {"卸载.exe needs no --uninstall", uninstaller, {"/S"}, true, true, false, true, {}, "", ""},
        {"--uninstall from any name", setup, {"--uninstall"}, false, true, false, true, {}, "", ""},
        {"an uninstall takes no folder: it removes its own", uninstaller, {"--quiet", "--dir=D:\\x"}, true, true,
         false, true, o("D:\\x"), "", dirWithUninstall + "--dir=D:\\x"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The program's own path comes first, as in argv, and is not read as a switch: the case
        // without arguments expects no problem.
        std::vector<std::string> args{c.image};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const engine::switches s = engine::parseSwitches(args, c.image);
        EXPECT_EQ(c.quiet, s.quiet);
        EXPECT_EQ(c.uninstall, s.uninstall);
        EXPECT_EQ(c.help, s.help);
        EXPECT_EQ(c.desktop, s.desktopShortcut);
        // A second --dir does not replace the first: after D:\a and D:\b the field holds D:\a and
        // the problem names D:\b. Beside an uninstall the folder is refused and still stored, so a
        // filled dir does not mean that the command line was accepted.
        EXPECT_EQ(c.dir, s.dir);
        // An unset log is mapped to the table's empty string, and the test for "(none)" also keeps
        // *s.log from being read when there is none. A log set to an empty string would pass this
        // line too, which is why the next one rules it out.
        EXPECT_EQ(c.log, s.log.value_or("(none)") == "(none)" ? "" : *s.log);
        EXPECT_FALSE(s.log && s.log->empty()) << "a log is a file or none";
        EXPECT_EQ(c.problem, s.problem);
    }
}

// A lone surrogate in the command line (UTF-16 from the system) would reach the folder's name as
// U+FFFD: its argument is refused, shown with U+FFFD in its place, and not taken. A pair is a
// character like any other.
TEST(Switches, ALoneSurrogateIsRefused) {
    const struct {
        // The first case splits its literal in two because B is a hex digit and would otherwise be
        // read as part of \xD800. Two halves in the wrong order, DC00 then D800, are shown as one
        // U+FFFD, not two.
        std::u16string arg;
        std::optional<std::string> dir;
        std::string problem;
    } cases[] = {
        {u"--dir=C:\\A\xD800"
         u"B",
         {},
         std::string(engine::texts::help::invalidCharacter) + "--dir=C:\\A\uFFFDB"},
        {u"--dir=C:\\A\xDFFF", {}, std::string(engine::texts::help::invalidCharacter) + "--dir=C:\\A\uFFFD"},
        {u"--dir=C:\\A\xDC00\xD800", {}, std::string(engine::texts::help::invalidCharacter) + "--dir=C:\\A\uFFFD"},
        {u"--dir=C:\\A\xD83D\xDE00", "C:\\A\U0001F600", ""},
        {u"--dir=C:\\A\uFFFD", "C:\\A\uFFFD", ""},   // typed as such: a name like any other
    };
    for (const auto& c : cases) {
        // The conversion has to keep a lone surrogate distinguishable in UTF-8. Were it replaced
        // by U+FFFD here, the parser could not tell it from a U+FFFD that was typed, which the
        // last case accepts.
        const std::vector<std::string> args{setup, platform::utf8Keeping(u"/S"), platform::utf8Keeping(c.arg)};
        const engine::switches s = engine::parseSwitches(args, setup);
        SCOPED_TRACE(s.problem);
        // /S stands before the argument under test, so it must hold even when that argument is
        // refused.
        EXPECT_TRUE(s.quiet);
        EXPECT_EQ(c.dir, s.dir);
        EXPECT_EQ(c.problem, s.problem);
    }
}

// --passive beside the others: it sets only itself, and --quiet beside it stays quiet.
TEST(Switches, Passive) {
    struct Case {
        std::vector<std::string> args;
        // Only these three flags and the problem are compared. The row with --dir and --log
        // therefore shows that they are accepted beside --passive, not what they store.
        bool passive, quiet, uninstall;
        std::string problem;
    } cases[] = {
        {{"--passive"}, true, false, false, ""},
        {{"--passive", "--quiet"}, true, true, false, ""},
        {{"--uninstall", "--passive"}, true, false, true, ""},
        {{"--passive", "--dir=D:\\x", "--log=C:\\s.log"}, true, false, false, ""},
        {{"--Passive"}, false, false, false, unknown + "--Passive"},
        {{"/passive"}, false, false, false, unknown + "/passive"},
        {{"--passive=1"}, false, false, false, unknown + "--passive=1"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{setup};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const engine::switches s = engine::parseSwitches(args, setup);
        EXPECT_EQ(c.passive, s.passive);
        EXPECT_EQ(c.quiet, s.quiet);
        EXPECT_EQ(c.uninstall, s.uninstall);
        EXPECT_EQ(c.problem, s.problem);
    }
}

// The one table: every spelling of every row is taken by the parser, named in the help box with
// its value's name and its lines, and a path switch alone keeps the closing quote after
// backslashes when the command line is split.
TEST(Switches, EveryRowIsParsedHelpedAndSplitAlike) {
    const std::string help = engine::helpText();
    for (const engine::switchRow& row : engine::switchTable) {
        std::string line;
        // A row has a fixed set of places for spellings, and an empty one is unused. Each spelling
        // is parsed in a command line of its own, so two names of one switch do not count as a
        // repeat.
        for (std::string_view spelling : row.spellings) {
            if (spelling.empty()) continue;
            SCOPED_TRACE(std::string(spelling));
            // The value holds a blank and ends in a backslash, so that once quoted below it ends
            // in \" and puts the splitting rule to the test.
            const std::string arg = std::string(spelling) + (row.value ? "D:\\A B\\" : "");
            const engine::switches s = engine::parseSwitches({setup, arg}, setup);
            EXPECT_EQ("", s.problem);
            if (row.flag) {
                // flag and value are pointers to members of switches, null where the row has none.
                // The field is compared with flagValue and not with true because a switch can also
                // clear its field, as --no-desktop-shortcut does.
                EXPECT_EQ(row.flagValue, s.*(row.flag));
            }
            if (row.value) {
                EXPECT_EQ(std::optional<std::string>("D:\\A B\\"), s.*(row.value));
                // For a path row the quote after the last backslash closes the argument, which
                // gives three parts: setup.exe, the switch with its value, and --quiet. For
                // another row \" is a literal quote, the quoted part stays open and swallows
                // --quiet, which leaves two.
                const std::vector<std::string> split = engine::splitCommandLine("setup.exe \"" + arg + "\" --quiet");
                EXPECT_EQ(row.path ? 3u : 2u, split.size()) << "only a path's backslash leaves its quote closing";
            }
            // Builds the heading expected in the help box: the row's spellings in table order,
            // joined by " 或 ", each with the value's name after it.
            if (!line.empty()) line += " 或 ";
            line += std::string(spelling) + std::string(row.valueName);
        }
        // The heading must begin right after a line break, with the row's help text directly below
        // it, so help listed under the wrong switch fails.
        EXPECT_NE(std::string::npos, help.find("\n" + line + "\n" + std::string(row.help))) << line;
    }
}

// Each code in the help box, with its number, in order.
TEST(Switches, HelpListsEveryExitCode) {
    const std::string help = engine::helpText();
    std::size_t at = help.find("退出代码：");
    ASSERT_NE(std::string::npos, at);
    // Relies on the codes running from 0 without a gap and on leftBehind being the highest. A code
    // added above it goes unchecked until this bound is moved.
    for (int code = 0; code <= static_cast<int>(engine::exitCode::leftBehind); ++code) {
        SCOPED_TRACE(code);
        // The two blanks after the number keep 1 from matching a line for 10. Each search starts
        // just past the line break found before, which is what enforces the order.
        std::size_t next = help.find("\n    " + std::to_string(code) + "  ", at);
        ASSERT_NE(std::string::npos, next);
        at = next + 1;
    }
    // Spelled out here and not taken from the table, so that renaming or dropping a switch there
    // fails this test.
    for (const char* name :
         {"--quiet", "/S", "--passive", "--dir=", "--no-desktop-shortcut", "--log=", "--uninstall", "/?", "--help"})
        EXPECT_NE(std::string::npos, help.find(name)) << name;
}

TEST(Log, OneLineAnEntryWithItsTimeStamp) {
    const engine::logTime t{2024, 5, 6, 7, 8, 9, 10};
    // Fields are padded with zeros, the milliseconds to three digits: 10 is written .010, since
    // .10 would read as 100.
    EXPECT_EQ("2024-05-06 07:08:09.010 正在写入程序文件…\r\n", engine::logEntry(t, "正在写入程序文件…"));
    // the error texts' own line breaks, single or in runs, CR LF or LF, become one blank each
    EXPECT_EQ("2024-05-06 07:08:09.010 无法写入程序文件： C:\\x open C:\\x: 拒绝访问。 若目标 \r\n",
              engine::logEntry(t, "无法写入程序文件：\nC:\\x\n\nopen C:\\x: 拒绝访问。\r\n\r\n若目标\n"));
    // An empty text still makes a full entry: the time stamp, its blank and the line end.
    EXPECT_EQ("1999-12-31 23:59:59.999 \r\n", engine::logEntry({1999, 12, 31, 23, 59, 59, 999}, ""));
    // every other control character and line separator as its number: one entry stays one line
    struct {
        // text is a std::string because one case holds a NUL, and its length of 5 is passed so
        // that the text does not end there. The number shown is the character's, not its bytes':
        // C2 85 becomes one <U+0085>.
        std::string text, logged;
    } escaped[] = {
        {"a\x1b[2Jb", "a<U+001B>[2Jb"},
        {std::string("x\0y\t\x7f", 5), "x<U+0000>y<U+0009><U+007F>"},
        {"l1\xC2\x85l2\xE2\x80\xA8l3\xE2\x80\xA9l4", "l1<U+0085>l2<U+2028>l3<U+2029>l4"},
        {"\xC2\x80\xC2\x9F\xC2\xA0仪表\xE2\x80\xA6", "<U+0080><U+009F>\xC2\xA0仪表…"},   // NBSP, … stay
        {"end\xE2\x80", "end\xE2\x80"},                                                  // cut short: no separator
    };
    for (const auto& e : escaped)
        EXPECT_EQ("2024-05-06 07:08:09.010 " + e.logged + "\r\n", engine::logEntry(t, e.text)) << e.logged;
}
