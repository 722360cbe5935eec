// The clickable regions of every page, written out as rectangles (left, top, right, bottom;
// right and bottom outside) for the client area of 594 x 491 that the wizard's window has under
// Wine at 96 DPI. The host test checks the layout against them, the Wine tests real paints.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "state/state.hpp"

namespace expected {

struct page {
    const char* name;
    bool uninstallMode;
    std::int64_t state;
    bool busy, stopping;
    std::vector<wizard::hit> hits;   // in recording order: body, then footer
};

inline constexpr std::int32_t clientW = 594, clientH = 491;

inline const std::vector<page> pages96 = [] {
    using namespace wizard;
    const hit browse{idBrowse, {468, 166, 556, 196}}, desktop{idDesktop, {24, 214, 304, 236}};
    const rect right{486, 447, 574, 479}, second{388, 447, 476, 479}, third{290, 447, 378, 479};
    return std::vector<page>{
        {"stWelcome", false, stWelcome, false, false, {{idCancel, right}, {idNext, second}}},
        {"stWelcome busy", false, stWelcome, true, false, {}},
        {"stFolder", false, stFolder, false, false, {browse, desktop, {idCancel, right}, {idNext, second}, {idBack, third}}},
        {"stFolder busy", false, stFolder, true, false, {browse, desktop}},
        {"stInstalling", false, stInstalling, true, false, {}},
        {"stInstalling idle", false, stInstalling, false, false, {}},   // its Cancel is never enabled
        {"stDone", false, stDone, false, false, {{idFinish, right}}},
        {"stDone busy", false, stDone, true, false, {{idFinish, right}}},   // Finish does not look at busy
        {"stExisting", false, stExisting, false, false,
         {{idCancel, right}, {idOverwrite, {368, 447, 476, 479}}, {idUpdate, {270, 447, 358, 479}}}},
        {"stExisting busy", false, stExisting, true, false, {}},
        {"stAppRunning", false, stAppRunning, false, false, {{idCancel, right}, {idStop, second}}},
        {"stAppRunning stopping", false, stAppRunning, false, true, {}},
        {"stAppRunning busy", false, stAppRunning, true, false, {}},
        {"stConfirm", true, stConfirm, false, false, {{idCancel, right}, {idUninstall, second}}},
        {"stConfirm busy", true, stConfirm, true, false, {}},
        {"stRemoving", true, stRemoving, true, false, {}},
        {"stRemoved", true, stRemoved, false, false, {{idFinish, right}}},
    };
}();

inline const page& named(const std::vector<page>& table, const std::string& name) {
    for (const page& p : table)
        if (p.name == name) return p;
    static const page none{"(no such page)", false, -1, false, false, {}};
    return none;
}

inline std::string describe(const std::vector<wizard::hit>& hs) {
    std::string s;
    for (const wizard::hit& h : hs)
        s += "{" + std::to_string(h.id) + ": " + std::to_string(h.r.left) + "," + std::to_string(h.r.top) + "," +
             std::to_string(h.r.right) + "," + std::to_string(h.r.bottom) + "} ";
    return s;
}

} // namespace expected
