#include "install/shortcut.hpp"

namespace engine {

// PowerShell takes the apostrophe and the four typographic single quotes U+2018..U+201B alike as
// quote characters of a single-quoted string; each is escaped by writing it twice.
std::string psQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\'') {
            out += "''";
            continue;
        }
        // U+2018..U+201B are E2 80 98..9B in UTF-8
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            unsigned char last = static_cast<unsigned char>(text[i + 2]);
            if (last >= 0x98 && last <= 0x9B) {
                std::string_view q = text.substr(i, 3);
                out += q;
                out += q;
                i += 2;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    out += '\'';
    return out;
}

std::string shortcutScript(std::string_view link, std::string_view target, std::string_view folder) {
    std::string icon = std::string(target) + ",0";
    return "$ws = New-Object -ComObject WScript.Shell; $s = $ws.CreateShortcut(" + psQuote(link) +
           "); $s.TargetPath = " + psQuote(target) + "; $s.WorkingDirectory = " + psQuote(folder) +
           "; $s.IconLocation = " + psQuote(icon) + "; $s.Save()";
}

}   // namespace engine
