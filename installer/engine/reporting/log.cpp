#include "engine/reporting/log.hpp"

#include <cstdint>

#include "platform/decimal.hpp"

namespace engine {

namespace {
std::string digits(int n, std::size_t width) { return platform::decimal(std::uint64_t(n), width); }
}   // namespace

std::string logEntry(const logTime& t, std::string_view text) {
    std::string s;
    s.reserve(text.size() + 26);
    s += digits(t.year, 4) + '-' + digits(t.month, 2) + '-' + digits(t.day, 2) + ' ';
    s += digits(t.hour, 2) + ':' + digits(t.minute, 2) + ':' + digits(t.second, 2) + '.' + digits(t.millis, 3) + ' ';
    // One entry a line, whatever the text holds: a run of line breaks is one blank, and every
    // other control character, NEL and the Unicode line and paragraph separators are written as
    // <U+XXXX> (an ESC would give a terminal reading the log commands, a U+2028 an editor a line).
    bool inBreak = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool isBreak = c == '\n' || c == '\r';
        if (isBreak && !inBreak) s += ' ';
        inBreak = isBreak;
        if (isBreak) continue;
        // The character's number when it is written as one; 0 with units 0 when it is not.
        std::uint32_t code = c;
        std::size_t units = 0;
        const std::string_view next = text.substr(i + 1, 2);
        if (c < 0x20 || c == 0x7F)
            units = 1;
        else if (c == 0xC2 && !next.empty() && static_cast<unsigned char>(next[0]) <= 0x9F)
            code = static_cast<unsigned char>(next[0]), units = 2;   // C1 controls, NEL among them
        else if (c == 0xE2 && (next == "\x80\xA8" || next == "\x80\xA9"))
            code = next[1] == '\xA8' ? 0x2028 : 0x2029, units = 3;
        if (units == 0) {
            s += text[i];
            continue;
        }
        s += "<U+" + platform::hex(code, 4, platform::letters::upper) + '>';
        i += units - 1;
    }
    s += "\r\n";
    return s;
}

}   // namespace engine
