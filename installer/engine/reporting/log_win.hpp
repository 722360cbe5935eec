// The log file of --log=FILE. Every line is appended at once and the file closed again; a log
// that cannot be written is passed over: it never stops the work.
#pragma once
#include <initializer_list>
#include <string_view>

#include "engine/reporting/sink.hpp"

namespace engine {

// From now on lines go to this file (relative: to the current folder as it is now). Call before
// any thread that logs starts.
void openLog(std::string_view path);
// One line with the local time, when a log was opened: the parts one after the other.
void logLine(std::initializer_list<std::string_view> parts);
inline void logLine(std::string_view text) { logLine({text}); }
// Whether the path is the log's file: the program's own, not another program's file.
bool isLogFile(const std::string& path);

// A sink that logs each status line and each path that stays, then passes the report on to inner,
// which must outlive it. A failure's text is left to what shows it (the wizard logs every error it
// shows, and the one it answers with a page): logged here too, it stood twice in the log.
sink loggedSink(const sink* inner);

}   // namespace engine
