#include "engine/startup/cmdline.hpp"

#include <initializer_list>

#include "engine/startup/switches.hpp"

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

std::string argumentLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty()) line += ' ';
        line += escapeArg(a);
    }
    return line;
}

std::string commandLine(std::string_view name, const std::vector<std::string>& args) {
    std::string line = escapeArg(name);
    if (!args.empty()) line += ' ' + argumentLine(args);
    return line;
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}   // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    // The program's name: up to the closing quote when it starts with one, else up to a blank;
    // backslashes mean nothing in it.
    std::string name;
    if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) name += line[i];
        if (i < line.size()) ++i;
    } else {
        for (; i < line.size() && !isBlank(line[i]); ++i) name += line[i];
    }
    args.push_back(std::move(name));

    for (;;) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            if (line[i] == '\\') {
                std::size_t run = 0;
                for (; i < line.size() && line[i] == '\\'; ++i) ++run;
                if (i == line.size() || line[i] != '"') {
                    arg.append(run, '\\');   // backslashes not before a quote are themselves
                } else if (quoted && isPathSwitch(arg)) {
                    arg.append(run, '\\');   // the path ends here; the quote closes below
                } else {
                    // 2n backslashes and a quote: n backslashes, the quote opens or closes;
                    // 2n+1: n backslashes and the quote itself.
                    arg.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                }
                continue;
            }
            if (line[i] == '"') {
                ++i;
                // Two quotes inside a quoted part: one quote, and the part ends (the system's
                // rule since 2008).
                if (quoted && i < line.size() && line[i] == '"') {
                    arg += '"';
                    ++i;
                    quoted = false;
                } else {
                    quoted = !quoted;
                }
                continue;
            }
            arg += line[i++];
        }
        args.push_back(std::move(arg));
    }
    return args;
}

}   // namespace engine
