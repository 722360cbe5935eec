#include "engine/cmdline.hpp"

namespace engine {

// Works on UTF-8 bytes: blank, tab, double quote and backslash are ASCII and never appear inside
// a multi-byte sequence, so every other character passes through untouched.
std::string escapeArg(std::string_view arg) {
    if (arg.empty()) return "\"\"";
    bool blank = arg.find_first_of(" \t") != std::string_view::npos;
    bool special = arg.find_first_of("\"\\") != std::string_view::npos;
    if (!blank && !special) return std::string(arg);
    if (!special) return "\"" + std::string(arg) + "\"";

    std::string out;
    out.reserve(arg.size() + 8);
    if (blank) out += '"';
    size_t slashes = 0;   // length of the backslash run just copied
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
        } else {
            // CommandLineToArgvW halves a backslash run that stands before a quote, and an odd
            // run makes the quote literal: n backslashes + quote -> 2n+1 backslashes + quote.
            if (c == '"') out.append(slashes + 1, '\\');
            slashes = 0;
        }
        out += c;
    }
    if (blank) {
        // The closing quote would otherwise swallow a trailing run: double it.
        out.append(slashes, '\\');
        out += '"';
    }
    return out;
}

std::string commandLine(std::string_view name, const std::vector<std::string>& args) {
    std::string line = escapeArg(name);
    for (const std::string& a : args) {
        line += ' ';
        line += escapeArg(a);
    }
    return line;
}

}   // namespace engine
