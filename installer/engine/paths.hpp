// Windows path rules on UTF-8 texts, the same in both builds. '\' and '/' separate on input;
// every path built here uses '\'.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Either separator, as paths arrive from users and the system.
inline bool isSep(char c) { return c == '\\' || c == '/'; }

// Joins elements: empty ones drop out, the first is taken as it is, one '\' goes between the
// others unless the text so far ends in a separator or ':'; the result is cleaned. All empty: "".
std::string join(std::initializer_list<std::string_view> elements);
// Lexical clean: one separator per run, '.' dropped, '..' resolved, volume kept, "" -> ".".
std::string clean(std::string_view path);
// The text before the last element, cleaned ("." when there is none).
std::string folderPart(std::string_view path);
// The last element ("." for "", "\" for separators only).
std::string lastElement(std::string_view path);
// From the last '.' of the last element to the end; "" when there is none.
std::string extension(std::string_view path);

} // namespace engine
