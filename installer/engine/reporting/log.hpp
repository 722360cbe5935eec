// The log's lines (--log=FILE): a time stamp and one text, on one line.
#pragma once
#include <string>
#include <string_view>

namespace engine {

struct logTime {
    int year, month, day, hour, minute, second, millis;
};

// "2024-05-06 07:08:09.010 text" and a CR LF. The text's own line breaks become blanks (a run of
// them one blank), so that every entry stays one line.
std::string logEntry(const logTime& t, std::string_view text);

}   // namespace engine
