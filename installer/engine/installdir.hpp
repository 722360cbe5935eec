// The one way a folder text becomes the install folder: the folder typed into the wizard, --dir=
// in both modes and the folder the record names all go through it, in one order.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What only the system can tell about a folder text.
struct folderQueries {
    bool (*driveExists)(char letter);
    // The full, cleaned path against the current folder; empty when the system cannot make one.
    std::optional<std::string> (*fullPath)(const std::string& text);
    // The long form of a full path (an 8.3 name such as ORVIK~1 spelt out) as far as it exists.
    std::string (*longForm)(const std::string& full);
};

struct resolvedFolder {
    std::string dir;       // the full folder in its long form; "" when refused
    std::string problem;   // the text the user reads about the first rule it breaks; "" when none
};

// Trimmed, then: not empty; every element a name the system takes as typed; the drive there; made
// full; spelt long; short enough for its files (checkInstallDirLength). Names come first: the system would drop a
// trailing dot while making the path full, and so install somewhere else than typed.
resolvedFolder resolveInstallDirWith(std::string_view text, const folderQueries& q);

}   // namespace engine
