#include "platform/shell_win.hpp"

#include <windows.h>
#include <shobjidl.h>

#include "platform/com_win.hpp"
#include "platform/wide_win.hpp"

namespace platform {

bool isKnownFolder(const std::string& dir, bool (*same)(const std::string&, const std::string&)) {
    bool found = false;
    comApartment com;   // the manager is a COM object; callers run on threads of their own
    IKnownFolderManager* manager = nullptr;
    if (FAILED(CoCreateInstance(CLSID_KnownFolderManager, nullptr, CLSCTX_INPROC_SERVER, IID_IKnownFolderManager,
                                reinterpret_cast<void**>(&manager))) ||
        !manager)
        return false;
    KNOWNFOLDERID* ids = nullptr;
    UINT count = 0;
    if (SUCCEEDED(manager->GetFolderIds(&ids, &count)) && ids) {
        for (UINT i = 0; i < count && !found; ++i) {
            IKnownFolder* folder = nullptr;
            if (FAILED(manager->GetFolder(ids[i], &folder)) || !folder) continue;
            PWSTR p = nullptr;
            // No verification: a folder that is missing now must not lose its protection.
            if (SUCCEEDED(folder->GetPath(KF_FLAG_DONT_VERIFY, &p)) && p && *p) found = same(dir, toUtf8(p));
            CoTaskMemFree(p);
            folder->Release();
        }
    }
    CoTaskMemFree(ids);
    manager->Release();
    return found;
}

}   // namespace platform
