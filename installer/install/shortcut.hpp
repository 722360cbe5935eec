// The PowerShell fallback's script text (portable, so the quoting is tested on the host).
#pragma once
#include <string>
#include <string_view>

namespace engine {

std::string psQuote(std::string_view text);
std::string shortcutScript(std::string_view link, std::string_view target, std::string_view folder);

}   // namespace engine
