// The rules an install folder must pass before anything is written, the same for the folder
// typed into the wizard and for --dir= in a quiet run.
#pragma once
#include <string_view>

namespace engine {

// The text of the first rule the folder (trimmed, as typed) breaks; "" when it breaks none.
std::string_view installDirProblem(std::string_view dir);

}   // namespace engine
