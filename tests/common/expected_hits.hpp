// The clickable regions of every page, written out as rectangles (left, top, right, bottom;
// right and bottom outside) at 96, 144 and 192 DPI, each for one client area: at 96 the one the
// wizard's window has under Wine, at the others that one scaled. The host test checks the layout
// against them, the Wine tests real paints.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "state/state.hpp"

namespace expected {

struct page {
    const char* name;
    bool uninstallMode;
    state::page state;
    bool busy, stopping;
    std::vector<state::hit> hits;   // in recording order: body, then footer
};

// A DPI, its client area and the rectangles its pages are made of.
struct geometry {
    std::int32_t dpi, clientW, clientH;
    state::rect browse, desktop;        // the folder page's body
    state::rect right, second, third;   // footer buttons of 88, from the right
    state::rect overwrite, update;      // the existing-installation page's 108 and 88
};

inline const geometry at96{96,
                           594,
                           491,
                           {468, 166, 556, 196},
                           {24, 214, 304, 236},
                           {486, 447, 574, 479},
                           {388, 447, 476, 479},
                           {290, 447, 378, 479},
                           {368, 447, 476, 479},
                           {270, 447, 358, 479}};
inline const geometry at144{144,
                            891,
                            737,
                            {702, 249, 834, 294},
                            {36, 321, 456, 354},
                            {729, 671, 861, 719},
                            {582, 671, 714, 719},
                            {435, 671, 567, 719},
                            {552, 671, 714, 719},
                            {405, 671, 537, 719}};
inline const geometry at192{192,
                            1188,
                            982,
                            {936, 332, 1112, 392},
                            {48, 428, 608, 472},
                            {972, 894, 1148, 958},
                            {776, 894, 952, 958},
                            {580, 894, 756, 958},
                            {736, 894, 952, 958},
                            {540, 894, 716, 958}};

inline const geometry& geometryAt(std::int32_t dpi) { return dpi >= 192 ? at192 : dpi >= 144 ? at144 : at96; }

inline std::vector<page> pages(const geometry& g) {
    using namespace state;
    const hit browse{idBrowse, g.browse}, desktop{idDesktop, g.desktop};
    // One case a line.
    // clang-format off
    return std::vector<page>{
        {"stWelcome", false, stWelcome, false, false, {{idCancel, g.right}, {idNext, g.second}}},
        {"stWelcome busy", false, stWelcome, true, false, {}},
        {"stFolder", false, stFolder, false, false,
         {browse, desktop, {idCancel, g.right}, {idNext, g.second}, {idBack, g.third}}},
        {"stFolder busy", false, stFolder, true, false, {browse, desktop}},
        {"stInstalling", false, stInstalling, true, false, {}},
        {"stInstalling idle", false, stInstalling, false, false, {}},   // its Cancel is never enabled
        {"stDone", false, stDone, false, false, {{idFinish, g.right}}},
        {"stDone busy", false, stDone, true, false, {{idFinish, g.right}}},   // Finish does not look at busy
        {"stExisting", false, stExisting, false, false,
         {{idCancel, g.right}, {idOverwrite, g.overwrite}, {idUpdate, g.update}}},
        {"stExisting busy", false, stExisting, true, false, {}},
        {"stAppRunning", false, stAppRunning, false, false, {{idCancel, g.right}, {idStop, g.second}}},
        {"stAppRunning stopping", false, stAppRunning, false, true, {}},
        {"stAppRunning busy", false, stAppRunning, true, false, {}},
        {"stConfirm", true, stConfirm, false, false, {{idCancel, g.right}, {idUninstall, g.second}}},
        {"stConfirm busy", true, stConfirm, true, false, {}},
        {"stRemoving", true, stRemoving, true, false, {}},
        {"stRemoved", true, stRemoved, false, false, {{idFinish, g.right}}},
    };
    // clang-format on
}
inline const std::vector<page> pages96 = pages(at96);

inline const page& named(const std::vector<page>& table, const std::string& name) {
    for (const page& p : table)
        if (p.name == name) return p;
    // An uninstall page in install mode: no page of the table, and nothing to click.
    static const page none{"(no such page)", false, state::stConfirm, false, false, {}};
    return none;
}

inline std::string describe(const std::vector<state::hit>& hs) {
    std::string s;
    for (const state::hit& h : hs)
        s += "{" + std::to_string(h.id) + ": " + std::to_string(h.r.left) + "," + std::to_string(h.r.top) + "," +
             std::to_string(h.r.right) + "," + std::to_string(h.r.bottom) + "} ";
    return s;
}

}   // namespace expected
