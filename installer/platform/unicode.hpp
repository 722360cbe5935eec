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

// Length in UTF-16 code units, as the system counts a path: one per character, two beyond U+FFFF.
std::size_t utf16Length(std::string_view s);
// UTF-16 as UTF-8, where a lone surrogate keeps its place as the three bytes it would take as a
// character: no valid UTF-8, so a reader can tell it from a U+FFFD that was typed.
std::string utf8Keeping(std::u16string_view s);
// The text with each run of bytes that are no UTF-8 (a kept lone surrogate among them) as one
// U+FFFD: fit to show and to log.
std::string validUtf8(std::string_view s);

}   // namespace platform
