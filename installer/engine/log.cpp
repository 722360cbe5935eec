/*
 * Formats one log entry as a single line: time stamp, text, CR LF.
 */
#include "engine/log.hpp"

namespace engine {

namespace {
// Fills from the right, so 7 at width 3 gives 007 and higher digits are cut off; width must not
// exceed buf's 8.
void digits(std::string& out, int n, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i, n /= 10) buf[i] = char('0' + n % 10);
    out.append(buf, std::size_t(width));
}
}   // namespace

std::string logEntry(const logTime& t, std::string_view text) {
    std::string s;
    // 26 is the 23-character time stamp, a space and CR LF.
    s.reserve(text.size() + 26);
    digits(s, t.year, 4);
    s += '-';
    digits(s, t.month, 2);
    s += '-';
    digits(s, t.day, 2);
    s += ' ';
    digits(s, t.hour, 2);
    s += ':';
    digits(s, t.minute, 2);
    s += ':';
    digits(s, t.second, 2);
    s += '.';
    digits(s, t.millis, 3);
    s += ' ';
    bool inBreak = false;
    for (char c : text) {
        const bool isBreak = c == '\n' || c == '\r';
        // Only a run's first break adds a space: "a\r\n\r\nb" becomes "a b".
        if (isBreak && !inBreak) s += ' ';
        if (!isBreak) s += c;
        inBreak = isBreak;
    }
    s += "\r\n";
    return s;
}

}   // namespace engine
