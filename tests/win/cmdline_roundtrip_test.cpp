// The command-line rule against the real splitter: whatever list goes in, CommandLineToArgvW
// gives the same list back.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <random>

#include "engine/cmdline.hpp"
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
