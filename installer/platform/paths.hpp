// Windows path rules on UTF-8 texts, the same in both builds. '\' and '/' separate on input;
// every path built here uses '\'.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Either separator, as paths arrive from users and the system.
inline bool isSep(char c) { return c == '\\' || c == '/'; }
inline bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Two leading separators: a share (\\server\share\...), as the system classifies the path.
inline bool isUnc(std::string_view p) { return p.size() >= 2 && isSep(p[0]) && isSep(p[1]); }
// C:\... or \\server\share\...: the same place whatever the current folder and drive are.
// "C:x", "\x" and "x" depend on them.
inline bool isFullPath(std::string_view p) {
    return isUnc(p) || (p.size() >= 3 && isDriveLetter(p[0]) && p[1] == ':' && isSep(p[2]));
}
// A drive or share root such as C:\, C:, \\server\share or a lone separator, also when written
// with the \\?\ (or \\.\) prefix (\\?\C:\, \\?\UNC\server\share) or with a '..' that leads
// back to one (C:\x\..).
bool isRoot(std::string_view dir);

// Joins elements: empty ones drop out, the first is taken as it is, one '\' goes between the
// others unless the text so far ends in a separator or ':'; the result is cleaned. All empty: "".
std::string join(std::initializer_list<std::string_view> elements);
// Lexical clean: one separator per run, '.' dropped, '..' resolved, volume kept, "" -> ".".
std::string clean(std::string_view path);
// The text before the last element, cleaned ("." when there is none).
std::string folderPart(std::string_view path);
// The folder that holds path: the text before its last element, a trailing separator
// ignored (it does not make a folder its own parent), cleaned; a root is its own parent.
std::string parentOf(std::string_view path);
// A file being replaced whole is first written under its name with this added (files_win.hpp),
// and the file it replaces is kept under its name with the other added until the run has ended.
inline constexpr std::string_view newFileSuffix = ".new";
inline constexpr std::string_view oldFileSuffix = ".old";

// The last element ("." for "", "\" for separators only).
std::string lastElement(std::string_view path);
// The name Win32 opens for an element as typed: without its trailing dots and blanks. An entry
// named "卸载.exe " (made through a \\?\ path) is opened as "卸载.exe".
std::string_view resolvedName(std::string_view element);
// From the last '.' of the last element to the end; "" when there is none.
std::string extension(std::string_view path);

// An element of a path that Windows would not take as the name it reads: the system drops a
// trailing '.' or ' ' (so another folder than the one typed is made, or none), opens a device for
// CON, NUL, COM1 and the like whatever extension follows, and refuses < > : " | ? * and the
// control characters (':' has its place only after a leading drive letter).
enum class nameFault : std::uint8_t { none, trailingDotOrSpace, deviceName, badCharacter };
struct nameCheck {
    nameFault fault = nameFault::none;
    std::string_view element;   // the first element at fault, as typed (a part of the path checked)
    char character = 0;         // badCharacter: the character refused
};
// Checks every element of the path, server and share names included; "." and ".." move
// through the path and are no names.
nameCheck checkNames(std::string_view path);

}   // namespace platform
