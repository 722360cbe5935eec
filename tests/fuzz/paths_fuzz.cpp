// The path rules on any text: no fault, and the answers agree with each other. Cleaning twice
// changes nothing; the folder resolution refuses what the name rules refuse.
#include "engine/places/installdir.hpp"
#include "fuzz.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"

namespace {
// Fixed answers in place of the system's, so a run depends on its input alone; the first query
// says no to a capital Q only.
const engine::folderQueries scripted = {
    [](char letter) { return letter != 'Q'; },
    [](const std::string& t) -> std::optional<std::string> {
        if (platform::isFullPath(t)) return platform::clean(t);
        // Relative text goes under a fixed folder, so the process's own current folder plays no
        // part.
        return platform::join({"C:\\Work", t});
    },
    [](const std::string& full) { return full; },
};
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string p(reinterpret_cast<const char*>(data), size);
    const std::string c = platform::clean(p);
    FUZZ_EXPECT(platform::clean(c) == c);
    // From here to equalFold the results are dropped: the calls need only return without a fault.
    platform::isRoot(p);
    platform::folderPart(p);
    platform::parentOf(p);
    platform::lastElement(p);
    platform::extension(p);
    platform::resolvedName(p);
    platform::equalFold(p, c);
    const platform::nameCheck names = platform::checkNames(p);
    if (names.fault != platform::nameFault::none) {
        FUZZ_EXPECT(!names.element.empty());
        // The faulty element must be a view into p itself, not into a copy.
        FUZZ_EXPECT(names.element.data() >= p.data() &&
                    names.element.data() + names.element.size() <= p.data() + p.size());
    }
    const engine::resolvedFolder r = engine::resolveInstallDirWith(p, scripted);
    // Exactly one of the two is filled: both empty fails, and so does both set.
    FUZZ_EXPECT(r.dir.empty() != r.problem.empty());
    if (!r.dir.empty()) FUZZ_EXPECT(platform::checkNames(platform::trimSpace(p)).fault == platform::nameFault::none);
    return 0;
}
