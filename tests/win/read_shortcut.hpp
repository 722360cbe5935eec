// Reads a .lnk back through the shell-link object (the calling thread must be in COM).
#pragma once
#include <windows.h>
#include <objbase.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <optional>
#include <string>

#include "platform/wide_win.hpp"

struct linkData {
    std::string target, folder, icon;
    int iconIndex = -1;
};

inline std::optional<linkData> readLink(const std::string& path) {
    Microsoft::WRL::ComPtr<IShellLinkW> sl;
    if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&sl)) != S_OK)
        return std::nullopt;
    Microsoft::WRL::ComPtr<IPersistFile> pf;
    sl.As(&pf);
    std::optional<linkData> out;
    if (pf && pf->Load(platform::toWide(path).c_str(), STGM_READ) == S_OK) {
        wchar_t buf[MAX_PATH * 2] = {};
        linkData d;
        // Wine keeps the target's text only in ANSI inside the file (a Chinese name comes back as
        // "??" from GetPath); the item ID list holds it whole, and it is what the shell follows.
        PIDLIST_ABSOLUTE pidl = nullptr;
        if (sl->GetIDList(&pidl) == S_OK && pidl) {
            SHGetPathFromIDListW(pidl, buf);
            CoTaskMemFree(pidl);
        }
        d.target = platform::toUtf8(buf);
        buf[0] = 0;
        sl->GetWorkingDirectory(buf, MAX_PATH * 2);
        d.folder = platform::toUtf8(buf);
        buf[0] = 0;
        sl->GetIconLocation(buf, MAX_PATH * 2, &d.iconIndex);
        d.icon = platform::toUtf8(buf);
        out = d;
    }
    return out;
}
