// The uninstall plan on any folder listing: another program's 卸载.exe is never planned for
// removal under any name the system opens as 卸载.exe, and nothing is planned outside an
// installation of ours.
#include "engine/product/names.hpp"
#include "fuzz.hpp"
#include "platform/paths.hpp"
#include "platform/unicode.hpp"
#include "removal/uninstall_plan.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::vector<std::string> names = fuzz::lines(data + 2, size - 2);
    removal::uninstallFacts f;
    f.dir = names.front();
    names.erase(names.begin());
    f.installation = {bool(data[0] & 1), bool(data[0] & 2), engine::fileKind(data[0] >> 2 & 3)};
    f.folder.isLink = data[1] & 1;
    f.folder.isKnownFolder = data[1] & 2;
    f.holdsLink = data[1] & 4;
    for (std::size_t i = 0; i < names.size(); ++i) f.entries.push_back({names[i], i == 0 && (data[1] & 8)});
    const removal::uninstallPlan plan = removal::planUninstall(f);
    using removal::stepKind;
    for (const removal::uninstallStep& s : plan.steps) {
        const bool removes = s.kind == stepKind::deleteFile || s.kind == stepKind::removeTree;
        if (!plan.isInstallation) FUZZ_EXPECT(!removes && s.kind != stepKind::stopApp);
        // The entry's name as listed: the step's path past the folder.
        std::string_view name = s.path;
        if (name.substr(0, f.dir.size()) == f.dir) name.remove_prefix(f.dir.size());
        if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
        if (f.installation.uninstaller == engine::fileKind::foreign && removes)
            FUZZ_EXPECT(!platform::equalFold(platform::resolvedName(name), engine::uninstallerExe));
    }
    if (f.installation.uninstaller == engine::fileKind::foreign)
        FUZZ_EXPECT(!plan.delayed.wholeTree && !plan.delayed.deleteUninstaller);
    return 0;
}
