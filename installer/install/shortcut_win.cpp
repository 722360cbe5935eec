#include "install/shortcut_win.hpp"

#include <windows.h>
#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include "engine/processes/launch_win.hpp"
#include "install/shortcut.hpp"
#include "engine/product/texts.hpp"
#include "platform/files_win.hpp"
#include "platform/paths.hpp"
#include "platform/wide_win.hpp"

namespace engine {

namespace {
// Works in whatever COM state the calling thread is in; neither initialises nor releases COM.
platform::Status createShortcutCOM(const std::string& link, const std::string& target, const std::string& folder) {
    Microsoft::WRL::ComPtr<IShellLinkW> sl;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&sl));
    if (hr != S_OK || !sl) return platform::fail(std::string(texts::system::shortcutNotCreated));
    std::wstring wtarget = platform::utf16Ptr(target);
    sl->SetPath(wtarget.c_str());
    sl->SetWorkingDirectory(platform::utf16Ptr(folder).c_str());
    sl->SetIconLocation(wtarget.c_str(), 0);
    Microsoft::WRL::ComPtr<IPersistFile> pf;
    if (FAILED(sl.As(&pf)) || !pf) return platform::fail(std::string(texts::system::shortcutNotSaved));
    // S_FALSE and other success codes do not promise a written file.
    if (pf->Save(platform::utf16Ptr(link).c_str(), TRUE) != S_OK)
        return platform::fail(std::string(texts::system::shortcutSaveFailed));
    return {};
}
}   // namespace

platform::Status createShortcut(const std::string& link, const std::string& target, const std::string& folder) {
    if (platform::Status s = platform::makeDirs(platform::folderPart(link))) return s;
    if (!createShortcutCOM(link, target, folder)) return {};
    // The shell-link object is refused on a thread without COM, and may be missing or broken
    // altogether; PowerShell's WScript.Shell writes the same three settings.
    // A stale shortcut must not pass for the new one (checked below).
    std::wstring w = platform::utf16Ptr(link);
    DeleteFileW(w.c_str());
    launch l = hiddenCmd("powershell",
                         {"-NoProfile", "-WindowStyle", "Hidden", "-Command", shortcutScript(link, target, folder)});
    if (platform::Status s = run(l)) return s;
    // PowerShell can end with 0 and have written nothing (a stub, a blocked script, a folder in
    // the link's place): a shortcut counts as written only when it is there.
    DWORD a = GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
        return platform::fail(std::string(texts::system::shortcutSaveFailed));
    return {};
}

}   // namespace engine
