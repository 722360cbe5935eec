#include "platform/shell_win.hpp"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include "platform/com_win.hpp"
#include "platform/handle_win.hpp"
#include "platform/wide_win.hpp"

namespace platform {

namespace {
// Whether the manager's answer for one path settles it: a match, or a failure that says "no such
// folder". Any other failure (Wine has no such lookup: E_NOTIMPL) leaves it to the listing.
enum class lookup { known, notKnown, unsettled };
lookup findExact(IKnownFolderManager* manager, const std::string& dir) {
    Microsoft::WRL::ComPtr<IKnownFolder> folder;
    HRESULT hr = manager->FindFolderFromPath(utf16Ptr(dir).c_str(), FFFP_EXACTMATCH, &folder);
    if (hr == S_OK) return lookup::known;
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ||
        hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
        return lookup::notKnown;
    return lookup::unsettled;
}
}   // namespace

bool isShellKnownFolder(const std::string& dir, bool (*same)(const std::string&, const std::string&)) {
    comApartment com;   // the manager is a COM object; callers run on threads of their own
    Microsoft::WRL::ComPtr<IKnownFolderManager> manager;
    if (FAILED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&manager))) ||
        !manager)
        return false;
    // The manager answers for one path without resolving every folder it knows (a hundred and
    // more, each read from the registry).
    const lookup exact = findExact(manager.Get(), dir);
    bool found = exact == lookup::known;
    unique_taskmem<KNOWNFOLDERID*> ids;
    UINT count = 0;
    if (exact == lookup::unsettled && SUCCEEDED(manager->GetFolderIds(ids.put(), &count)) && ids) {
        for (UINT i = 0; i < count && !found; ++i) {
            unique_taskmem<PWSTR> p;
            // No verification: a folder that is missing now must not lose its protection. The
            // shell's own lookup by id, not a folder object per id: under Wine it is four times
            // quicker and resolves more of the folders.
            if (SUCCEEDED(SHGetKnownFolderPath(ids.get()[i], KF_FLAG_DONT_VERIFY, nullptr, p.put())) && p && *p.get())
                found = same(dir, toUtf8(p.get()));
        }
    }
    return found;
}

}   // namespace platform
