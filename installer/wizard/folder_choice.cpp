/*
 * Compares only the pick's last path element with the product name, so picking the product's
 * folder again nests no second one.
 */
#include "wizard/folder_choice.hpp"

#include "engine/names.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace wizard {

std::string withProductFolder(std::string_view chosen) {
    if (platform::equalFold(platform::lastElement(chosen), engine::productName)) return std::string(chosen);
    return platform::join({chosen, engine::productName});
}

}   // namespace wizard
