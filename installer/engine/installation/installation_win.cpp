/*
 * Gathers from the file system and the registry the facts that decide whether a folder is an
 * installation. installationFactsOf fills one record for a folder and relies on fileKindOf for the
 * uninstaller's file. fileKindOf narrows its answer in steps: the attributes, a trial open, a load
 * as data, then the version resource, so each step builds on what the earlier ones ruled out.
 */
#include "engine/installation/installation_win.hpp"

#include <cstdint>

#include "engine/places/folder_rules.hpp"
#include "engine/places/locations_win.hpp"
#include "engine/installation/registry_win.hpp"
#include "engine/installation/versioninfo.hpp"
#include "platform/files_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"

namespace engine {

fileKind fileKindOf(const std::string& path, platform::retryBudget* budget) {
    std::wstring w = platform::utf16Ptr(path);
    const DWORD a = GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return fileKind::none;
    if (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return fileKind::notAFile;
    // A file that cannot be read is not known to be ours, nor to be no program: it is kept.
    platform::fileRetry retry{budget};
    for (;;) {
        // Only a probe: the handle closes as the loop is left. Having opened the file once, a load
        // that fails further down can be read as "no program" rather than "no access".
        platform::unique_file f(CreateFileW(w.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (f) break;
        if (!retry.again(GetLastError())) return fileKind::unknown;
    }
    constexpr DWORD asData = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
    platform::unique_module m(LoadLibraryExW(w.c_str(), nullptr, asData));
    // The loader takes no name past MAX_PATH: a file that deep is read by its short (8.3) name.
    if (!m && w.size() >= MAX_PATH) {
        std::wstring shortName(w.size() + 1, L'\0');
        DWORD n = GetShortPathNameW(w.c_str(), shortName.data(), DWORD(shortName.size()));
        // On success n leaves out the NUL; for a buffer too small it is the size needed, NUL
        // included, and so not below the buffer's size.
        if (n && n < shortName.size()) {
            shortName.resize(n);
            m.reset(LoadLibraryExW(shortName.c_str(), nullptr, asData));
        }
    }
    if (!m) return fileKind::notAProgram;
    bool own = false;
    if (HRSRC r = FindResourceW(m.get(), MAKEINTRESOURCEW(1), RT_VERSION))   // VS_VERSION_INFO
        if (HGLOBAL g = LoadResource(m.get(), r))
            if (const void* p = LockResource(g))
                own = isOwnVersionBlock({static_cast<const std::uint8_t*>(p), SizeofResource(m.get(), r)});
    return own ? fileKind::ours : fileKind::foreign;
}

installationFacts installationFactsOf(const std::string& dir, HKEY root, platform::retryBudget* budget) {
    installationFacts f;
    const std::string recorded = recordedInstallDir(root);
    // An empty string means no recorded folder, so it is ruled out before the paths are compared.
    f.recordNamesIt = !recorded.empty() && samePath(recorded, dir);
    const auto app = platform::statPath(appPath(dir));
    f.holdsApp = app && !app->isDir;
    f.uninstaller = fileKindOf(uninstallerPath(dir), budget);
    return f;
}

}   // namespace engine
