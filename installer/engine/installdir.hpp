// The rules an install folder must pass before anything is written, the same for the folder
// typed into the wizard and for --dir= in a quiet run.
#pragma once
#include <string_view>

namespace engine {

// Before the text that the system could not make a full path of.
inline constexpr std::string_view unusableDirText = "无法使用此安装文件夹：\n";

// The text of the first rule the folder (trimmed, as typed) breaks; "" when it breaks none.
std::string_view installDirProblem(std::string_view dir);

}   // namespace engine
