// Which folder a run installs into, decided once for the wizard, the quiet and the passive run:
// which text is taken (decideFolder, withProductFolder), and the one way a text becomes the
// install folder (resolveInstallDirWith): typed, --dir= and the recorded folder alike.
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

// The texts a run's folder is chosen from.
struct folderChoice {
    std::optional<std::string> switchDir;     // --dir=, as given (an empty one is given too)
    std::optional<std::string> recordedDir;   // the earlier installation's, as the record names it
    std::string defaultDir;                   // the user's default folder
};

// The switch's folder when given: it wins over an earlier installation, which a run without it
// updates in place; the default folder when neither is there.
std::string decideFolder(const folderChoice& c);

// The install folder for a folder picked in the folder dialog: the product's folder inside it,
// unless the pick already is that folder (by name, letter case aside).
std::string withProductFolder(std::string_view chosen);

struct resolvedFolder {
    std::string dir;       // the full folder in its long form; "" when refused
    std::string problem;   // the text the user reads about the first rule it breaks; "" when none
};

// Trimmed, then: not empty; every element a name the system takes as typed; the drive there; made
// full; spelt long; short enough for its files (checkInstallDirLength). Names come first: the system would drop a
// trailing dot while making the path full, and so install somewhere else than typed.
resolvedFolder resolveInstallDirWith(std::string_view text, const folderQueries& q);

}   // namespace engine
