/*
 * Refuses an empty folder text; an empty result means no objection.
 */
#include "engine/installdir.hpp"

namespace engine {

std::string_view installDirProblem(std::string_view dir) {
    if (dir.empty()) return "请选择安装文件夹。";
    return {};
}

}   // namespace engine
