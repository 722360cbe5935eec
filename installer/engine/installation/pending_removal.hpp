// What an install learns of an uninstall of its folder (the mark: engine/installation/pending_removal_win.hpp).
#pragma once
#include <cstdint>

namespace engine {

enum class pendingRemoval : std::uint8_t {
    none,       // no uninstall of the folder is under way
    underWay,   // an uninstall runs, or the command that removes the folder after it
    pageOpen,   // the uninstall's work is done and its finished page is open: closing it removes the folder
    unknown,    // something else holds the mark's name, so nothing can be told
};

}   // namespace engine
