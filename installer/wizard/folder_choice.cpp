#include "wizard/folder_choice.hpp"

#include "engine/names.hpp"
#include "engine/paths.hpp"
#include "platform/unicode.hpp"

namespace wizard {

std::string withProductFolder(std::string_view chosen) {
    if (platform::equalFold(engine::lastElement(chosen), engine::productName)) return std::string(chosen);
    return engine::join({chosen, engine::productName});
}

} // namespace wizard
