// The order of version texts, as the product writes them into its record and resources.
#pragma once
#include <string_view>

namespace engine {

// Whether the recorded DisplayVersion is later than this package's version: 1 to 4 numbers
// joined by dots, compared number by number (a missing one counts as 0). A text that is no such
// version (an old record's "未知") is not later: nothing is claimed of it.
bool isLaterVersion(std::string_view recorded, std::string_view ours);

}   // namespace engine
