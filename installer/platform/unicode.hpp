// Unicode rules on UTF-8 texts, the same in both builds (no platform calls).
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Simple case folding (CaseFolding.txt, statuses C and S) of one code point.
char32_t foldCase(char32_t c);
// Equality under simple case folding. Invalid UTF-8 bytes compare as themselves.
bool equalFold(std::string_view a, std::string_view b);
// Lower case, code point by code point; invalid bytes stay as they are.
std::string toLower(std::string_view s);
// Unicode White_Space (U+3000 included).
bool isSpace(char32_t c);
// The text without leading and trailing Unicode white space.
std::string trimSpace(std::string_view s);

}   // namespace platform
