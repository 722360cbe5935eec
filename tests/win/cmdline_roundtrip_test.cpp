// The command-line rule against the real splitter: whatever list goes in, CommandLineToArgvW
// gives the same list back. And the program's own splitter reads any line as the system does,
// but for the quote that closes a --dir= or --log= value.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <random>

#include "engine/startup/cmdline.hpp"
#include "platform/wide_win.hpp"

namespace {

std::vector<std::string> split(const std::string& line) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(platform::toWide(line).c_str(), &argc);
    std::vector<std::string> out;
    for (int i = 0; argv && i < argc; ++i) out.push_back(platform::toUtf8(argv[i]));
    LocalFree(argv);
    return out;
}

void expectRoundTrip(const std::string& name, const std::vector<std::string>& args) {
    std::string line = engine::commandLine(name, args);
    std::vector<std::string> want{name};
    want.insert(want.end(), args.begin(), args.end());
    ASSERT_EQ(want, split(line)) << "command line: [" << line << "]";
}

}   // namespace

TEST(CommandLineRoundTrip, HostileExamples) {
    std::vector<std::vector<std::string>> lists = {
        {""},
        {"", "", ""},
        {"a b", "", "c"},
        {R"(C:\Program Files\App\)", R"(C:\Program Files\App\\)"},
        {R"(a\"b)", R"(say "hi")", R"(")", R"(\)", R"(\\)", R"(\")", R"("")", R"(" ")"},
        {"\t", " ", "\t\\", " \\\\", "x\t\"y\\\"\\"},
        {"IMAGENAME eq Orvik-gauge仪表.exe", "仪表 \"卸载\" \\"},
    };
    for (const auto& args : lists) expectRoundTrip("prog", args);
}

TEST(CommandLineRoundTrip, GeneratedLists) {
    // Pieces chosen for what the splitter treats specially, plus plain and non-ASCII text.
    const std::vector<std::string> pieces = {" ",  "\t", "\"",   "\\",   "\\\\", "\\\\\\", "\\\"", "a",
                                             "Z0", "-/", "仪表", "卸载", "'",    "%",      "&",    "é"};
    std::mt19937 rng(20240917);
    std::uniform_int_distribution<int> nArgs(0, 6), nPieces(0, 8), piece(0, int(pieces.size()) - 1);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> args(static_cast<size_t>(nArgs(rng)));
        for (std::string& a : args) {
            int n = nPieces(rng);   // 0 pieces: an empty element
            for (int i = 0; i < n; ++i) a += pieces[static_cast<size_t>(piece(rng))];
        }
        expectRoundTrip(round % 2 ? "prog" : "tool仪表.exe", args);
        if (HasFatalFailure()) return;
    }
}

// Raw lines made of the pieces the splitter treats specially: the program's reading is the
// system's, quote by quote and backslash by backslash.
TEST(SplitCommandLine, ReadsLinesAsTheSystemDoes) {
    const std::vector<std::string> pieces = {" ",    "\t", "\"",   "\"\"", "\\", "\\\\",
                                             "\\\"", "a",  "仪表", "--",   "=",  "/S"};
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> nPieces(0, 14), piece(0, int(pieces.size()) - 1);
    for (int round = 0; round < 4000; ++round) {
        std::string line = round % 3 ? "prog" : "\"C:\\A B\\setup.exe\"";
        const int n = nPieces(rng);
        for (int i = 0; i < n; ++i) line += pieces[static_cast<size_t>(piece(rng))];
        ASSERT_EQ(split(line), engine::splitCommandLine(line)) << "line: [" << line << "]";
    }
}

// A path switch's closing quote closes it, backslashes before it or not; what follows is read
// as usual. Every other argument as the system reads it.
TEST(SplitCommandLine, PathSwitchesEndAtTheirClosingQuote) {
    const std::string others = R"(--x="a\" b" "c\\")";   // no path switches: the system's reading
    const std::vector<std::string> system = split("prog " + others);
    ASSERT_EQ((std::vector<std::string>{"prog", R"(--x=a" b)", R"(c\)"}), system);
    std::vector<std::string> want = {"prog", "/S", R"(--dir=C:\A B\)", R"(--log=C:\x.log)"};
    want.insert(want.end(), system.begin() + 1, system.end());
    EXPECT_EQ(want, engine::splitCommandLine(R"(prog /S --dir="C:\A B\" --log="C:\x.log" )" + others));
}
