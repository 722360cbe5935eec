#pragma once
#include <string>
#include <string_view>

namespace wizard {

// The install folder for a folder the user picked: the product's folder inside it, unless the
// pick already is that folder (by name, letter case aside).
std::string withProductFolder(std::string_view chosen);

}   // namespace wizard
