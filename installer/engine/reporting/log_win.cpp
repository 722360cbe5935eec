#include "engine/reporting/log_win.hpp"

#include <windows.h>

#include <string>

#include "engine/reporting/log.hpp"
#include "platform/concat.hpp"
#include "platform/fullpath_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/unicode.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {
std::wstring logFile;   // written once before any thread logs
}   // namespace

void openLog(std::string_view path) {
    // A relative name is the current folder's now: the log stays one file while the work runs.
    const std::string given(path);
    logFile = platform::utf16Ptr(platform::fullPath(given).value_or(given));
}

bool isLogFile(const std::string& path) {
    if (logFile.empty()) return false;
    const std::string log = platform::toUtf8(logFile);
    return platform::equalFold(platform::fullPath(path).value_or(path), log);
}

void logLine(std::initializer_list<std::string_view> parts) {
    if (logFile.empty()) return;
    const std::string text = platform::concat(parts);
    SYSTEMTIME st;
    GetLocalTime(&st);
    const std::string line =
        logEntry({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}, text);
    // Appending access only: each write lands at the end as one piece, whoever else writes.
    platform::unique_file f(CreateFileW(logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return;
    DWORD wrote = 0;
    WriteFile(f.get(), line.data(), DWORD(line.size()), &wrote, nullptr);
}

sink loggedSink(const sink* inner) {
    sink s;
    s.context = const_cast<sink*>(inner);
    s.progress = [](void* c, std::int64_t percent, std::string_view text) {
        logLine(text);
        static_cast<const sink*>(c)->step(percent, text);
    };
    s.finished = [](void* c) { static_cast<const sink*>(c)->done(); };
    s.failed = [](void* c, exitCode cause, std::string_view text) { static_cast<const sink*>(c)->fail(cause, text); };
    s.left = [](void* c, std::string_view path) {
        logLine({texts::log::leftBehind, path});
        static_cast<const sink*>(c)->leftBehind(path);
    };
    return s;
}

}   // namespace engine
