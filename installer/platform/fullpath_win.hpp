// A path as the system resolves it: against the current folder, and "C:x" against the current
// folder of drive C:, "\x" against the root of the current drive. Every file function would take
// a relative text that way, and the answer changes as the current folder does: whatever is
// written down (the registration record, a shortcut) names the full path.
#pragma once
#include <optional>
#include <string>

namespace platform {

// The full, cleaned path; "" is the current folder. Empty optional when the system cannot resolve
// the text, or when it holds a NUL (it then names no file).
std::optional<std::string> fullPath(const std::string& path);

// The long form of a full path: every 8.3 name (ORVIK~1) of the part that exists spelt out as the
// system gives it, the rest as it stands.
std::string longPath(const std::string& full);

}   // namespace platform
